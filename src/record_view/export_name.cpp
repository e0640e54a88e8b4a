/*
 * Works on path text alone, never touching the disk: the proposed export name is built on the file
 * title rule.
 */
#include "record_view/export_name.h"

#include <algorithm>

#include <QDir>

namespace tessaro {

QString FileTitle(const QString& path) {
    // Without a separator both searches give -1, so the name starts at 0.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    const qsizetype stop = name.lastIndexOf(u'.');
    if (stop >= 0)
        name.truncate(stop);
    return name;
}

QString ProposedExportName(const QString& recordFolder, const QString& recordFile) {
    QString folder = recordFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += QDir::separator();
    return folder + FileTitle(recordFile) + QStringLiteral(".xlsx");
}

QString WithPath(const char* format, const QString& path) {
    QString text = QString::fromUtf8(format);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    // A format without the mark comes back unchanged, and the path is dropped.
    if (at >= 0)
        text.replace(at, 2, path);
    return text;
}

}  // namespace tessaro
