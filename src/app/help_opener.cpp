/*
 * Looks for the help document in a list of folders and hands it to the desktop, or shows it in a
 * dialog of its own. HelpFile and Open deal with the desktop alone, while Show goes on to the
 * dialog when the desktop route fails. The folders are searched and the probes asked anew on each
 * call, so a help file or handler added while the program runs is noticed. The one thing kept
 * between calls to Show is the pointer to the open dialog.
 */
#include "app/help_opener.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tessaro {

const QString HelpOpener::kMhtName = QStringLiteral("Tessaro(Help).mht");
const QString HelpOpener::kHtmlName = QStringLiteral("Tessaro(Help).html");

HelpOpener::HelpOpener(QStringList folders)
    : folders_(std::move(folders)),
      opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      probe_(&HelpOpener::DesktopOpensMht),
      browserProbe_(&HelpOpener::DesktopHasBrowser) {}

QString HelpOpener::Find(const QString& name) const {
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(name);
        // A folder that happens to bear the name is passed over; with copies in two folders the
        // earlier one wins.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString HelpOpener::HelpFile() const {
    const QString mht = Find(kMhtName);
    const QString html = Find(kHtmlName);
    // With no HTML copy the .mht is returned without asking the probe, so Open still tries it;
    // Show is stricter and needs the probe's yes.
    if (!mht.isEmpty() && (html.isEmpty() || probe_()))
        return mht;
    return html;
}

bool HelpOpener::Open() const {
    const QString file = HelpFile();
    if (file.isEmpty())
        return false;
    const QUrl url = QUrl::fromLocalFile(file);
    // The second call is made only when the first returns false.
    return opener_(url) || opener_(url);
}

HelpOpener::Shown HelpOpener::Show(QWidget* parent) {
    const QString mht = Find(kMhtName);
    const QString html = Find(kHtmlName);
    const auto open = [this](const QString& file) {
        const QUrl url = QUrl::fromLocalFile(file);
        return opener_(url) || opener_(url);
    };
    // A refusal here is not final: a failed probe or two failed launches fall through to the HTML
    // copy.
    if (!mht.isEmpty() && probe_() && open(mht))
        return Shown::Desktop;
    // A desktop without a browser still "opens" the file (the launcher starts, then finds
    // nothing to run), so the browser is looked for first.
    if (!html.isEmpty() && browserProbe_() && open(html))
        return Shown::Desktop;
    ShowWindow(parent);
    return Shown::Window;
}

QSize HelpOpener::WindowSize(const QSize& available) {
    const QSize wanted(760, 600);
    if (available.width() <= 0 || available.height() <= 0)
        return wanted;
    // Room for the window manager's frame round it.
    return wanted.boundedTo(available - QSize(16, 48)).expandedTo(QSize(200, 150));
}

void HelpOpener::ShowWindow(QWidget* parent) {
    // Closing the dialog deletes it, which clears the QPointer, so the next call builds a new one.
    // While it is open it is reused and `parent` is ignored.
    if (window_ == nullptr) {
        auto* window = new QDialog(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Tessaro Communication Tool Help"));
        auto* browser = new QTextBrowser(window);
        browser->setAccessibleName(QStringLiteral("Help"));
        browser->setOpenExternalLinks(true);
        // The installed copy where there is one, else the copy built into the program.
        const QString html = Find(kHtmlName);
        browser->setSource(html.isEmpty() ? QUrl(QStringLiteral("qrc:/app/help/help.html"))
                                          : QUrl::fromLocalFile(html));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        const QScreen* screen =
            parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
        window->resize(
            WindowSize(screen != nullptr ? screen->availableGeometry().size() : QSize()));
        window_ = window;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

namespace {

#if !defined(Q_OS_WIN)
// Whether the desktop names an application for files of `mimeType`: xdg-open decides by MIME
// type, and xdg-mime names the application it would use, if any.
bool DesktopHasHandlerFor(const QString& mimeType) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    QProcess process;
    process.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Blocks the caller for up to three seconds. A process that overruns is killed and waited for,
    // so that it has ended before the QProcess is destroyed.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // No default application shows as empty output, so the exit code alone does not settle it.
    return process.exitCode() == 0 && !process.readAllStandardOutput().trimmed().isEmpty();
}
#endif

}  // namespace

bool HelpOpener::DesktopHasBrowser() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    // A set BROWSER variable answers at once, without starting a process.
    return !qEnvironmentVariableIsEmpty("BROWSER") ||
           DesktopHasHandlerFor(QStringLiteral("text/html"));
#endif
}

bool HelpOpener::DesktopOpensMht() {
#if defined(Q_OS_WIN)
    return true;  // the shell opens .mht files with the browser
#else
    // MatchExtension goes by the name alone, so no help file need exist.
    return DesktopHasHandlerFor(
        QMimeDatabase().mimeTypeForFile(kMhtName, QMimeDatabase::MatchExtension).name());
#endif
}

}  // namespace tessaro
