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

#include "protocol/Checks.h"
#include "protocol/PageTables.h"
#include "protocol/PagerSettings.h"
#include "session/PageModel.h"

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

// One pager page: the view of a page model (session/PageModel.h), which holds the values and runs
// the rules. The controls show the model; what the user (or a program) puts into a control goes to
// the model, and the model's changes come back to every control. Controls carry their template ids
// as object names (1001 .. 1035), so ControlById(page, id) finds any of them.
class PagerPage : public QWidget, private PageModelView {
    Q_OBJECT
public:
    // `model`: none for the idle page, which shows the PELLWIN lists and holds no model.
    PagerPage(PageHost& host, std::optional<PagerModel> model, QWidget* parent);
    ~PagerPage() override;

    std::optional<PagerModel> Model() const { return table_.model; }  // none for the idle page
    // The model this page shows; none for the idle page.
    PageModel* Shown() const { return model_.get(); }

    // Page start: the defaults, limits and enabling, in the order the page has always used.
    virtual void StartPage();
    // Enables or disables the page's inputs; every exchange disables the page for its length.
    virtual void SetPageEnabled(bool enable);
    bool PageEnabled() const { return model_ && model_->PageEnabled(); }
    // The level chosen in the option dialog reaches serial and location number.
    void ApplyAccessLevel();

    // The one-line result display (LOG list box 1021).
    void ShowLogLine(const QString& text);
    QString LogLine() const;

    // The settings as the page holds them now.
    PagerSettings ReadSettings() const;

    // Sets the Pager Number from code. Its change rule (UpdateCapcode2) runs at once, before the
    // caller goes on, and even when the text is unchanged.
    void SetPagerNumber(const QString& text);

    // Page commands: the buttons and F1 .. F4 (through the main window) run these. Each is the
    // session's Command task for its whole length, however it ends.
    void OnRead();
    void OnWrite();
    void OnSave();
    void OnLoad();

protected:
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

    static QString Selected(const QComboBox* list);
    static void FillList(QComboBox* list, std::span<const std::string_view> entries);
    static void FillList(QComboBox* list, const std::vector<std::string>& entries);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    PageHost& host_;
    const PageTable& table_;
    std::unique_ptr<PageModel> model_;
    Controls ui;

private:
    void BuildControls();
    void WireHandlers();
    // The model's changes onto the controls; the controls' handlers stay out of it meanwhile.
    void PageChanged() override;
    void PageEnabledSet(bool enabled) override;
    void ProgressSet(int position) override;
    // A control's change, unless it is the view showing the model.
    void Edited(PageField field, const QString& text);
    void Chosen(PageField field, const QString& text);

    bool showing_ = false;        // the view is putting the model on the controls
    int shownBaseIdList_ = -1;    // the model's Base ID list version the list shows
};
