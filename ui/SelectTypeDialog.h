#pragma once
#include <QDialog>

#include "protocol/ModelTraits.h"

// The select-type dialog (140): the user tells a MIRALDOS pager from a PELLWIN pager when the
// programmer's answer does not decide it. Every opening starts with "MIRALDOS".
class SelectTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelectTypeDialog(QWidget* parent);

    // MIRALDOS or PELLWIN; readable after the dialog has closed, however it was closed.
    PagerModel Selection() const { return selection_; }

    // Back to "MIRALDOS" checked and selected (the dialog's opening).
    void OnInitDialog();

private:
    PagerModel selection_ = PagerModel::Miraldos;
};
