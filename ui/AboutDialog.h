#pragma once
#include <QDialog>

// The About box: the program's icon, its name and version, and OK. Keeps nothing between openings.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

// The label of the entry that opens the About box, in the system menu's words.
QString AboutEntryText();
