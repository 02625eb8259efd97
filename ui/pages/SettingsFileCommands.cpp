// SAVE (button 1018, F3) and LOAD (button 1019, F4): the page's settings to and from the
// 19-line settings text file.

#include "device/AtomicFile.h"
#include "ui/Prompts.h"
#include "device/RegularFile.h"
#include "session/ActivityLog.h"
#include "ui/pages/PageHost.h"
#include "ui/pages/PageText.h"
#include "session/ProgrammerSession.h"
#include "ui/pages/PagerPage.h"
#include "protocol/SettingsTextFile.h"

namespace {

const prompts::FileRequest kSaveRequest{QStringLiteral("Text Files (*.txt)"), QStringLiteral("txt"), QStringLiteral("*.txt")};
const prompts::FileRequest kOpenRequest{QStringLiteral("Text Files (*.txt)"), QString(), QString()};

// At most one byte more than a settings file may hold, so that a larger one is recognised
// without reading it whole. Nothing when the file cannot be opened as a regular file.
std::optional<std::string> ReadHead(const QString& path) {
    RegularFile file(path.toStdString(), FileAccess::Read);
    if (!file.IsOpen()) return std::nullopt;
    return file.Read(kMaxSettingsFileSize + 1);
}

}  // namespace

void PagerPage::OnSave() {
    if (!model_) return;
    const PagerModel model = model_->Model();
    const BusyState::Hold running = host_.Session().Busy().Start(BusyTask::Command);

    host_.Session().Log().Write("save", "");
    model_->ClearLog();
    if (model_->Check(CheckAction::Save)) return;

    const QString path = prompts::SaveFileName(host_.DialogParent(), kSaveRequest);
    if (path.isEmpty()) return;
    const std::string bytes = ComposeSettingsTextFile(model, model_->ReadSettings());
    // Written beside the old file and renamed over it: a failed save leaves the old file whole.
    if (const std::optional<std::string> reason = WriteFileAtomically(path.toStdString(), bytes)) {
        prompts::Message(host_.DialogParent(), QStringLiteral("Cannot save the file %1: %2").arg(path, QString::fromLocal8Bit(*reason)));
        return;
    }
    ShowLogLine(QStringLiteral("Successfully saved"));
    host_.Session().Log().Write("save", "Successfully saved");
}

void PagerPage::OnLoad() {
    if (!model_) return;
    const PagerModel model = model_->Model();
    const BusyState::Hold running = host_.Session().Busy().Start(BusyTask::Command);

    host_.Session().Log().Write("load", "");
    model_->ClearLog();
    const QStringList names = prompts::OpenFileNames(host_.DialogParent(), kOpenRequest);
    // Several files chosen: nothing is loaded.
    if (names.size() != 1 || names.front().isEmpty()) return;
    const std::optional<std::string> bytes = ReadHead(names.front());
    if (!bytes) return;

    const SettingsFileLoad load = ParseSettingsTextFile(model, *bytes, host_.Session().Access());
    if (load.outcome != LoadOutcome::Loaded) {
        // The page keeps every value it had.
        ShowLogLine(PageText(load.message));
        if (load.outcome != LoadOutcome::NotThisModel) host_.Session().Log().Write("load", load.message);
        return;
    }

    // List selections run no handler.
    model_->Load(load.update);

    ShowLogLine(QStringLiteral("Successfully Load"));
    host_.Session().Log().Write("load", "Successfully Load");
}
