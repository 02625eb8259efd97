#pragma once
#include <QString>
#include <QValidator>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/CapcodeRoutines.h"
#include "protocol/Checks.h"
#include "protocol/PageTables.h"
#include "protocol/PagerSettings.h"

class PageHost;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// What the user may type or paste into an edit: at most `limit` characters, and only 0-9 when
// `digitsOnly`. A paste holding a non-digit is refused whole; one that is too long is cut to fit.
// Texts set from code are kept as given (READ and LOAD put what they find; the checks judge it),
// so the limit is not the edit's maxLength, which would cut them. A line edit stops consulting its
// validator once code has put such a text in it, so keys and pastes are also filtered here.
class EditInputRule : public QValidator {
public:
    EditInputRule(int limit, bool digitsOnly, QObject* parent);
    State validate(QString& input, int& position) const override;
    // Attaches a rule of its own to `edit` (owned by the edit).
    static void Attach(QLineEdit* edit, int limit, bool digitsOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int limit_;
    bool digitsOnly_;
};

// One pager page: the skeleton every model page shares. Controls carry their template ids as
// object names (1001 .. 1035), so ControlById(page, id) finds any of them.
class PagerPage : public QWidget {
    Q_OBJECT
public:
    PagerPage(PageHost& host, const PageTable& table, QWidget* parent);
    ~PagerPage() override;

    std::optional<PagerModel> Model() const { return table_.model; }  // none for the idle page

    // Page start: the defaults, limits and enabling, in the order the page has always used.
    virtual void StartPage();
    // Enables or disables the page's inputs; every exchange disables the page for its length.
    virtual void SetPageEnabled(bool enable);
    bool PageEnabled() const { return pageEnabled_; }

    // The one-line result display (LOG list box 1021).
    void ShowLogLine(const QString& text);
    QString LogLine() const;

    // The settings as the controls hold them now.
    PagerSettings ReadSettings() const;

    // Sets the Pager Number from code. Its change handler (UpdateCapcode2) runs at once, before the
    // caller goes on, and even when the text is unchanged, as a text set from code always notifies.
    void SetPagerNumber(const QString& text);

    // --- what the page commands run on the page ---
    // The checks of this page for `action` (Write or Save) on the controls as they are now. The first
    // failure is shown on the LOG line and returned; none when every check passes. Only reads.
    std::optional<std::string> ValidateFor(CheckAction action);
    // The closing derivation of WRITE (after success or failure): the capcodes of the pager shown.
    void RunAfterWrite();
    // The mode routine (ApplyMode) once READ has filled the page; nothing on the MIRALDOS page.
    void RunModeRoutine();
    // Only the enabling that the mode routine would set now: READ keeps the capcodes, Base ID and
    // Pager Number of the reply but must not leave the CAPCODE box as the Mode before it had it.
    void ApplyModeEnabling();
    // Set by a successful WRITE; the next derivation reads and clears it.
    void SetJustWritten(bool written) { justWritten = written ? 1 : 0; }
    bool JustWritten() const { return justWritten != 0; }
    // TORVEK: READ sets this while it fills the page (ceilings and enabling held off); no effect elsewhere.
    virtual void SetReadFilling(bool) {}

    // Page commands: the buttons and F1 .. F4 (through the main window) run these. Each is the
    // session's Command task for its whole length, however it ends.
    void OnRead();
    void OnWrite();
    void OnSave();
    void OnLoad();

protected:
    friend class PageCommandTarget;

    struct Controls {
        std::array<QLineEdit*, 7> capcodes{};  // C1..C6: 1001..1006, C7: 1023
        QCheckBox* capcodeBox = nullptr;       // 1024
        QComboBox* baseId = nullptr;           // 1010
        QLineEdit* pagerNumber = nullptr;      // 1029
        QComboBox* increase = nullptr;         // 1012
        QComboBox* writeCounter = nullptr;     // 1011, never shown
        QComboBox* baudRate = nullptr;         // 1007
        QLineEdit* frequency = nullptr;        // 1008
        QLineEdit* serialNumber = nullptr;     // 1009
        QComboBox* mode = nullptr;             // 1013
        QComboBox* multiple = nullptr;         // 1014
        QComboBox* alert = nullptr;            // 1015
        QComboBox* alertTime = nullptr;        // 1016
        QLineEdit* locationNumber = nullptr;   // 1031
        QComboBox* voiceMessage = nullptr;     // 1022
        QListWidget* log = nullptr;            // 1021
        QProgressBar* progress = nullptr;      // 1035
        QPushButton* read = nullptr;           // 1000
        QPushButton* write = nullptr;          // 1017
        QPushButton* save = nullptr;           // 1018
        QPushButton* load = nullptr;           // 1019
        QPushButton* exit = nullptr;           // 1020
    };

    // --- capcode routines and composed handlers: each runs its model's formula through
    // RunCapcodeRoutine.
    void DeriveCapcodes();
    void UpdateCapcode2();
    void SwitchCapcodeForm();
    void ApplyMode();
    void MultipleChanged();    // the Multiple-change handler
    void CapcodeBoxChanged();  // the CAPCODE box click

    // Reads the controls, runs `routine` for this page's model and puts the result on the controls.
    using CapcodeRoutine = CapcodeWrites (*)(PagerModel model, const CapcodeTexts& texts);
    void RunCapcodeRoutine(CapcodeRoutine routine);
    // What the routines read: the controls and the page marks (a model page adds its own marks).
    virtual CapcodeTexts ReadCapcodeTexts() const;
    // Takes back the marks a routine wrote.
    virtual void KeepMarks(const CapcodeWrites& writes);
    // Lists first, then Multiple, capcodes, Pager Number (its change handler held back: the result
    // already holds the UpdateCapcode2 it runs), enabling, marks, the LOG line, SetPageEnabled(true).
    void ApplyCapcodeWrites(const CapcodeWrites& writes);

    // --- handlers of the user's list choices; each model page says what runs ---
    virtual void BaseIdSelected() {}
    virtual void ModeSelected() {}
    virtual void WriteCounterSelected() {}

    // --- helpers for the routines ---
    QString Capcode(int number) const;  // number 1..7
    void SetCapcode(int number, const QString& text);
    bool CapcodeBoxChecked() const;
    static QString Selected(const QComboBox* list);
    static void FillList(QComboBox* list, std::span<const std::string_view> entries);
    static void FillList(QComboBox* list, const std::vector<std::string>& entries);
    // Empties the Base ID list and fills it with `list`; no entry is selected until one is chosen.
    void RefillBaseIdList(BaseIdList list);
    // Checked: the capcode edits are typed, Base ID and Pager Number are locked; unchecked: reverse.
    void ApplyCapcodeBoxRule();
    void OpenCapcodeSide(bool typed);  // true: the capcode edits; false: Base ID and Pager Number
    // Whether the mode routine lets the CAPCODE box be used; it is enabled only with the page.
    void SetCapcodeBoxAllowed(bool allowed);
    // Disables Multiple where the model's rule says so.
    void ApplyMultipleRule(bool enabling);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    PageHost& host_;
    const PageTable& table_;
    Controls ui;
    int modeRoutineArmed = 0;
    int justWritten = 0;  // set by a successful WRITE, cleared by the next derivation

private:
    void BuildControls();
    void WireHandlers();

    bool pageEnabled_ = false;
    bool capcodeBoxAllowed_ = true;
    bool pagerNumberChangeHeld_ = false;  // a routine's own Pager Number write: its update is in the result
};

