// Every export takes the longest file names the folder takes: none of them may fail because of
// the temporary file it writes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "report/text_export.h"
#include "report/workbook_export.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// A heading and one row are enough, as the test looks at the size of the exported file and not at
// its content.
ListTable Params() {
    ListTable table;
    table.columns = {u"Record Parameters", u"Content"};
    table.AddRow({u"Test Name", u"Hall"});
    return table;
}

ListTable Records() {
    ListTable table;
    table.columns = {u"Record", u"Time", u"Noise(dB)"};
    table.AddRow({u"1", u"05/03/15 10:20:30", u"45.3"});
    return table;
}

// Runs each exporter twice on the same path: the first run creates the file, the second has to
// replace an emptied one.
TEST(ExportLongNames, EveryKindOfExportTakesNamesUpTo255Bytes) {
    using Export = std::function<bool(const fs::path&, std::string*)>;
    struct {
        const char* kind;
        const char* extension;
        Export run;
    } const kinds[] = {
        {"text", ".txt",
         [](const fs::path& p, std::string* e) { return ExportText(p, Params(), Records(), e); }},
        {"csv", ".csv",
         [](const fs::path& p, std::string* e) { return ExportCsv(p, Params(), Records(), e); }},
        {"workbook", ".xlsx",
         [](const fs::path& p, std::string* e) {
             return ExportWorkbook(p, Params(), Records(), e);
         }},
    };
    for (const auto& kind : kinds) {
        // The length covers the whole name with its extension; 255 bytes is the usual limit for
        // one name on common file systems.
        for (const std::size_t length : {231u, 250u, 255u}) {
            SCOPED_TRACE(std::string(kind.kind) + " " + std::to_string(length));
            TempFolder folder;
            // The padding is shortened by the extension: for ".xlsx" at 255, 250 letters and 5
            // characters give exactly 255.
            const std::string extension = kind.extension;
            const fs::path path =
                folder.path() / (std::string(length - extension.size(), 'e') + extension);
            std::string error;
            ASSERT_TRUE(kind.run(path, &error)) << error;
            // Without emptying the file, the size check below would also pass if the second run
            // wrote nothing.
            fs::resize_file(path, 0);
            ASSERT_TRUE(kind.run(path, &error)) << error;  // and replaces it
            EXPECT_GT(fs::file_size(path), 0u);
            // A temporary file left behind by either run would make this two.
            EXPECT_EQ(folder.EntryCount(), 1u);
        }
    }
}

}  // namespace
}  // namespace tessaro
