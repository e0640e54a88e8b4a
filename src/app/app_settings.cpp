#include "app/app_settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryFile>

#include "ui_base/app_state.h"
#include "ui_base/file_names.h"

namespace tessaro {

namespace {

const QString kOrganization = QStringLiteral("Calbrin/RXB_ENU");
const QString kApplication = QStringLiteral("Tessaro Communication Tool");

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

std::unique_ptr<QSettings> OpenAppSettings() {
    if (!AppSettingsProblem().isEmpty())
        return nullptr;
    return OpenPlatformSettings();
}

QStringList AppSettingsFiles() {
#if defined(Q_OS_WIN)
    return {};
#else
    // Qt decides where the files live (XDG_CONFIG_HOME, ~/.config, a folder set for tests) and
    // reads them when the store is made. A store made for an organisation that has no files names
    // its file in the same folder without reading anything.
    const QString probeOrganization =
        QStringLiteral("tessaro-settings-probe-%1")
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    QString name;
    {
        const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, probeOrganization,
                              kApplication);
        name = probe.fileName();
    }
    const QString middle = u'/' + probeOrganization + u'/' + kApplication;
    const qsizetype at = name.lastIndexOf(middle);
    if (at < 0)
        return {};
    const QString folder = name.left(at);
    const QString extension = name.mid(at + middle.size());
    return {folder + u'/' + kOrganization + u'/' + kApplication + extension,
            folder + u'/' + kOrganization + extension};
#endif
}

QString SettingsFileProblem(const QString& path, qint64 mostBytes) {
    std::error_code error;
    const std::filesystem::path file = ToFsPath(path);
    const auto status = std::filesystem::status(file, error);
    // A file that is not there, or cannot be looked at, is one Qt cannot open either: it reads
    // nothing from it, and waits for nothing.
    if (error || !std::filesystem::exists(status))
        return {};
    const QString shown = DisplayFileName(path);
    const QString kept = QStringLiteral(
        "\nThe program starts with its default settings and leaves that file as it is.");
    if (!std::filesystem::is_regular_file(status))
        return QStringLiteral("The settings file %1 is not a regular file.").arg(shown) + kept;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > static_cast<std::uintmax_t>(mostBytes)) {
        return QStringLiteral("The settings file %1 holds %2 bytes, more than settings ever take.")
                   .arg(shown)
                   .arg(static_cast<qulonglong>(size)) +
               kept;
    }
    return {};
}

QString AppSettingsProblem() {
    for (const QString& file : AppSettingsFiles()) {
        QString problem = SettingsFileProblem(file);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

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
