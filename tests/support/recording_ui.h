/*
 * Stands in for the user interface a workflow talks to, so a test can run the workflow without
 * windows and check afterwards what it asked for. Calls append their arguments to public vectors
 * in call order or move a counter, while answers come from `answer` and `edit`, which a test can
 * set beforehand. The hooks run inside the call that triggers them, so a test can look at the
 * state halfway through a workflow.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/meter_param.h"
#include "model/record_data.h"
#include "protocol/workflow_ui.h"

namespace tessaro::test {

// A WorkflowUi that writes down what the user would have seen and answers questions from its
// settings.
class RecordingUi : public WorkflowUi {
public:
    struct ListFill {
        ParamList list;
        // Whether a parameter block came with the call; its contents are not kept.
        bool withBlock;
    };

    std::vector<std::string> warnings;
    std::vector<std::string> informations;
    std::vector<std::string> questions;
    std::vector<std::string> progress;
    // Grows together with `progress`: entry i is the position given with text i.
    std::vector<std::size_t> positions;
    std::vector<int> waits;
    std::vector<ListFill> fills;
    std::vector<std::pair<std::size_t, std::size_t>> truncations;
    bool answer = true;
    // Begins minus ends, so 0 after a workflow means each window opened was closed again.
    int progressOpen = 0;
    std::size_t progressTotal = 0;
    std::function<bool(MeterParam&)> edit = [](MeterParam&) { return true; };

    // Called as the progress window steps and as a warning shows, for a look at the state then.
    std::function<void()> onProgressStep;
    std::function<void()> onWarning;

    void Warning(std::string_view text) override {
        warnings.emplace_back(text);
        // The text is stored first, so the hook already finds it in `warnings`.
        if (onWarning)
            onWarning();
    }
    void Information(std::string_view text) override { informations.emplace_back(text); }
    bool Question(std::string_view text) override {
        questions.emplace_back(text);
        return answer;
    }
    bool EditParams(MeterParam& block) override { return edit(block); }
    void FillParamList(ParamList list, const MeterParam* block) override {
        fills.push_back({list, block != nullptr});
    }
    void ProgressBegin(std::size_t total) override {
        ++progressOpen;
        progressTotal = total;
    }
    void ProgressStep(std::string_view text, std::size_t position) override {
        progress.emplace_back(text);
        positions.push_back(position);
        if (onProgressStep)
            onProgressStep();
    }
    void ProgressEnd() override { --progressOpen; }
    int updates = 0;
    void UpdateControls() override { ++updates; }
    std::vector<std::string> notices;
    void StatusNotice(std::string_view text) override { notices.emplace_back(text); }
    // Returns at once and notes the time, so workflows with pauses run without delay.
    void Wait(int ms) override { waits.push_back(ms); }
    void DownloadTruncated(std::size_t claimed, std::size_t kept) override {
        truncations.emplace_back(claimed, kept);
    }
};

}  // namespace tessaro::test
