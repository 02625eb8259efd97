#pragma once
#include <QDialog>

// Ids of the About box's template controls.
namespace about_ids {
inline constexpr int kDialog = 100;
inline constexpr int kIcon = 128;
inline constexpr int kOk = 1;
}  // namespace about_ids

// The About box: the program's icon, its name and version, and OK. Keeps nothing between openings.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

// The label of the entry that opens the About box, in the system menu's words.
QString AboutEntryText();
