#include "app/vireo_app.h"

#include <QDir>
#include <QSettings>

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "app/record_files.h"
#include "protocol/download_memory.h"
#include "ui_base/file_names.h"
#include "widgets/prompter.h"

namespace tessaro {

CVireoApp::CVireoApp(QString appFolder, QString documentsFolder)
    : appFolder_(std::move(appFolder)), documentsFolder_(std::move(documentsFolder)) {}

CVireoApp::~CVireoApp() = default;

void CVireoApp::LoadSettings() {
    // Settings that cannot be read stay the defaults, and the file is not written over at exit
    // either: it is the user's, and may hold what they want back once they have seen to it.
    settingsProblem_ = AppSettingsProblem();
    if (!settingsProblem_.isEmpty())
        return;
    const auto settings = OpenAppSettings();
    if (!settings)
        return;
    tessaro::LoadSettings(*settings, state_);
    recent_.ReadList(*settings);
}

void CVireoApp::SaveSettings() {
    if (!settingsProblem_.isEmpty())
        return;
    const auto settings = OpenAppSettings();
    if (!settings)
        return;
    tessaro::SaveSettings(*settings, state_);
    recent_.WriteList(*settings);
}

bool CVireoApp::InitInstance(const CommandLine& commandLine, MeterSource meters, Clock& clock,
                             Prompter& prompter) {
    LoadSettings();
    // Paths keep their whole length: a shortened path would name another file.
    state_.AppFolder = ToNativeString(QDir::toNativeSeparators(appFolder_));
    state_.RecFolder = ToNativeString(ChooseRecFolder(appFolder_, documentsFolder_));

    CMainFrame::Options options;
    options.simulatorMenu = commandLine.source.kind == MeterChoice::Kind::Simulated;
    options.downloadsFile = DownloadMemory::DefaultFile();
    frame_ =
        std::make_unique<CMainFrame>(state_, recent_, prompter, std::move(meters), clock, options);
    frame_->show();
    frame_->SendCommand(CommandId::MeterView);
    if (!settingsProblem_.isEmpty())
        (void)prompter.Warning(settingsProblem_);
    if (!commandLine.file.isEmpty())
        (void)frame_->Records().OpenCommandLine(commandLine.file);
    return true;
}

void CVireoApp::ExitInstance() {
    // The frame goes first, so changes made during its destruction are still saved.
    frame_.reset();
    SaveSettings();
}

}  // namespace tessaro
