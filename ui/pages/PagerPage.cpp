/*
 * Builds and runs a pager settings page. The constructor lays out the controls, wires their
 * signals and, on a model page, attaches a PageModel that asks the session for its access. The
 * model pushes its state into the controls through PageChanged, and user edits flow back through
 * Edited, Chosen and the capcode handlers. The showing_ flag, set while PageChanged runs, keeps
 * those handlers from sending the model's own values back to it. StartPage, run after
 * construction, attaches the EditInputRule limits and starts the model; the key handling passes F1
 * to F4 up to the main window.
 */
#include "ui/pages/PagerPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <utility>

#include "ui/DialogLayout.h"
#include "ui/pages/PageHost.h"
#include "session/ProgrammerSession.h"
#include "ui/pages/PageText.h"
#include "session/HidScan.h"

namespace {

bool IsFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F4; }

bool IsDigit(QChar character) { return character >= QLatin1Char('0') && character <= QLatin1Char('9'); }

// This separates keys that add text from navigation and editing keys, whose text is empty or a
// control character.
bool AddsPrintable(const QString& text) {
    for (const QChar character : text)
        if (character.isPrint()) return true;
    return false;
}

// Text that would put something other than a digit into the edit (control characters do not count).
bool AddsNonDigit(const QString& text) {
    for (const QChar character : text)
        if (character.isPrint() && !IsDigit(character)) return true;
    return false;
}

}  // namespace

EditInputRule::EditInputRule(int limit, bool digitsOnly, QObject* parent)
    : QValidator(parent), limit_(limit), digitsOnly_(digitsOnly) {}

// The whole resulting text is judged: too long, or any non-digit when digits only, is Invalid.
// There is no Intermediate state, so the edit refuses the change outright.
QValidator::State EditInputRule::validate(QString& input, int&) const {
    if (input.size() > limit_) return Invalid;
    if (digitsOnly_)
        for (const QChar character : input)
            if (!IsDigit(character)) return Invalid;
    return Acceptable;
}

void EditInputRule::Attach(QLineEdit* edit, int limit, bool digitsOnly) {
    // The rule is parented to the edit, so it is deleted along with the edit.
    auto* rule = new EditInputRule(limit, digitsOnly, edit);
    edit->setValidator(rule);
    // The filter sees each key before the edit does, so a paste can be cut to fit instead of being
    // refused whole by the validator.
    edit->installEventFilter(rule);
}

bool EditInputRule::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool paste = key->matches(QKeySequence::Paste);
        const QString added = paste ? QGuiApplication::clipboard()->text() : key->text();
        // Keys that add no printable text (arrows, Backspace, control keys) pass through
        // untouched, while a paste is always checked.
        if (!paste && !AddsPrintable(added)) return QValidator::eventFilter(watched, event);
        // Returning true swallows the key or the paste entirely.
        if (digitsOnly_ && AddsNonDigit(added)) return true;
        // Selected text counts as freed, since typing replaces it: with a limit of 8 and 8
        // characters of which 3 are selected, room is 3.
        const qsizetype room = limit_ - (edit->text().size() - edit->selectedText().size());
        if (room <= 0) return true;
        // A paste goes in cut to the room, so pasting "123456" with room 3 inserts "123". A typed
        // character is left to the edit and then to validate.
        if (paste) {
            edit->insert(added.left(room));
            return true;
        }
    }
    return QValidator::eventFilter(watched, event);
}

PagerPage::PagerPage(PageHost& host, std::optional<PagerModel> model, QWidget* parent)
    : QWidget(parent), host_(host), table_(model ? PageTableFor(*model) : IdleTable()) {
    // The lambda holds host by reference and asks the session for its access each time the model
    // calls it.
    if (model) model_ = std::make_unique<PageModel>(*model, [&host] { return host.Session().Access(); });
    BuildControls();
    WireHandlers();
    if (model_) {
        // The version is recorded before the first PageChanged, so that call does not clear and
        // refill the list just filled.
        shownBaseIdList_ = model_->BaseIdListVersion();  // the template's list, as BuildControls filled it
        model_->SetView(this);
        // The first PageChanged puts the model's values and enabling into the controls.
        PageChanged();
    }
}

PagerPage::~PagerPage() {
    // Detaching keeps the model from calling back into a destroyed page.
    if (model_) model_->SetView(nullptr);
}

void PagerPage::BuildControls() {
    DialogLayout layout(this);

    // Seven capcodes in three rows: 1 2 3 / 4 5 6 / 7.
    QGroupBox* capcodeGroup = layout.Group(QStringLiteral("CAPCODE     "), 4, 0, 196, 50);
    for (int index = 0; index < 7; ++index) {
        // For example, capcode 5 (index 4) is in column 1, row 1, at x = 76 and y = 23.
        const int column = index % 3, row = index / 3;
        const int x = 12 + column * 64, y = 10 + row * 13;
        layout.Static(0, QString::number(index + 1), x, y + 2, 6, 9);
        QLineEdit* edit = layout.Edit(ids::page::kCapcodes[index], QString(), x + 8, y, 44, 12);
        ui.capcodes[size_t(index)] = edit;
    }
    // The CAPCODE box sits in the blanks of its group's caption.
    ui.capcodeBox = layout.CheckBox(ids::page::kCapcodeBox, QString(), 40, 0, 10, 9);
    {
        QStyleOptionGroupBox option;
        option.initFrom(capcodeGroup);
        option.text = capcodeGroup->title();
        option.lineWidth = 1;
        option.textAlignment = Qt::AlignLeft;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            capcodeGroup->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, capcodeGroup);
        const QSize box = ui.capcodeBox->sizeHint();
        // The box goes after the "CAPCODE " text inside the group's label and is centred on the
        // label vertically. The caption's trailing blanks leave it room, and qMax keeps it from
        // going above the page.
        const int x = capcodeGroup->x() + label.left() + fontMetrics().horizontalAdvance(QStringLiteral("CAPCODE "));
        const int y = capcodeGroup->y() + label.center().y() - box.height() / 2;
        ui.capcodeBox->setGeometry(x, qMax(0, y), box.width(), box.height());
    }

    layout.Group(QStringLiteral("PAGER"), 4, 51, 196, 32);
    layout.Static(0, QStringLiteral("Base ID"), 10, 60, 58, 8);
    layout.Static(0, QStringLiteral("Pager Number"), 74, 60, 58, 8);
    layout.Static(0, QStringLiteral("Increase"), 138, 60, 56, 8);
    ui.baseId = layout.DropList(ids::page::kBaseId, 10, 69, 58, 12);
    ui.pagerNumber = layout.Edit(ids::page::kPagerNumber, QString(), 74, 69, 58, 12);
    ui.increase = layout.DropList(ids::page::kIncrease, 138, 69, 56, 12);
    // The write counter takes Base ID's place and stays hidden.
    ui.writeCounter = layout.DropList(ids::page::kWriteCounter, 10, 69, 58, 12);
    ui.writeCounter->hide();

    layout.Group(QStringLiteral("Baud Rate / Frequency / Serial Number"), 4, 84, 196, 32);
    layout.Static(0, QStringLiteral("Baud Rate"), 10, 93, 58, 8);
    layout.Static(0, QStringLiteral("Frequency"), 74, 93, 58, 8);
    layout.Static(0, QStringLiteral("Serial Number"), 138, 93, 56, 8);
    ui.baudRate = layout.DropList(ids::page::kBaudRate, 10, 102, 58, 12);
    ui.frequency = layout.Edit(ids::page::kFrequency, QString(), 74, 102, 58, 12);
    ui.serialNumber = layout.Edit(ids::page::kSerialNumber, QString(), 138, 102, 56, 12);

    layout.Group(QStringLiteral("Option"), 4, 117, 196, 56);
    layout.Static(0, QStringLiteral("Mode"), 10, 126, 58, 8);
    layout.Static(0, QStringLiteral("Multiple"), 74, 126, 58, 8);
    layout.Static(0, QStringLiteral("Alert Time"), 138, 126, 56, 8);
    ui.mode = layout.DropList(ids::page::kMode, 10, 135, 58, 12);
    ui.multiple = layout.DropList(ids::page::kMultiple, 74, 135, 58, 12);
    ui.alertTime = layout.DropList(ids::page::kAlertTime, 138, 135, 56, 12);
    layout.Static(0, QStringLiteral("Alert"), 10, 150, 122, 8);
    layout.Static(0, QStringLiteral("Location Number"), 138, 150, 60, 8);
    ui.alert = layout.DropList(ids::page::kAlert, 10, 159, 122, 12);
    ui.locationNumber = layout.Edit(ids::page::kLocationNumber, QString(), 138, 159, 56, 12);

    layout.Group(QStringLiteral("Voice "), 4, 174, 196, 24);
    ui.voiceMessage = layout.DropList(ids::page::kVoiceMessage, 10, 184, 184, 12);

    layout.Group(QStringLiteral("LOG"), 4, 199, 196, 24);
    ui.log = layout.ListBox(ids::page::kLog, 10, 209, 184, 11);
    ui.log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        // Red on white, the selected line included: the line is always selected.
        QPalette colours = ui.log->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colours.setColor(group, QPalette::Text, QColor(255, 0, 0));
            colours.setColor(group, QPalette::Base, QColor(255, 255, 255));
            colours.setColor(group, QPalette::HighlightedText, QColor(255, 0, 0));
            colours.setColor(group, QPalette::Highlight, QColor(255, 255, 255));
        }
        ui.log->setPalette(colours);
    }

    ui.progress = layout.Progress(ids::page::kProgress, 4, 225, 196, 6);

    ui.read = layout.Button(ids::page::kRead, QStringLiteral("READ [ F1 ]"), 6, 233, 46, 14);
    ui.write = layout.Button(ids::page::kWrite, QStringLiteral("WRITE [ F2 ]"), 55, 233, 46, 14);
    ui.save = layout.Button(ids::page::kSave, QStringLiteral("SAVE [ F3 ]"), 104, 233, 46, 14);
    ui.load = layout.Button(ids::page::kLoad, QStringLiteral("LOAD [ F4 ]"), 153, 233, 46, 14);
    ui.exit = layout.Button(ids::page::kExit, QStringLiteral("EXIT"), 79, 250, 46, 14);
    // The template's default and cancel buttons: never shown, so Enter and Escape find nothing.
    layout.Button(1, QString(), 0, 0, 1, 1)->hide();
    layout.Button(2, QString(), 0, 0, 1, 1)->hide();

    // The template's lists.
    FillList(ui.baseId, table_.baseIdTemplate);
    FillList(ui.increase, kIncreases);
    FillList(ui.baudRate, kBaudRates);
    FillList(ui.mode, table_.modes);
    FillList(ui.multiple, kMultiples);
    FillList(ui.alert, table_.alerts);
    FillList(ui.alertTime, table_.alertTimes);
    FillList(ui.voiceMessage, table_.voiceMessages);
    // The messages are wider than the list: let the open list show them whole.
    ui.voiceMessage->view()->setMinimumWidth(ui.voiceMessage->view()->sizeHintForColumn(0) + 8);
    ui.voiceMessage->setEnabled(table_.voiceEnabled);
    // On a model page PageChanged later sets the mode list's state from the model's enabling.
    if (table_.modeList == ModeListRule::AlwaysDisabled) ui.mode->setEnabled(false);

    // Each direct child is filtered so that eventFilter can keep F1 to F4 away from it.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) control->installEventFilter(this);
}

void PagerPage::WireHandlers() {
    // What a control gets, from the user or from code, goes to the model as a value; the lists'
    // and the box's user choices run their handlers there as well.
    for (int number = 1; number <= 7; ++number)
        connect(ui.capcodes[size_t(number - 1)], &QLineEdit::textChanged, this, [this, number](const QString& text) {
            if (!showing_ && model_) model_->SetCapcode(number, PageBytes(text));
        });
    const std::pair<QLineEdit*, PageField> edits[] = {{ui.pagerNumber, PageField::PagerNumber},
                                                      {ui.frequency, PageField::Frequency},
                                                      {ui.serialNumber, PageField::SerialNumber},
                                                      {ui.locationNumber, PageField::LocationNumber}};
    for (const auto& [edit, field] : edits)
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) { Edited(field, text); });
    const std::pair<QComboBox*, PageField> lists[] = {
        {ui.baseId, PageField::BaseId},       {ui.increase, PageField::Increase},
        {ui.writeCounter, PageField::WriteCounter}, {ui.baudRate, PageField::BaudRate},
        {ui.mode, PageField::Mode},           {ui.multiple, PageField::Multiple},
        {ui.alert, PageField::Alert},         {ui.alertTime, PageField::AlertTime},
        {ui.voiceMessage, PageField::VoiceMessage}};
    for (const auto& [list, field] : lists) {
        // currentIndexChanged fires on any change, including those made by code, and activated
        // only on a user choice. A user choice therefore reaches the model both as a value and as
        // a choice.
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, field] { Edited(field, Selected(list)); });
        connect(list, &QComboBox::activated, this, [this, list, field] { Chosen(field, Selected(list)); });
    }
    // The same split applies to the box: toggled carries every change as a value, and clicked only
    // the user's.
    connect(ui.capcodeBox, &QCheckBox::toggled, this, [this](bool checked) {
        if (!showing_ && model_) model_->SetCapcodeBox(checked);
    });
    connect(ui.capcodeBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (!showing_ && model_) model_->ClickCapcodeBox(checked);
    });

    connect(ui.read, &QPushButton::clicked, this, [this] { OnRead(); });
    connect(ui.write, &QPushButton::clicked, this, [this] { OnWrite(); });
    connect(ui.save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(ui.load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(ui.exit, &QPushButton::clicked, this, [this] { host_.CloseMainWindow(); });
}

void PagerPage::Edited(PageField field, const QString& text) {
    if (!showing_ && model_) model_->SetField(field, PageBytes(text));
}

void PagerPage::Chosen(PageField field, const QString& text) {
    if (!showing_ && model_) model_->Choose(field, PageBytes(text));
}

void PagerPage::StartPage() {
    // The write counter list is filled at start, not at construction, and only for tables that ask
    // for it.
    if (table_.fillsWriteCounter) FillList(ui.writeCounter, WriteCounterEntries());
    // Capcodes, frequency, serial number and pager number accept digits only; the location number
    // has only a length limit.
    for (QLineEdit* capcode : ui.capcodes) EditInputRule::Attach(capcode, kCapcodeLimit, true);
    EditInputRule::Attach(ui.frequency, kFrequencyLimit, true);
    EditInputRule::Attach(ui.serialNumber, kSerialNumberLimit, true);
    EditInputRule::Attach(ui.pagerNumber, kPagerNumberLimit, true);
    EditInputRule::Attach(ui.locationNumber, kLocationNumberLimit, false);
    // The model starts after the rules are attached, so the limits already hold when the model
    // first fills the edits.
    if (model_) model_->Start();

    ui.progress->setRange(0, 100);
    ui.progress->setValue(0);
    // Some tables disconnect at start when the link is closed.
    if (table_.disconnectAtStartWhileLinkClosed && !host_.Session().LinkOpen()) host_.Disconnect();
    host_.Session().Hid().Release();
}

void PagerPage::SetPageEnabled(bool enable) {
    if (model_) model_->SetPageEnabled(enable);
}

void PagerPage::ApplyAccessLevel() {
    if (model_) model_->ApplyAccessLevel();
}

// While the model has the page disabled, the window's connection buttons are locked, and the
// reverse.
void PagerPage::PageEnabledSet(bool enabled) { host_.LockConnectionButtons(!enabled); }

void PagerPage::ProgressSet(int position) { ui.progress->setValue(position); }

namespace {

// Rewriting only on a difference leaves an unchanged edit's cursor and selection alone.
void Show(QLineEdit* edit, const std::string& text) {
    const QString shown = PageText(text);
    if (edit->text() != shown) edit->setText(shown);
}

}  // namespace

// Only called on a model page: model_ is used without a check.
void PagerPage::PageChanged() {
    // Restoring the earlier flag at the end, instead of clearing it, keeps a nested call from
    // ending the guard of the outer one.
    const bool showing = showing_;
    showing_ = true;
    const PagerSettings& values = model_->Settings();
    // The Base ID list is rebuilt only when the model's list version has moved. Clearing the list
    // drops the selection, and the loop below selects the value again.
    if (shownBaseIdList_ != model_->BaseIdListVersion()) {
        ui.baseId->clear();
        FillList(ui.baseId, model_->BaseIdEntries());
        shownBaseIdList_ = model_->BaseIdListVersion();
    }
    const std::pair<QComboBox*, const std::string&> lists[] = {
        {ui.baseId, values.baseId},       {ui.increase, values.increase},   {ui.writeCounter, values.writeCounter},
        {ui.baudRate, values.baudRate},   {ui.mode, values.systemMode},     {ui.multiple, values.multiple},
        {ui.alert, values.alert},         {ui.alertTime, values.alertTime}, {ui.voiceMessage, values.voiceMessage}};
    for (const auto& [list, text] : lists)
        if (list->currentIndex() < 0 ? !text.empty() : Selected(list) != PageText(text)) SelectEntry(list, text);
    for (int number = 1; number <= 7; ++number) Show(ui.capcodes[size_t(number - 1)], values.capcodes[size_t(number - 1)]);
    Show(ui.pagerNumber, values.pagerNumber);
    Show(ui.frequency, values.frequency);
    Show(ui.serialNumber, values.serialNumber);
    Show(ui.locationNumber, values.locationNumber);
    if (ui.capcodeBox->isChecked() != values.manualCapcodes) ui.capcodeBox->setChecked(values.manualCapcodes);

    const PageEnabling& enabling = model_->Enabling();
    for (QLineEdit* capcode : ui.capcodes) capcode->setEnabled(enabling.capcodes);
    ui.capcodeBox->setEnabled(enabling.capcodeBox);
    ui.baseId->setEnabled(enabling.baseId);
    ui.pagerNumber->setEnabled(enabling.pagerNumber);
    ui.mode->setEnabled(enabling.mode);
    ui.multiple->setEnabled(enabling.multiple);
    ui.voiceMessage->setEnabled(enabling.voiceMessage);
    ui.serialNumber->setEnabled(enabling.serialNumber);
    ui.locationNumber->setEnabled(enabling.locationNumber);
    // These controls all follow the one "rest" flag.
    for (QWidget* control : std::initializer_list<QWidget*>{ui.baudRate, ui.frequency, ui.increase, ui.alert,
                                                            ui.alertTime, ui.read, ui.write, ui.save, ui.load, ui.exit})
        control->setEnabled(enabling.rest);

    const std::optional<std::string>& line = model_->LogLine();
    // With no log line the list is emptied; otherwise its single line is replaced only when it
    // differs.
    if (!line) {
        if (ui.log->count()) ui.log->clear();
    } else if (ui.log->count() != 1 || ui.log->item(0)->text() != PageText(*line)) {
        ShowOneLine(ui.log, PageText(*line));
    }
    showing_ = showing;
}

void PagerPage::ShowLogLine(const QString& text) {
    // On a model page the line goes through the model and comes back through PageChanged. On the
    // idle page it is shown directly.
    if (model_)
        model_->ShowLogLine(PageBytes(text));
    else
        ShowOneLine(ui.log, text);
}

// An empty log reads as an empty string.
QString PagerPage::LogLine() const { return ui.log->count() ? ui.log->item(0)->text() : QString(); }

PagerSettings PagerPage::ReadSettings() const { return model_ ? model_->ReadSettings() : PagerSettings{}; }

void PagerPage::SetPagerNumber(const QString& text) {
    if (model_) model_->SetField(PageField::PagerNumber, PageBytes(text));
}

// An unselected list reads as empty text, whatever currentText holds.
QString PagerPage::Selected(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

// Both overloads append after any existing entries, so a list being replaced must be cleared
// first.
void PagerPage::FillList(QComboBox* list, std::span<const std::string_view> entries) {
    QStringList texts;
    texts.reserve(qsizetype(entries.size()));
    for (std::string_view entry : entries) texts.append(PageText(entry));
    list->addItems(texts);
}

void PagerPage::FillList(QComboBox* list, const std::vector<std::string>& entries) {
    QStringList texts;
    texts.reserve(qsizetype(entries.size()));
    for (const std::string& entry : entries) texts.append(PageText(entry));
    list->addItems(texts);
}

void PagerPage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: event->accept(); return;  // nothing on a page closes or activates
        default: event->ignore(); return;              // F1 .. F4 go on to the main window
    }
}

bool PagerPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && IsFunctionKey(static_cast<QKeyEvent*>(event)->key())) {
        // Keep the function keys from the control (a drop-down list would open on F4); left
        // unaccepted, the key goes on up through the page to the main window.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
