#pragma once

namespace tessaro {

// The command ids of the menus, the tool bar, the views' buttons and the internal commands, with
// the numbers the resources give them. One QAction per menu or tool-bar command carries its id.
enum class CommandId : int {
    // Instrument commands.
    SetParams = 32775,
    DataDownload = 32776,
    SetTime = 32785,
    RecvTestData = 32787,
    QueryRefresh = 32788,
    Disconnect = 32789,
    Connect = 32790,
    ReadParams = 32793,
    StopRecording = 32798,
    // Goes over to the simulated meters (a command of this program's own, not in the resources).
    TrySimulatedMeters = 32850,
    // Record commands.
    Export = 32795,
    CopyTrend = 32796,
    // The trend as a picture file and the printed report (this program's own commands; Print
    // takes the framework's number).
    SaveTrendAs = 32851,
    SaveReportAs = 32852,
    FilePrint = 57607,
    // The measurement archive (this program's own commands): View > Archive View, File > Add
    // To Archive, Archive > Import Folder and Archive > Settings.
    ArchiveView = 32860,
    AddToArchive = 32861,
    ArchiveImportFolder = 32862,
    ArchiveSettings = 32863,
    // Views and help.
    MeterView = 32799,
    RecordView = 32800,
    Help = 32801,
    // Internal commands the main frame sends to the Meter view.
    UpdataControl = 32779,
    RefreshDisp = 32783,
    // Framework commands.
    FileOpen = 57601,
    RecentFileFirst = 57616,
    RecentFileLast = 57631,
    AppAbout = 57664,
    AppExit = 57665,
    ViewToolBar = 59392,
    ViewStatusBar = 59393,
    // Application looks.
    LookWin2000 = 210,
    LookOfficeXp = 211,
    LookWinXp = 212,
    LookOffice2003 = 213,
    LookVs2005 = 214,
    LookOffice2007Blue = 215,
    LookOffice2007Black = 216,
    LookOffice2007Silver = 217,
    LookOffice2007Aqua = 218,
};

[[nodiscard]] constexpr int ToInt(CommandId id) {
    return static_cast<int>(id);
}

}  // namespace tessaro
