#pragma once

#include <vector>

#include <QString>

#include "widgets/prompter.h"

namespace tessaro {

// Answers every message box with OK and keeps what was shown, in order.
class RecordingPrompter final : public Prompter {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
    };

    bool Message(const QString& text, const QString& caption, Icon icon, Buttons) override {
        shown.push_back({text, caption, icon});
        return true;
    }
    std::optional<FileAnswer> SaveFileName(const FileRequest&) override { return std::nullopt; }
    std::optional<FileAnswer> OpenFileName(const FileRequest&) override { return std::nullopt; }

    std::vector<Shown> shown;
};

}  // namespace tessaro
