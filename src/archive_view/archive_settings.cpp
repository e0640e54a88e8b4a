/*
 * Keeps the archive settings as two keys in one QSettings group and derives the URL to use and the
 * folder for waiting downloads. The URL is written through FileNameSetting and read through
 * FileNameOfSetting, so the two calls have to change as a pair.
 */
#include "archive_view/archive_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "archive/archive_url.h"
#include "ui_base/file_names.h"

namespace tessaro {

namespace {

const QString kSection = QStringLiteral("ARCHIVE");
const QString kUrl = QStringLiteral("Url");
const QString kAutoArchive = QStringLiteral("AutoArchive");

}  // namespace

QString ArchiveSettings::EffectiveUrl() const {
    if (!url.trimmed().isEmpty())
        return url.trimmed();
    return FromNativeString(archive::DefaultArchiveUrl().text);
}

ArchiveSettings LoadArchiveSettings(QSettings& settings) {
    ArchiveSettings archive;
    settings.beginGroup(kSection);
    archive.url = FileNameOfSetting(settings.value(kUrl));
    // A missing key reads as 1 and a value that is no integer leaves `ok` false; both mean on, so
    // downloads are archived unless the store holds a readable 0. "0" gives false, "2" and "abc"
    // give true.
    bool ok = false;
    const int automatic = settings.value(kAutoArchive, 1).toInt(&ok);
    archive.autoArchive = !ok || automatic != 0;
    settings.endGroup();
    return archive;
}

void SaveArchiveSettings(QSettings& settings, const ArchiveSettings& archive) {
    settings.beginGroup(kSection);
    settings.setValue(kUrl, FileNameSetting(archive.url));
    settings.setValue(kAutoArchive, archive.autoArchive ? 1 : 0);
    settings.endGroup();
}

std::filesystem::path ArchiveQueueFolder(const QSettings& settings) {
    const QString file = settings.fileName();
    // The registry's key names start with a backslash and are no folder.
    QString folder;
    if (!file.startsWith(QLatin1Char('\\')) && QFileInfo(file).isAbsolute())
        folder = QFileInfo(file).absolutePath();
    else
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return ToFsPath(folder) / "archive-queue";
}

}  // namespace tessaro
