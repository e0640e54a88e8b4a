#pragma once

#include <memory>

#include <QSize>
#include <QString>
#include <QStringList>

class QSettings;

namespace tessaro {

struct AppState;

// The per-user settings store: the registry key on Windows, an INI file under the XDG config
// folder on Linux, for organisation "Calbrin/RXB_ENU" and application "Tessaro Communication Tool".
// Null when AppSettingsProblem() finds the files unfit to read.
[[nodiscard]] std::unique_ptr<QSettings> OpenAppSettings();
// The store itself, one implementation per platform (settings_store_posix/_win.cpp).
[[nodiscard]] std::unique_ptr<QSettings> OpenPlatformSettings();

// The most a settings file may hold: the values and the recent files take a few kilobytes.
inline constexpr qint64 kMostSettingsBytes = 1024 * 1024;

// The files the settings store reads (the application's and the organisation's INI files), as
// Qt names them; none where the store is not a file (Windows).
[[nodiscard]] QStringList AppSettingsFiles();
// Why the settings cannot be read, as the message the window shows, or empty when they can. Qt
// reads the files whole as soon as the store is opened: a FIFO would hold the program before its
// window opens, waiting for a writer, and a file of hundreds of megabytes would be read into
// memory. Anything but a regular file, or a file larger than `mostBytes`, is refused.
[[nodiscard]] QString SettingsFileProblem(const QString& path,
                                          qint64 mostBytes = kMostSettingsBytes);
[[nodiscard]] QString AppSettingsProblem();

// Reads Cx, Cy, ReadParamInterval, EnAutoReadParam, TrendPos, MaxN and DatRecFile, in that
// order; a missing or unreadable value keeps its default, and MaxN is at least 14400.
// DevType is never read: every run starts with DeviceType 7.
void LoadSettings(QSettings& settings, AppState& app);
// Writes every value, in the order Cx, Cy, DevType, ReadParamInterval, EnAutoReadParam, Comm,
// MaxN, DatRecFile, TrendPos.
void SaveSettings(QSettings& settings, const AppState& app);
// The value the main frame writes each time a look is applied; never read back.
void WriteApplicationLook(QSettings& settings, int look);

inline constexpr int kMinMaxN = 14400;

// The outer size the main window takes from the stored Cx and Cy. A width or height of zero or
// less is no size and gives the default (1000 x 700); the window is at least 200 x 150 and never
// larger than `available`, the screen's area without its panels, when that is known (a settings
// file edited by hand or copied from a larger screen would otherwise make a window of any size).
[[nodiscard]] QSize StoredWindowSize(int cx, int cy, const QSize& available);

// The default folder of record files: "REC" in `appFolder` when it exists or can be created and
// written; otherwise "Tessaro/REC" in `documentsFolder` (created when missing). An installed
// program usually lives in a folder its user cannot write.
[[nodiscard]] QString ChooseRecFolder(const QString& appFolder, const QString& documentsFolder);
// Whether `appFolder` is where an installed program lives (a bin folder, or one beside the
// program's installed data), as opposed to its build or a portable folder.
[[nodiscard]] bool IsInstalledProgramFolder(const QString& appFolder);

}  // namespace tessaro
