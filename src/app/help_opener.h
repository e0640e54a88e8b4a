#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tessaro {

// Opens the program's help document, "Tessaro(Help).mht", through the desktop. Where the desktop
// has nothing that opens .mht files (most Linux desktops) it opens the HTML copy installed beside
// it. Each open is tried twice; a help file that cannot be opened gives no message.
class HelpOpener {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    using HandlerProbe = std::function<bool()>;

    static const QString kMhtName;
    static const QString kHtmlName;

    // `folders` are searched in order for the help files (the program's folder first).
    explicit HelpOpener(QStringList folders);

    // Replaces QDesktopServices::openUrl and the .mht handler look-up (tests).
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    void SetMhtHandlerProbe(HandlerProbe probe) { probe_ = std::move(probe); }

    // The file that would be opened now, or empty when no help file is found.
    [[nodiscard]] QString HelpFile() const;
    // True when the desktop opened the help document.
    bool Open() const;

    // Whether the desktop has an application for .mht files.
    [[nodiscard]] static bool DesktopOpensMht();

private:
    [[nodiscard]] QString Find(const QString& name) const;

    QStringList folders_;
    UrlOpener opener_;
    HandlerProbe probe_;
};

}  // namespace tessaro
