/*
 * Finds a dialog's child through the decimal objectName its id gives.
 */
#pragma once
#include <QWidget>

template <class Control>
Control* ControlById(const QWidget* dialog, int id) {
    return dialog->findChild<Control*>(QString::number(id));
}
