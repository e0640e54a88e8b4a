#pragma once

#include <cstdio>
#include <memory>

#include <QGuiApplication>

namespace tessaro::cli {

// A Qt application for the drawing, on the offscreen platform unless one is asked for, and
// only while the command runs; one already running (a test's) is used as it is.
class DrawingSession {
public:
    DrawingSession() {
        if (QCoreApplication::instance() != nullptr)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Nothing here needs a runtime folder; Qt's note that there is none is no news to the
        // user of a command-line tool.
        previous_ = qInstallMessageHandler(&DrawingSession::Filter);
        installed_ = true;
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~DrawingSession() {
        app_.reset();
        if (installed_)
            qInstallMessageHandler(previous_);
    }
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

private:
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg &&
            text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            return;
        if (previous_ != nullptr) {
            previous_(type, context, text);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        }
    }

    static inline QtMessageHandler previous_ = nullptr;
    bool installed_ = false;
    static inline char name_[] = "tessaro-cli";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace tessaro::cli
