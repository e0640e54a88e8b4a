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
// its KEY=VALUE edits, and the progress window is a progress bar.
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

    // What the Set Parameters dialog returns when it is run; without a block it is cancelled.
    std::optional<MeterParam> editedParams;

private:
    std::ostream& err_;
    std::FILE* progressStream_;
    std::unique_ptr<ProgressBar> progress_;
    std::size_t progressTotal_ = 0;
};

}  // namespace tessaro::cli
