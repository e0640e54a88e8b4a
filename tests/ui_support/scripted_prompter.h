#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTimer>

#include "widgets/prompter.h"

namespace tessaro::test {

// The one Prompter of tests, benchmarks and preview tools: it writes down every message box and
// file dialog and answers from scripts. Questions take the next of `answers`, then
// `defaultAnswer`; file dialogs take the next scripted answer and are cancelled when none is left.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
    };

    bool Message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        if (onMessage)
            onMessage(text);
        if (answers.empty())
            return defaultAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Written down as a question; answered from `answers` as soon as the event loop turns, or
    // held in `lateQuestions` for the test to answer when `holdLateQuestions` is set.
    void AskLater(const QString& text, const QString& caption,
                  std::function<void(bool)> answered) override {
        messages.push_back({text, caption, Icon::Question, Buttons::OkCancel});
        if (onMessage)
            onMessage(text);
        if (holdLateQuestions) {
            lateQuestions.push_back(std::move(answered));
            return;
        }
        bool answer = defaultAnswer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        QTimer::singleShot(0, [answered = std::move(answered), answer] { answered(answer); });
    }
    // Answers the oldest question held back; false when none is.
    bool AnswerLate(bool answer) {
        if (lateQuestions.empty())
            return false;
        const std::function<void(bool)> answered = std::move(lateQuestions.front());
        lateQuestions.pop_front();
        answered(answer);
        return true;
    }
    std::optional<FileAnswer> SaveFileName(const FileRequest& request) override {
        saveRequests.push_back(request);
        return Next(saveAnswers);
    }
    std::optional<FileAnswer> OpenFileName(const FileRequest& request) override {
        openRequests.push_back(request);
        return Next(openAnswers);
    }
    // Folders: the next of `folderAnswers`, cancelled when none is left.
    std::optional<QString> FolderName(const FileRequest& request) override {
        folderRequests.push_back(request);
        if (folderAnswers.empty())
            return std::nullopt;
        const QString answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    // The next Save As answers: a path and the type chosen beside it (none: the one the dialog
    // showed first), or Cancel.
    void AnswerSave(const QString& path, const QString& filter = {}) {
        saveAnswers.push_back(FileAnswer{path, filter, {}});
    }
    void CancelSave() { saveAnswers.push_back(std::nullopt); }
    void AnswerOpen(const QString& path) { openAnswers.push_back(FileAnswer{path, QString(), {}}); }
    // Several files chosen at once (an Open that allows it).
    void AnswerOpenSeveral(const QStringList& paths) {
        openAnswers.push_back(FileAnswer{paths.value(0), QString(), paths.mid(1)});
    }

    [[nodiscard]] QStringList Texts() const {
        QStringList texts;
        for (const Shown& shown : messages)
            texts << shown.text;
        return texts;
    }

    std::vector<Shown> messages;
    std::deque<bool> answers;
    bool defaultAnswer = true;  // OK (or Yes)
    // Runs as each box opens, to look at the windows behind it or to print what it says.
    std::function<void(const QString& text)> onMessage;
    bool holdLateQuestions = false;
    std::deque<std::function<void(bool)>> lateQuestions;
    std::vector<FileRequest> saveRequests;
    std::vector<FileRequest> openRequests;
    std::deque<std::optional<FileAnswer>> saveAnswers;
    std::deque<std::optional<FileAnswer>> openAnswers;
    std::vector<FileRequest> folderRequests;
    std::deque<QString> folderAnswers;

private:
    static std::optional<FileAnswer> Next(std::deque<std::optional<FileAnswer>>& queue) {
        if (queue.empty())
            return std::nullopt;
        const std::optional<FileAnswer> answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

}  // namespace tessaro::test
