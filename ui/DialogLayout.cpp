/*
 * Turns dialog-template coordinates into pixels and creates Qt controls at them. The constructor
 * measures the dialog's font once, so SetUpTemplateDialog must set the font before a DialogLayout
 * is made. Each placing method creates its control as a child of the dialog and passes it through
 * Place, which names it by id and sets its geometry through Rect, whose X and Y do the unit
 * conversion.
 */
#include "ui/DialogLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

DialogLayout::DialogLayout(QWidget* dialog) : dialog_(dialog) {
    const QFontMetrics metrics(dialog->font());
    // The average width of the Latin letters, as dialog units are defined.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // For example, if the 52 letters measure 364 pixels, the average is 7 pixels and unitX_ is
    // 1.75 pixels per unit.
    const double average = metrics.horizontalAdvance(letters) / double(letters.size());
    unitX_ = average / 4.0;
    unitY_ = metrics.height() / 8.0;
}

// Rounds to the nearest pixel: 170 units at 1.75 pixels give 297.5, plus 0.5, truncated to 298.
int DialogLayout::X(int units) const { return int(units * unitX_ + 0.5); }
int DialogLayout::Y(int units) const { return int(units * unitY_ + 0.5); }

QRect DialogLayout::Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
}

template <class Control>
Control* DialogLayout::Place(Control* control, int id, int x, int y, int width, int height) {
    // Id 0 leaves the objectName unset, for labels and frames that are never looked up.
    if (id != 0) control->setObjectName(IdName(id));
    control->setGeometry(Rect(x, y, width, height));
    return control;
}

QPushButton* DialogLayout::Button(int id, const QString& text, int x, int y, int width, int height) {
    auto* button = Place(new QPushButton(text, dialog_), id, x, y, width, height);
    // Qt push buttons in a dialog are auto-default otherwise; off here, Enter presses only a
    // button explicitly made default.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* DialogLayout::Edit(int id, const QString& text, int x, int y, int width, int height) {
    return Place(new QLineEdit(text, dialog_), id, x, y, width, height);
}

QLabel* DialogLayout::Static(int id, const QString& text, int x, int y, int width, int height) {
    return Place(new QLabel(text, dialog_), id, x, y, width, height);
}

QComboBox* DialogLayout::DropList(int id, int x, int y, int width, int height) {
    return Place(new QComboBox(dialog_), id, x, y, width, height);
}

QListWidget* DialogLayout::ListBox(int id, int x, int y, int width, int height) {
    return Place(new QListWidget(dialog_), id, x, y, width, height);
}

QCheckBox* DialogLayout::CheckBox(int id, const QString& text, int x, int y, int width, int height) {
    return Place(new QCheckBox(text, dialog_), id, x, y, width, height);
}

QGroupBox* DialogLayout::Group(const QString& text, int x, int y, int width, int height) {
    auto* group = Place(new QGroupBox(text, dialog_), 0, x, y, width, height);
    group->lower();  // a frame behind the controls it surrounds, as in a template
    return group;
}

QProgressBar* DialogLayout::Progress(int id, int x, int y, int width, int height) {
    auto* bar = Place(new QProgressBar(dialog_), id, x, y, width, height);
    // Progress is kept as a percentage from 0 to 100, starting empty and showing no text.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

void SetUpTemplateDialog(QWidget* dialog, int id, const QString& caption, int pointSize) {
    dialog->setObjectName(IdName(id));
    dialog->setWindowTitle(caption);
    // A template dialog has a title and a close box, nothing to minimise or maximise.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont dialogFont = dialog->font();
    // This font is what a DialogLayout created afterwards measures, so the point size scales every
    // placed control.
    dialogFont.setPointSize(pointSize);
    dialog->setFont(dialogFont);
}

void ShowOneLine(QListWidget* list, const QString& text) {
    // Clearing first means repeated calls never pile up lines.
    list->clear();
    list->insertItem(0, text);
    list->setCurrentRow(0);
}
