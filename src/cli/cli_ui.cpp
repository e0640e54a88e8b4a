#include "cli/cli_ui.h"

#include <cstdlib>
#include <ostream>

#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/record_data.h"
#include "model/record_file.h"

namespace tessaro::cli {

CliUi::CliUi(std::ostream& err, std::FILE* progress) : err_(err), progressStream_(progress) {}

CliUi::~CliUi() = default;

// The commands print the message of each workflow's result themselves.
void CliUi::Warning(std::string_view) {}

void CliUi::Information(std::string_view) {}

bool CliUi::Question(std::string_view) {
    return true;
}

bool CliUi::EditParams(MeterParam& block) {
    if (!editedParams)
        return false;
    block = *editedParams;
    return true;
}

// The commands print the blocks the results name.
void CliUi::FillParamList(ParamList, const MeterParam*) {}

void CliUi::ProgressBegin(std::size_t total) {
    progressTotal_ = total;
    progress_ = std::make_unique<ProgressBar>(progressStream_, "Downloading");
}

void CliUi::ProgressStep(std::string_view text, std::size_t position) {
    (void)position;  // one packet ahead of the samples in; the text has the true percentage
    if (!progress_ || progressTotal_ == 0)
        return;
    const std::string detail(text);
    progress_->Update(std::atoi(detail.c_str()), detail);
}

void CliUi::ProgressEnd() {
    progress_.reset();
}

// Scripts want the samples, not the pacing of the progress window.
void CliUi::Wait(int) {}

void CliUi::DownloadTruncated(std::size_t claimed, std::size_t kept) {
    err_ << "The meter reports " << claimed << " samples; a record file keeps at most " << kept
         << ", so only the first " << kept << " are downloaded.\n";
}

}  // namespace tessaro::cli
