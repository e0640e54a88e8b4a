#include <QDir>
#include <QFileInfo>

#include "app/app_settings.h"

namespace tessaro {

// Installed programs live in a bin folder, with their data in ../share/tessaro.
bool IsInstalledProgramFolder(const QString& appFolder) {
    const QDir folder(appFolder);
    return folder.dirName() == QStringLiteral("bin") ||
           QFileInfo(folder.filePath(QStringLiteral("../share/tessaro"))).isDir();
}

}  // namespace tessaro
