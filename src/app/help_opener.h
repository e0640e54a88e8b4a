#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace tessaro {

// Shows the program's help document, always: "Tessaro(Help).mht" through the desktop where it
// has something that opens .mht files, else the HTML copy in the desktop's browser, else that
// HTML (or the copy built into the program) in a window of the program's own.
class HelpOpener {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    using HandlerProbe = std::function<bool()>;

    // Where the help ended up.
    enum class Shown { Desktop, Window };

    static const QString kMhtName;
    static const QString kHtmlName;

    // `folders` are searched in order for the help files (the program's folder first).
    explicit HelpOpener(QStringList folders);

    // Replaces QDesktopServices::openUrl and the .mht and browser look-ups (tests).
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    void SetMhtHandlerProbe(HandlerProbe probe) { probe_ = std::move(probe); }
    void SetBrowserProbe(HandlerProbe probe) { browserProbe_ = std::move(probe); }

    // The file that would be opened now, or empty when no help file is found.
    [[nodiscard]] QString HelpFile() const;
    // True when the desktop opened the help document (tried twice).
    bool Open() const;
    // Help > Help: the desktop where it can show the document, else the program's own window
    // (over `parent`). Never nothing.
    Shown Show(QWidget* parent);
    // The program's own help window, while it is open.
    [[nodiscard]] QDialog* Window() const { return window_; }

    // The size of the program's own help window: 760 x 600, within `available`, the screen's area
    // without its panels (at 200 % a small screen has less room than that; the text then wraps).
    [[nodiscard]] static QSize WindowSize(const QSize& available);

    // Whether the desktop has an application for .mht files, and a browser for HTML.
    [[nodiscard]] static bool DesktopOpensMht();
    [[nodiscard]] static bool DesktopHasBrowser();

private:
    [[nodiscard]] QString Find(const QString& name) const;

    void ShowWindow(QWidget* parent);

    QStringList folders_;
    UrlOpener opener_;
    HandlerProbe probe_;
    HandlerProbe browserProbe_;
    QPointer<QDialog> window_;
};

}  // namespace tessaro
