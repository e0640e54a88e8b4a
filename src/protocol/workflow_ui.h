#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaro {

class MeterParam;
struct RecordData;

// The few ways the command workflows reach the user. The main frame implements it with message
// boxes, dialogs and views; the command-line tool and the tests implement it without windows.
class WorkflowUi {
public:
    // The Meter view's two parameter lists.
    enum class ParamList { SetParam, RecordParam };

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

    // The download progress window.
    virtual void ProgressBegin(std::size_t total) = 0;
    virtual void ProgressStep(std::string_view text, std::size_t position) = 0;
    virtual void ProgressEnd() = 0;
    // The pacing wait between sample packets.
    virtual void Wait(int milliseconds) = 0;
    // The meter reported more samples than a record keeps; only `kept` are fetched.
    virtual void DownloadTruncated(std::size_t claimed, std::size_t kept) = 0;

    // Offers the downloaded recording for saving (`buffer` is laid out as a record file of
    // `deviceType`); true when it was saved.
    [[nodiscard]] virtual bool SaveRecord(std::vector<std::uint8_t>& buffer,
                                          std::int32_t deviceType) = 0;
    // Switches to the Record view; true when it exists afterwards.
    [[nodiscard]] virtual bool ShowRecordView() = 0;
    // Hands a decoded recording to the Record view.
    virtual void LoadRecord(const RecordData& record) = 0;
};

}  // namespace tessaro
