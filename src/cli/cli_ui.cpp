#include "cli/cli_ui.h"

#include <cstdlib>
#include <ostream>

#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/record_file.h"

namespace tessaro::cli {

CliUi::CliUi(std::ostream& out, std::ostream& err, std::FILE* progress)
    : out_(out), err_(err), progressStream_(progress) {}

CliUi::~CliUi() = default;

// Messages keep their own line breaks; the tool's callers decide where they go.
void CliUi::Warning(std::string_view text) {
    warnings.emplace_back(text);
}

void CliUi::Information(std::string_view text) {
    informations.emplace_back(text);
}

bool CliUi::Question(std::string_view) {
    return true;
}

bool CliUi::EditParams(MeterParam& block) {
    return editParams ? editParams(block) : false;
}

void CliUi::FillParamList(ParamList list, const MeterParam* block) {
    (list == ParamList::SetParam ? setListFilled : recordListFilled) = block != nullptr;
}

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

bool CliUi::SaveRecord(std::vector<std::uint8_t>& buffer, std::int32_t deviceType) {
    if (WriteRecordFile(deviceType, buffer, downloadPath) != 1) {
        warnings.push_back("File:" + downloadPath.string() + "\nCan not be saved!");
        return false;
    }
    savedSamples = LoadLE16(&buffer[83]);
    return true;
}

}  // namespace tessaro::cli
