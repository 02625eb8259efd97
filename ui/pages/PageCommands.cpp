#include "ui/pages/PageCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include "ui/Prompts.h"
#include "ui/pages/PagerPage.h"
#include "protocol/CapcodeEngine.h"
#include "protocol/CapcodeRoutines.h"
#include "protocol/ReadableText.h"

void PageCommandTarget::ClearLog() { page_.ui.log->clear(); }
void PageCommandTarget::ShowLogLine(const std::string& text) { page_.ShowLogLine(PageText(text)); }
void PageCommandTarget::SetPageEnabled(bool enable) { page_.SetPageEnabled(enable); }
void PageCommandTarget::SetProgress(int position) { page_.ui.progress->setValue(position); }
PagerSettings PageCommandTarget::ReadSettings() const { return page_.ReadSettings(); }
void PageCommandTarget::SetStatusLine(const std::string& text) { host_.SetStatusLine(text); }
void PageCommandTarget::ShowMessage(const std::string& text) {
    prompts::Message(&page_, QString::fromStdString(ReadableText(text)));
}

void PageCommandTarget::SetField(PageField field, const std::string& text) {
    PagerPage::Controls& ui = page_.ui;
    switch (field) {
    case PageField::BaseId: return SelectEntry(ui.baseId, text);
    case PageField::PagerNumber: return page_.SetPagerNumber(PageText(text));
    case PageField::BaudRate: return SelectEntry(ui.baudRate, text);
    case PageField::Frequency: return ui.frequency->setText(PageText(text));
    case PageField::SerialNumber: return ui.serialNumber->setText(PageText(text));
    case PageField::Mode: return SelectEntry(ui.mode, text);
    case PageField::Multiple: return SelectEntry(ui.multiple, text);
    case PageField::Alert: return SelectEntry(ui.alert, text);
    case PageField::AlertTime: return SelectEntry(ui.alertTime, text);
    case PageField::LocationNumber: return ui.locationNumber->setText(PageText(text));
    case PageField::VoiceMessage: return SelectEntry(ui.voiceMessage, text);
    case PageField::Increase: return SelectEntry(ui.increase, text);
    }
}

void PageCommandTarget::SetCapcode(int number, const std::string& text) { page_.SetCapcode(number, PageText(text)); }
void PageCommandTarget::SetMultipleEnabled(bool enabled) { page_.ui.multiple->setEnabled(enabled && page_.PageEnabled()); }

void PageCommandTarget::ProgrammerGone() { host_.HidProgrammerGone(); }

void PageCommandTarget::AdvanceWriteCounter() {
    page_.ui.writeCounter->setCurrentIndex(page_.ui.writeCounter->currentIndex() + 1);  // past "5000": none
}
void PageCommandTarget::SetJustWritten() { page_.SetJustWritten(true); }
void PageCommandTarget::SelectBaseIdEntry(int entry) { page_.ui.baseId->setCurrentIndex(entry); }
void PageCommandTarget::RunAfterWrite() { page_.RunAfterWrite(); }
void PageCommandTarget::ResetWriteCounter() { page_.ui.writeCounter->setCurrentIndex(0); }

void PageCommandTarget::SelectModeWithItsBaseIdList(PagerModel model, const std::string& mode) {
    PagerPage::Controls& ui = page_.ui;
    SelectEntry(ui.mode, mode);
    // A Mode outside the table leaves the list.
    if (ui.mode->currentIndex() < 0) return;
    if (const auto list = BaseIdListOf(model, mode)) {
        ui.baseId->clear();
        PagerPage::FillList(ui.baseId, BaseIdEntries(*list));
    }
}

void PageCommandTarget::SetReadFilling(bool filling) { page_.SetReadFilling(filling); }
void PageCommandTarget::RunModeRoutine() { page_.RunModeRoutine(); }
void PageCommandTarget::ApplyModeEnabling() { page_.ApplyModeEnabling(); }
void PageCommandTarget::LockBaseIdAndPagerNumber() {
    page_.ui.baseId->setEnabled(false);
    page_.ui.pagerNumber->setEnabled(false);
}
