#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "cli/progress_bar.h"
#include "model/meter_param.h"
#include "protocol/workflow_ui.h"

namespace tessaro::cli {

// The workflows' user interface on a terminal: warnings go to stderr, information to stdout,
// questions are answered yes (the command itself was the confirmation), the parameter dialog is
// replaced by the KEY=VALUE edits, and a downloaded recording is written to the output file.
class CliUi final : public WorkflowUi {
public:
    CliUi(std::ostream& out, std::ostream& err, std::FILE* progress);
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

    // What EditParams does; returns false (and sets an error) to cancel.
    std::function<bool(MeterParam&)> editParams;
    // Where a download is saved.
    std::filesystem::path downloadPath;
    std::size_t savedSamples = 0;

    // Warnings shown so far (the last one is the command's failure message).
    std::vector<std::string> warnings;
    std::vector<std::string> informations;
    // Whether a list was filled with a block (false: labels only) since the last reset.
    bool setListFilled = false;
    bool recordListFilled = false;

private:
    std::ostream& out_;
    std::ostream& err_;
    std::FILE* progressStream_;
    std::unique_ptr<ProgressBar> progress_;
    std::size_t progressTotal_ = 0;
};

}  // namespace tessaro::cli
