#include <QDir>
#include <QFileInfo>

#include "app/app_settings.h"

namespace tessaro {

// The installer leaves its uninstaller at the top of the installed folder, the programs in its
// bin folder; an unpacked ZIP has none, and is a portable folder whose REC stays beside the
// program.
bool IsInstalledProgramFolder(const QString& appFolder) {
    const QDir folder(appFolder);
    return QFileInfo(folder.filePath(QStringLiteral("Uninstall.exe"))).isFile() ||
           QFileInfo(folder.filePath(QStringLiteral("../Uninstall.exe"))).isFile();
}

}  // namespace tessaro
