#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../ui_support/scripted_prompter.h"
#include "../ui_support/stub_view_host.h"
#include "link/clock.h"
#include "model/record_data.h"
#include "widgets/prompter.h"

namespace tessaro::test {

// What a view needs from the main frame, without a main frame: the shared state, a scripted
// prompter, the current recording, and the time on a clock that only moves when told.
class FakeViewHost final : public StubViewHost {
public:
    explicit FakeViewHost(std::time_t start = 1700000000) : clock(start) {}

    Prompter& GetPrompter() override { return prompter; }
    std::time_t Now() override { return clock.Now(); }

    // The main frame's part of a new recording: keep it, mark it loaded, hand it to the view.
    template <class View>
    void Show(View& view, RecordData data) {
        Keep(std::move(data));
        view.ShowRecording();
    }
    // A recording made current as a record file opened would make it.
    void Keep(RecordData data) { recording.Adopt(std::move(data), {}); }
    // The record file of the current recording.
    void SetRecordFilePath(std::string path) { recording.SetPath(std::move(path)); }

    ScriptedPrompter prompter;
    ManualClock clock;
};

}  // namespace tessaro::test
