// Feeds arbitrary bytes to the zip reader that checks finished workbooks.

#include <cstddef>
#include <cstdint>
#include <span>

#include "report/zip_reader.h"

using namespace tessaro;

// The callback raises no complaint about an entry and the verdict is dropped, so an input counts
// as a finding only when the reader crashes, hangs or trips a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t entries = 0;
    const auto problem = CheckZipArchive(std::span<const std::uint8_t>(data, size),
                                         [&](std::string_view, std::string_view) {
                                             ++entries;
                                             return std::optional<std::string>();
                                         });
    (void)problem;
    // libFuzzer expects 0 from a normal run.
    return 0;
}
