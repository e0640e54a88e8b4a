#include "app/help_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace tessaro {

const QString HelpOpener::kMhtName = QStringLiteral("Tessaro(Help).mht");
const QString HelpOpener::kHtmlName = QStringLiteral("Tessaro(Help).html");

HelpOpener::HelpOpener(QStringList folders)
    : folders_(std::move(folders)),
      opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      probe_(&HelpOpener::DesktopOpensMht) {}

QString HelpOpener::Find(const QString& name) const {
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString HelpOpener::HelpFile() const {
    const QString mht = Find(kMhtName);
    const QString html = Find(kHtmlName);
    if (!mht.isEmpty() && (html.isEmpty() || probe_()))
        return mht;
    return html;
}

bool HelpOpener::Open() const {
    const QString file = HelpFile();
    if (file.isEmpty())
        return false;
    const QUrl url = QUrl::fromLocalFile(file);
    return opener_(url) || opener_(url);
}

bool HelpOpener::DesktopOpensMht() {
#if defined(Q_OS_WIN)
    return true;  // the shell opens .mht files with the browser
#else
    // xdg-open decides by MIME type; xdg-mime names the application it would use, if any.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    const QString type =
        QMimeDatabase().mimeTypeForFile(kMhtName, QMimeDatabase::MatchExtension).name();
    QProcess process;
    process.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitCode() == 0 && !process.readAllStandardOutput().trimmed().isEmpty();
#endif
}

}  // namespace tessaro
