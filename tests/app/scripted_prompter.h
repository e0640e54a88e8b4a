/*
 * Plays the user for code that talks to a Prompter: a call is first recorded, then answered from
 * the front of its queue. Messages take their answers from one queue, save and open dialogs from
 * one each, so the order matters only within a kind.
 */
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "widgets/prompter.h"

namespace tessaro::test {

// A Prompter that writes down every message box and file dialog and answers from scripts.
// Unscripted questions are answered with `defaultAnswer`; unscripted file dialogs are cancelled.
class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
    };

    std::vector<Shown> messages;
    std::deque<bool> answers;
    bool defaultAnswer = true;
    std::vector<FileRequest> saveRequests;
    std::vector<FileRequest> openRequests;
    // An empty optional is a scripted Cancel, so a, nullopt, b gives a path, a cancelled dialog
    // and another path.
    std::deque<std::optional<QString>> savePaths;
    std::deque<std::optional<QString>> openPaths;

    bool Message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        if (answers.empty())
            return defaultAnswer;
        // Copied before pop_front, which destroys the element.
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<FileAnswer> SaveFileName(const FileRequest& request) override {
        saveRequests.push_back(request);
        return Next(savePaths);
    }
    std::optional<FileAnswer> OpenFileName(const FileRequest& request) override {
        openRequests.push_back(request);
        return Next(openPaths);
    }

    // Lets a test compare all messages since the last clear, in order, in one check.
    [[nodiscard]] QStringList Texts() const {
        QStringList texts;
        for (const Shown& shown : messages)
            texts << shown.text;
        return texts;
    }

private:
    static std::optional<FileAnswer> Next(std::deque<std::optional<QString>>& paths) {
        if (paths.empty())
            return std::nullopt;
        // Taken by value, because the entry is gone after the pop while its path is still needed.
        const std::optional<QString> path = paths.front();
        paths.pop_front();
        if (!path)
            return std::nullopt;
        return FileAnswer{*path, QString()};
    }
};

}  // namespace tessaro::test
