#include "app/app_settings.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include "ui_base/app_state.h"
#include "ui_base/file_names.h"

namespace tessaro {

namespace {

// A DWORD value: the stored number, or `fallback` when absent or not a number.
std::int32_t ReadDword(QSettings& settings, const QString& key, std::int32_t fallback) {
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return fallback;
    // The registry keeps 32 bits; a DWORD reads back as the same 32-bit pattern.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

// True when a file can be created in `folder` (QFileInfo::isWritable says yes to root and to
// folders on read-only mounts).
bool CanWriteIn(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tessaro-probe-XXXXXX")));
    return probe.open();
}

}  // namespace

void LoadSettings(QSettings& settings, AppState& app) {
    app.Cx = ReadDword(settings, QStringLiteral("WINSIZE/Cx"), 1000);
    app.Cy = ReadDword(settings, QStringLiteral("WINSIZE/Cy"), 700);
    app.ReadParamInterval = ReadDword(settings, QStringLiteral("READPARAM/ReadParamInterval"), 1);
    app.EnAutoReadParam = ReadDword(settings, QStringLiteral("READPARAM/EnAutoReadParam"), 1);
    app.TrendPos = ReadDword(settings, QStringLiteral("TREND/TrendPos"), 1);
    app.MaxN = ReadDword(settings, QStringLiteral("RECORD/MaxN"), 432000);
    if (app.MaxN < kMinMaxN)
        app.MaxN = kMinMaxN;
    app.DatRecFile =
        ToNativeString(FileNameOfSetting(settings.value(QStringLiteral("RECORD/DatRecFile"))));
}

void SaveSettings(QSettings& settings, const AppState& app) {
    settings.setValue(QStringLiteral("WINSIZE/Cx"), app.Cx);
    settings.setValue(QStringLiteral("WINSIZE/Cy"), app.Cy);
    settings.setValue(QStringLiteral("READPARAM/DevType"), app.DeviceType);
    settings.setValue(QStringLiteral("READPARAM/ReadParamInterval"), app.ReadParamInterval);
    settings.setValue(QStringLiteral("READPARAM/EnAutoReadParam"), app.EnAutoReadParam);
    settings.setValue(QStringLiteral("SELCOMM/Comm"), app.Comm);
    settings.setValue(QStringLiteral("RECORD/MaxN"), app.MaxN);
    settings.setValue(QStringLiteral("RECORD/DatRecFile"),
                      FileNameSetting(FromNativeString(app.DatRecFile)));
    settings.setValue(QStringLiteral("TREND/TrendPos"), app.TrendPos);
    settings.sync();
}

void WriteApplicationLook(QSettings& settings, int look) {
    settings.setValue(QStringLiteral("ApplicationLook"), look);
    settings.sync();
}

QSize StoredWindowSize(int cx, int cy, const QSize& available) {
    constexpr int kDefaultWidth = 1000;
    constexpr int kDefaultHeight = 700;
    constexpr int kMinWidth = 200;
    constexpr int kMinHeight = 150;
    const auto fit = [](int stored, int fallback, int least, int most) {
        int size = stored > 0 ? stored : fallback;
        size = std::max(size, least);
        return most > 0 ? std::min(size, most) : size;
    };
    return {fit(cx, kDefaultWidth, kMinWidth, available.width()),
            fit(cy, kDefaultHeight, kMinHeight, available.height())};
}

QString ChooseRecFolder(const QString& appFolder, const QString& documentsFolder) {
    // Beside the program only where it runs from its build or a portable folder: an installed
    // program's folder (/usr/bin, /usr/local/bin, ...) is no place for recordings, even when
    // the user may write there.
    if (!appFolder.isEmpty() && !IsInstalledProgramFolder(appFolder)) {
        const QString beside = QDir(appFolder).filePath(QStringLiteral("REC"));
        // One level only, as for the folder beside the program.
        if ((QFileInfo(beside).isDir() || QDir(appFolder).mkdir(QStringLiteral("REC"))) &&
            CanWriteIn(beside))
            return QDir::toNativeSeparators(beside);
    }
    const QString inDocuments = QDir(documentsFolder).filePath(QStringLiteral("Tessaro/REC"));
    QDir().mkpath(inDocuments);  // failure is ignored: the dialogs then start elsewhere
    return QDir::toNativeSeparators(inDocuments);
}

}  // namespace tessaro
