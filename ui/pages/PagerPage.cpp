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
#include "protocol/WriteFrames.h"
#include "session/HidScan.h"

namespace {

bool IsFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F4; }

bool IsDigit(QChar character) { return character >= QLatin1Char('0') && character <= QLatin1Char('9'); }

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

QValidator::State EditInputRule::validate(QString& input, int&) const {
    if (input.size() > limit_) return Invalid;
    if (digitsOnly_)
        for (const QChar character : input)
            if (!IsDigit(character)) return Invalid;
    return Acceptable;
}

void EditInputRule::Attach(QLineEdit* edit, int limit, bool digitsOnly) {
    auto* rule = new EditInputRule(limit, digitsOnly, edit);
    edit->setValidator(rule);
    edit->installEventFilter(rule);
}

bool EditInputRule::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool paste = key->matches(QKeySequence::Paste);
        const QString added = paste ? QGuiApplication::clipboard()->text() : key->text();
        if (!paste && !AddsPrintable(added)) return QValidator::eventFilter(watched, event);
        if (digitsOnly_ && AddsNonDigit(added)) return true;
        const qsizetype room = limit_ - (edit->text().size() - edit->selectedText().size());
        if (room <= 0) return true;
        if (paste) {
            edit->insert(added.left(room));
            return true;
        }
    }
    return QValidator::eventFilter(watched, event);
}

PagerPage::PagerPage(PageHost& host, const PageTable& table, QWidget* parent)
    : QWidget(parent), host_(host), table_(table) {
    BuildControls();
    WireHandlers();
}

PagerPage::~PagerPage() = default;

void PagerPage::BuildControls() {
    DialogLayout layout(this);

    // Seven capcodes in three rows: 1 2 3 / 4 5 6 / 7.
    QGroupBox* capcodeGroup = layout.Group(QStringLiteral("CAPCODE     "), 4, 0, 196, 50);
    for (int index = 0; index < 7; ++index) {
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
    if (table_.modeList == ModeListRule::AlwaysDisabled) ui.mode->setEnabled(false);

    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) control->installEventFilter(this);
}

void PagerPage::WireHandlers() {
    // Lists run their handlers on the user's choice only; a selection made from code runs nothing.
    connect(ui.baseId, &QComboBox::activated, this, [this] { BaseIdSelected(); });
    connect(ui.writeCounter, &QComboBox::activated, this, [this] { WriteCounterSelected(); });
    connect(ui.multiple, &QComboBox::activated, this, [this] { MultipleChanged(); });
    connect(ui.mode, &QComboBox::activated, this, [this] {
        if (modeRoutineArmed) ModeSelected();
    });
    connect(ui.capcodeBox, &QCheckBox::clicked, this, [this] { CapcodeBoxChanged(); });
    // The Pager Number's handler runs on every change, from code too.
    connect(ui.pagerNumber, &QLineEdit::textChanged, this, [this] {
        if (!pagerNumberChangeHeld_) UpdateCapcode2();
    });

    connect(ui.read, &QPushButton::clicked, this, [this] { OnRead(); });
    connect(ui.write, &QPushButton::clicked, this, [this] { OnWrite(); });
    connect(ui.save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(ui.load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(ui.exit, &QPushButton::clicked, this, [this] { host_.CloseMainWindow(); });
}

void PagerPage::StartPage() {
    if (table_.baseIdFilledAtStart) FillList(ui.baseId, BaseIdEntries(table_.baseIds));
    if (table_.fillsWriteCounter) FillList(ui.writeCounter, WriteCounterEntries());

    const AccessLevel access = host_.Session().Access();
    const PagerSettings start = StartSettings(table_, access);
    const std::pair<QComboBox*, const std::string&> lists[] = {
        {ui.baudRate, start.baudRate}, {ui.mode, start.systemMode},         {ui.alert, start.alert},
        {ui.alertTime, start.alertTime}, {ui.baseId, start.baseId},        {ui.writeCounter, start.writeCounter},
        {ui.increase, start.increase},   {ui.voiceMessage, start.voiceMessage}, {ui.multiple, start.multiple}};
    for (const auto& [list, text] : lists) SelectEntry(list, text);
    ui.frequency->setText(PageText(start.frequency));
    ui.serialNumber->setText(PageText(start.serialNumber));
    ui.locationNumber->setText(PageText(start.locationNumber));
    if (access == AccessLevel::Dealer) {
        ui.serialNumber->setEnabled(false);
        ui.locationNumber->setEnabled(false);
    }

    for (QLineEdit* capcode : ui.capcodes) EditInputRule::Attach(capcode, kCapcodeLimit, true);
    EditInputRule::Attach(ui.frequency, kFrequencyLimit, true);
    EditInputRule::Attach(ui.serialNumber, kSerialNumberLimit, true);
    EditInputRule::Attach(ui.pagerNumber, kPagerNumberLimit, true);
    EditInputRule::Attach(ui.locationNumber, kLocationNumberLimit, false);

    if (table_.modeList == ModeListRule::DisabledAtStart) ui.mode->setEnabled(false);
    ui.capcodeBox->setChecked(false);
    SetPagerNumber(PageText(start.pagerNumber));
    SetPageEnabled(true);

    switch (table_.startCapcodes) {
        case StartCapcodes::Derive: DeriveCapcodes(); break;
        case StartCapcodes::ModeRoutineThenFirstBaseId:
            modeRoutineArmed = 1;
            ApplyMode();
            if (ui.baseId->count() > 0) ui.baseId->setCurrentIndex(0);
            break;
        case StartCapcodes::DeriveThenModeRoutine:
            DeriveCapcodes();
            modeRoutineArmed = 1;
            ApplyMode();
            break;
    }

    ui.progress->setRange(0, 100);
    ui.progress->setValue(0);
    if (table_.disconnectAtStartWhileLinkClosed && !host_.Session().LinkOpen()) host_.Disconnect();
    host_.Session().Hid().Release();
}

void PagerPage::SetPageEnabled(bool enable) {
    pageEnabled_ = enable;
    if (enable) {
        ApplyCapcodeBoxRule();
        host_.LockConnectionButtons(false);
    } else {
        host_.LockConnectionButtons(true);
        for (QLineEdit* capcode : ui.capcodes) capcode->setEnabled(false);
        ui.baseId->setEnabled(false);
        ui.pagerNumber->setEnabled(false);
    }

    for (QWidget* control : std::initializer_list<QWidget*>{ui.baudRate, ui.frequency, ui.increase, ui.multiple,
                                                            ui.alert, ui.alertTime, ui.read, ui.write, ui.save,
                                                            ui.load, ui.exit})
        control->setEnabled(enable);
    if (table_.modeList == ModeListRule::FollowsPage) ui.mode->setEnabled(enable);
    if (table_.modeList == ModeListRule::AlwaysDisabled) ui.mode->setEnabled(false);
    // No input may change during an exchange: the CAPCODE box and the voice list go with the page.
    ui.capcodeBox->setEnabled(enable && capcodeBoxAllowed_);
    ui.voiceMessage->setEnabled(enable && table_.voiceEnabled);

    const bool dealer = host_.Session().Access() == AccessLevel::Dealer;
    ui.serialNumber->setEnabled(!dealer && enable);
    ui.locationNumber->setEnabled(!dealer && enable);

    ApplyMultipleRule(enable);
}

void PagerPage::ApplyMultipleRule(bool enabling) {
    // Disabling has already locked Multiple with the rest of the page.
    if (enabling && !(table_.model && MultipleAllowed(*table_.model, ReadCapcodeTexts()))) ui.multiple->setEnabled(false);
}

void PagerPage::ApplyCapcodeBoxRule() { OpenCapcodeSide(CapcodeBoxChecked()); }

void PagerPage::OpenCapcodeSide(bool typed) {
    for (QLineEdit* capcode : ui.capcodes) capcode->setEnabled(typed);
    ui.baseId->setEnabled(!typed);
    ui.pagerNumber->setEnabled(!typed);
}

void PagerPage::SetCapcodeBoxAllowed(bool allowed) {
    capcodeBoxAllowed_ = allowed;
    ui.capcodeBox->setEnabled(allowed && pageEnabled_);
}

// --- the capcode routines -------------------------------------------------------------------

void PagerPage::DeriveCapcodes() { RunCapcodeRoutine(::DeriveCapcodes); }
void PagerPage::UpdateCapcode2() { RunCapcodeRoutine(::UpdateCapcode2); }
void PagerPage::SwitchCapcodeForm() { RunCapcodeRoutine(::SwitchCapcodeForm); }
void PagerPage::ApplyMode() { RunCapcodeRoutine(::ApplyMode); }
void PagerPage::MultipleChanged() { RunCapcodeRoutine(::OnMultipleSelected); }
void PagerPage::CapcodeBoxChanged() { RunCapcodeRoutine(::OnCapcodeBoxClicked); }

void PagerPage::RunAfterWrite() { RunCapcodeRoutine(::AfterWrite); }
void PagerPage::RunModeRoutine() { ApplyMode(); }

void PagerPage::ApplyModeEnabling() {
    if (!table_.model) return;
    const CapcodeWrites mode = ::ApplyMode(*table_.model, ReadCapcodeTexts());
    CapcodeWrites enabling;
    enabling.multipleEnabled = mode.multipleEnabled;
    enabling.capcodeBoxEnabled = mode.capcodeBoxEnabled;
    enabling.capcodeEditsEnabled = mode.capcodeEditsEnabled;
    ApplyCapcodeWrites(enabling);
}

void PagerPage::RunCapcodeRoutine(CapcodeRoutine routine) {
    if (!table_.model) return;
    ApplyCapcodeWrites(routine(*table_.model, ReadCapcodeTexts()));
}

CapcodeTexts PagerPage::ReadCapcodeTexts() const { return CapcodeTextsOf(ReadSettings(), justWritten != 0); }

void PagerPage::KeepMarks(const CapcodeWrites& writes) {
    if (writes.justWritten) justWritten = *writes.justWritten ? 1 : 0;
}

void PagerPage::ApplyCapcodeWrites(const CapcodeWrites& writes) {
    if (writes.baseIdList) RefillBaseIdList(*writes.baseIdList);
    if (writes.baseIdEntry) ui.baseId->setCurrentIndex(*writes.baseIdEntry);
    if (writes.multiple) ui.multiple->setCurrentIndex(ui.multiple->findText(PageText(*writes.multiple)));
    for (int number = 1; number <= 7; ++number)
        if (const auto& capcode = writes.capcodes[size_t(number - 1)]) SetCapcode(number, PageText(*capcode));
    if (writes.pagerNumber) {
        const bool held = pagerNumberChangeHeld_;
        pagerNumberChangeHeld_ = true;
        ui.pagerNumber->setText(PageText(*writes.pagerNumber));
        pagerNumberChangeHeld_ = held;
    }

    // Nothing is opened while an exchange holds the page disabled; SetPageEnabled(true) sorts it out.
    if (writes.multipleEnabled) ui.multiple->setEnabled(*writes.multipleEnabled && pageEnabled_);
    if (writes.capcodeBoxEnabled) SetCapcodeBoxAllowed(*writes.capcodeBoxEnabled);
    if (writes.capcodeEditsEnabled && pageEnabled_) OpenCapcodeSide(*writes.capcodeEditsEnabled);

    KeepMarks(writes);
    if (writes.message) ShowLogLine(PageText(*writes.message));
    if (writes.setPageEnabled) SetPageEnabled(true);
}

void PagerPage::RefillBaseIdList(BaseIdList list) {
    ui.baseId->clear();
    FillList(ui.baseId, BaseIdEntries(list));
    ui.baseId->setCurrentIndex(-1);
}

std::optional<std::string> PagerPage::ValidateFor(CheckAction action) {
    if (!table_.model) return std::nullopt;
    std::optional<std::string> message = ::Validate(*table_.model, action, ReadSettings());
    if (message) ShowLogLine(PageText(*message));
    return message;
}

void PagerPage::ShowLogLine(const QString& text) { ShowOneLine(ui.log, text); }

QString PagerPage::LogLine() const { return ui.log->count() ? ui.log->item(0)->text() : QString(); }

PagerSettings PagerPage::ReadSettings() const {
    PagerSettings settings;
    for (int number = 1; number <= 7; ++number) settings.capcodes[size_t(number - 1)] = PageBytes(Capcode(number));
    settings.manualCapcodes = CapcodeBoxChecked();
    settings.baseId = PageBytes(Selected(ui.baseId));
    settings.pagerNumber = PageBytes(ui.pagerNumber->text());
    settings.increase = PageBytes(Selected(ui.increase));
    settings.writeCounter = PageBytes(Selected(ui.writeCounter));
    settings.baudRate = PageBytes(Selected(ui.baudRate));
    settings.frequency = PageBytes(ui.frequency->text());
    settings.serialNumber = PageBytes(ui.serialNumber->text());
    settings.systemMode = PageBytes(Selected(ui.mode));
    settings.multiple = PageBytes(Selected(ui.multiple));
    settings.alert = PageBytes(Selected(ui.alert));
    settings.alertTime = PageBytes(Selected(ui.alertTime));
    settings.locationNumber = PageBytes(ui.locationNumber->text());
    settings.voiceMessage = PageBytes(Selected(ui.voiceMessage));
    return settings;
}

void PagerPage::SetPagerNumber(const QString& text) {
    if (ui.pagerNumber->text() == text)
        UpdateCapcode2();
    else
        ui.pagerNumber->setText(text);
}

QString PagerPage::Capcode(int number) const { return ui.capcodes[size_t(number - 1)]->text(); }

void PagerPage::SetCapcode(int number, const QString& text) { ui.capcodes[size_t(number - 1)]->setText(text); }

bool PagerPage::CapcodeBoxChecked() const { return ui.capcodeBox->isChecked(); }

QString PagerPage::Selected(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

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
