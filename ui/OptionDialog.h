#pragma once
#include <QDialog>
#include <functional>

class ProgrammerSession;
class QCheckBox;
class QGroupBox;

// The hidden option dialog (137): a password reveals either the access level ("rul") or the echo of
// received data ("zarf"), never both in one opening. The check boxes act as radio pairs and change
// the session at once; Close applies the level to the pages, Escape leaves without doing so.
class OptionDialog : public QDialog {
    Q_OBJECT
public:
    // `applyLevel` puts the session's access level on the pages; Close runs it.
    OptionDialog(ProgrammerSession& session, std::function<void()> applyLevel, QWidget* parent);

    // The group that takes the password group's place; it has no id of its own.
    QGroupBox* HiddenOptionGroup() const { return hiddenGroup_; }

private:
    bool Reveal(const QString& password);
    // One click of a pair: that box checked, its partner unchecked.
    void Choose(QCheckBox* chosen, QCheckBox* partner);

    ProgrammerSession& session_;
    QGroupBox* hiddenGroup_ = nullptr;
};
