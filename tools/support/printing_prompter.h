#pragma once

#include <cstdio>
#include <functional>
#include <optional>

#include <QString>

#include "widgets/prompter.h"

namespace tessaro::tools {

// What the windows would show in a message box, printed instead of waiting for an answer: the
// helper programs run unattended. Questions are answered No, dialogs are cancelled.
class PrintingPrompter final : public Prompter {
public:
    // `out` is stdout or stderr.
    explicit PrintingPrompter(std::FILE* out = stderr) : out_(out) {}

    bool Message(const QString& text, const QString&, Icon, Buttons) override {
        std::fprintf(out_, "message: %s\n", qPrintable(QString(text).replace('\n', ' ')));
        return false;
    }
    void AskLater(const QString& text, const QString& caption, std::function<void(bool)>) override {
        (void)Message(text, caption, Icon::Question, Buttons::OkCancel);
    }
    std::optional<FileAnswer> SaveFileName(const FileRequest&) override { return std::nullopt; }
    std::optional<FileAnswer> OpenFileName(const FileRequest&) override { return std::nullopt; }

private:
    std::FILE* out_;
};

}  // namespace tessaro::tools
