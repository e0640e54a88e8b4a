#pragma once

#include <memory>

#include <QString>

#include "app/command_line.h"
#include "app/recent_file_list.h"
#include "meters/meter_source.h"
#include "ui_base/app_state.h"

namespace tessaro {

class CMainFrame;
class Clock;
class Prompter;

// The application object: the shared state and settings, the recent-file list, and the start
// and end of the program around the main frame.
class CVireoApp {
public:
    // `appFolder`: the running program's folder; `documentsFolder`: where records go when
    // nothing can be written beside the program.
    CVireoApp(QString appFolder, QString documentsFolder);
    ~CVireoApp();
    CVireoApp(const CVireoApp&) = delete;
    CVireoApp& operator=(const CVireoApp&) = delete;

    // Reads the settings, finds the folders, creates and shows the main frame with the Meter
    // view, then opens the command line's record file if it names one. False ends the program.
    bool InitInstance(const CommandLine& commandLine, MeterSource meters, Clock& clock,
                      Prompter& prompter);
    // Writes the settings; called once the main window has closed.
    void ExitInstance();

    void LoadSettings();
    void SaveSettings();

    [[nodiscard]] AppState& State() { return state_; }
    [[nodiscard]] RecentFileList& RecentFiles() { return recent_; }
    [[nodiscard]] CMainFrame* MainFrame() { return frame_.get(); }
    // Why the settings were not read at start (empty when they were); they are then not written
    // at exit.
    [[nodiscard]] const QString& SettingsProblem() const { return settingsProblem_; }

private:
    QString appFolder_;
    QString documentsFolder_;
    AppState state_;
    RecentFileList recent_;
    std::unique_ptr<CMainFrame> frame_;
    QString settingsProblem_;
};

}  // namespace tessaro
