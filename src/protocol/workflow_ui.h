#pragma once

#include <cstddef>
#include <string_view>

#include "model/param_list.h"

namespace tessaro {

class MeterParam;

// The few ways the command workflows reach the user. The main frame implements it with message
// boxes, dialogs and views; the command-line tool and the tests implement it without windows.
class WorkflowUi {
public:
    using ParamList = tessaro::ParamList;

    virtual ~WorkflowUi() = default;

    virtual void Warning(std::string_view text) = 0;
    virtual void Information(std::string_view text) = 0;
    // An OK/Cancel question; true for OK.
    [[nodiscard]] virtual bool Question(std::string_view text) = 0;

    // The Set Parameters dialog on a copy of parameter set 1; true when the user pressed OK
    // and `block` holds the edited parameters.
    [[nodiscard]] virtual bool EditParams(MeterParam& block) = 0;

    // Refills one parameter list from `block`, or with labels only when `block` is null.
    virtual void FillParamList(ParamList list, const MeterParam* block) = 0;
    // "UpdataControl": the Meter view re-reads the state into its controls.
    virtual void UpdateControls() {}
    // A short notice that needs no answer (the windows' status bar).
    virtual void StatusNotice(std::string_view text) { (void)text; }

    // The download progress window.
    virtual void ProgressBegin(std::size_t total) = 0;
    virtual void ProgressStep(std::string_view text, std::size_t position) = 0;
    virtual void ProgressEnd() = 0;
    // The pacing wait between sample packets.
    virtual void Wait(int milliseconds) = 0;
    // The meter reported more samples than a record keeps; only `kept` are fetched.
    virtual void DownloadTruncated(std::size_t claimed, std::size_t kept) = 0;
};

}  // namespace tessaro
