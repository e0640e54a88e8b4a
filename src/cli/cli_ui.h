#pragma once

#include <cstdio>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "cli/progress_bar.h"
#include "model/meter_param.h"
#include "protocol/workflow_ui.h"

namespace tessaro::cli {

// The workflows' user interface on a terminal. The commands print what the workflows' results
// say, so messages and list refills show nothing here; questions are answered yes (the command
// itself was the confirmation), the parameter dialog takes the block the command prepared from
// its KEY=VALUE edits, the progress window is a progress bar, and a downloaded recording is
// written to the output file.
class CliUi final : public WorkflowUi {
public:
    // Notices that are not a command's outcome go to `err`, the progress bar to `progress`.
    CliUi(std::ostream& err, std::FILE* progress);
    ~CliUi() override;

    void Warning(std::string_view text) override;
    void Information(std::string_view text) override;
    bool Question(std::string_view text) override;
    bool EditParams(MeterParam& block) override;
    void FillParamList(ParamList list, const MeterParam* block) override;
    void ProgressBegin(std::size_t total) override;
    void ProgressStep(std::string_view text, std::size_t position) override;
    void ProgressEnd() override;
    void Wait(int milliseconds) override;
    void DownloadTruncated(std::size_t claimed, std::size_t kept) override;
    bool SaveRecord(std::vector<std::uint8_t>& buffer, std::int32_t deviceType) override;
    bool ShowRecordView() override { return false; }
    void LoadRecord(const RecordData&) override {}

    // What the Set Parameters dialog returns when it is run; without a block it is cancelled.
    std::optional<MeterParam> editedParams;
    // Where a download is saved, and how many samples the saved file holds.
    std::filesystem::path downloadPath;
    std::size_t savedSamples = 0;

private:
    std::ostream& err_;
    std::FILE* progressStream_;
    std::unique_ptr<ProgressBar> progress_;
    std::size_t progressTotal_ = 0;
};

}  // namespace tessaro::cli
