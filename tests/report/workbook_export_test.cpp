/*
 * Checks ExportWorkbook, which writes the lists as an xlsx file, and CheckWorkbookFile, which
 * decides whether such a file is whole. Exported files are examined as raw bytes, as XML parts
 * through unzip and as cells through openpyxl, and a test skips the steps whose tool is not
 * installed. Tests of failing exports also require that what stood at the target is unchanged and
 * that nothing else stays in the folder. For the checker, StoredZip packs the small parts of
 * WholeWorkbook, a case damages one of them, and the result must be refused.
 */
#include "report/workbook_export.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "../support/tz_guard.h"
#include "model/byte_order.h"
#include "model/text_encoding.h"
#include "report/param_rows.h"
#include "report/record_list.h"
#include "report/record_summary.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Table;
using test::TempFolder;

// The shell returns a nonzero status when it cannot find the program, so this works without
// knowing where unzip is installed.
bool HaveUnzip() {
    return std::system("unzip -v >/dev/null 2>&1") == 0;
}

// What a shell command prints on its standard output.
std::string CommandOutput(const std::string& command) {
    // Appends by length, so zero bytes in the output survive. A command that cannot be started or
    // prints nothing gives an empty string.
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return out;
}

// One part of the workbook's zip container, read with unzip.
std::string Part(const std::filesystem::path& book, const char* part) {
    // The path is quoted for the shell but `part` is not: a part name with characters special to
    // the shell or to unzip has to bring its own quoting.
    const std::string command = "unzip -p '" + book.string() + "' " + part;
    return CommandOutput(command);
}

// The name holds an apostrophe, the three characters that XML text escapes and a letter outside
// ASCII. With its titles this table takes three rows on a sheet.
const ListTable kParams = Table({u"Record Parameters", u"Content"},
                                {{u"Address", u"1"}, {u"Test Name", u"O'Brien <&> \u00c4"}});

TEST(ExportWorkbook, TwoSheetsWithTitlesNumbersAndTexts) {
    const ListTable records =
        Table({u"Record", u"Time", u"Noise(dB)"},
              {{u"1", u"05/03/15 10:20:30", u"45.3"}, {u"2", u"05/03/15 10:20:31", u"130.0"}});
    TempFolder folder;
    const auto path = folder.path() / "out.xlsx";
    std::string error;
    std::vector<std::size_t> progress;
    ASSERT_TRUE(ExportWorkbook(path, kParams, records, &error,
                               [&](std::size_t done, std::size_t total) {
                                   // Progress counts the data rows of both lists, two records and
                                   // two parameters; the title rows are not part of the total.
                                   EXPECT_EQ(total, 4u);
                                   progress.push_back(done);
                               }))
        << error;
    EXPECT_EQ(progress.back(), 4u);
    const auto bytes = test::ReadBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    // The signature of a zip's first entry. This and the checks around it need no outside tool, so
    // they come before the skip.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(folder.EntryCount(), 1u);

    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    const std::string book = Part(path, "xl/workbook.xml");
    const auto data = book.find("name=\"Data Record\"");
    const auto info = book.find("name=\"Parameters\"");
    ASSERT_NE(data, std::string::npos);
    ASSERT_NE(info, std::string::npos);
    // The order in workbook.xml is the order of the tabs, so the records open first.
    EXPECT_LT(data, info);

    const std::string sheet1 = Part(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("<t>Noise(dB)</t>"), std::string::npos);
    // A number is stored in a v element and a text in a t element, so this tells a numeric cell
    // from a text that looks like one.
    EXPECT_NE(sheet1.find("<c r=\"A2\"><v>1</v></c>"), std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<t>05/03/15 10:20:30</t>"), std::string::npos);
    EXPECT_NE(sheet1.find("<c r=\"C2\"><v>45.3</v></c>"), std::string::npos);
    // The text 130.0 becomes the number 130: the cell holds the value and not the decimals of the
    // list.
    EXPECT_NE(sheet1.find("<c r=\"C3\"><v>130</v></c>"), std::string::npos);
    EXPECT_EQ(sheet1.find("r=\"A4\""), std::string::npos);

    const std::string sheet2 = Part(path, "xl/worksheets/sheet2.xml");
    EXPECT_NE(sheet2.find("<t>Record Parameters</t>"), std::string::npos);
    EXPECT_NE(sheet2.find("<t>Content</t>"), std::string::npos);
    // The address is a number on this sheet, and a quote in a name is kept as it is.
    EXPECT_NE(sheet2.find("<c r=\"B2\"><v>1</v></c>"), std::string::npos) << sheet2;
    // The angle brackets and the ampersand are escaped, while the apostrophe needs no escaping in
    // element text.
    EXPECT_NE(sheet2.find("<t>O'Brien &lt;&amp;&gt; \xc3\x84</t>"), std::string::npos) << sheet2;
}

TEST(ExportWorkbook, NoRowsGivesTitlesOnly) {
    TempFolder folder;
    const auto path = folder.path() / "empty.xlsx";
    std::string error;
    ASSERT_TRUE(
        ExportWorkbook(path, kParams, Table({u"Record", u"Time", u"Light(FC)"}, {}), &error))
        << error;
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    const std::string sheet1 = Part(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("<t>Light(FC)</t>"), std::string::npos);
    // No row 2: the sheet ends after its titles.
    EXPECT_EQ(sheet1.find("r=\"A2\""), std::string::npos);
}

TEST(ExportWorkbook, NameOutsideAsciiIsKeptExactly) {
    TempFolder folder;
    const std::filesystem::path name(u8"Messung Gr\u00f6\u00dfe \u6771\u4eac.xlsx");
    std::string error;
    ASSERT_TRUE(ExportWorkbook(folder.path() / name, kParams, kParams, &error)) << error;
    ASSERT_EQ(folder.EntryCount(), 1u);
    // The name is read back from the folder, so one altered on the way to the file system would
    // show even though a file was written.
    const auto entry = *std::filesystem::directory_iterator(folder.path());
    EXPECT_TRUE(entry.path().filename() == name) << entry.path().filename().string();
    const auto bytes = test::ReadBytes(entry.path());
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("PK\x03\x04", 4));
}

// Characters XML does not allow in a test name or a serial number would make every reader
// refuse the whole workbook; they are written as U+FFFD and the file reads back well-formed.
TEST(ExportWorkbook, TextsXmlDoesNotAllowAreReplaced) {
    const std::u16string badName = u"Hall\uFFFE east\uFFFF";
    // Two control characters and a high surrogate with no low one after it, which makes three
    // replacements between SN and 9. The surrogate is appended as a number because a string
    // literal cannot name it.
    const std::u16string badSerial = std::u16string(u"SN\x01\x1F", 4) + char16_t(0xD800) + u"9";
    // XML does allow a tab, so this one must come through unchanged.
    const ListTable params =
        Table({u"Record Parameters", u"Content"},
              {{u"Test Name", badName}, {u"Serial No.", badSerial}, {u"Tab", u"a\tb"}});
    // With U+FFFE inside, the value 4 5 is no longer a number and is expected as a text cell.
    const ListTable records =
        Table({u"Record", u"Time\uFFFE", u"Noise(dB)"}, {{u"1", u"05/03/15\x02", u"4\uFFFE5"}});
    TempFolder folder;
    const auto path = folder.path() / "names.xlsx";
    std::string error;
    ASSERT_TRUE(ExportWorkbook(path, params, records, &error)) << error;
    // The counts include the title row: 1 + 1 on the record sheet and 1 + 3 on the parameter
    // sheet. No value returned means that the file is accepted.
    EXPECT_EQ(CheckWorkbookFile(path, 2, 4), std::nullopt);
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    // U+FFFD in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    const std::string sheet2 = Part(path, "xl/worksheets/sheet2.xml");
    EXPECT_NE(sheet2.find("<t>Hall" + r + " east" + r + "</t>"), std::string::npos) << sheet2;
    EXPECT_NE(sheet2.find("<t>SN" + r + r + r + "9</t>"), std::string::npos) << sheet2;
    EXPECT_NE(sheet2.find("<t>a\tb</t>"), std::string::npos) << sheet2;
    const std::string sheet1 = Part(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("<t>Time" + r + "</t>"), std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<t>05/03/15" + r + "</t>"), std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<t>4" + r + "5</t>"), std::string::npos) << sheet1;
}

TEST(ExportWorkbook, FailureWritesNothing) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(ExportWorkbook(folder.path() / "missing" / "out.xlsx", kParams, kParams, &error));
    EXPECT_FALSE(error.empty());

    // A folder in the way is not replaced, and no temporary file stays behind.
    std::filesystem::create_directory(folder.path() / "taken.xlsx");
    // Cleared so that the reason checked below can only come from the second export.
    error.clear();
    EXPECT_FALSE(ExportWorkbook(folder.path() / "taken.xlsx", kParams, kParams, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "taken.xlsx"));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(ExportWorkbook, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempFolder folder;
    std::string error;
    const auto old = folder.path() / "old.xlsx";
    ASSERT_TRUE(ExportWorkbook(old, kParams, kParams));
    const auto before = test::ReadBytes(old);
    // The old file itself stays writable; what the folder now forbids is adding or renaming
    // entries. An export that overwrote the file in place would succeed here and fail the test.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    error.clear();
    EXPECT_FALSE(ExportWorkbook(old, kParams, ListTable{}, &error));
    EXPECT_FALSE(error.empty());
    // Given back before the comparisons, since entries cannot be removed from a folder without
    // write permission.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(test::ReadBytes(old), before);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// A table of `rows` sample rows, long enough for its sheet to pass any small size limit.
ListTable LongRecords(std::size_t rows) {
    ListTable table = Table({u"Record", u"Time", u"Noise(dB)"}, {});
    for (std::size_t r = 0; r < rows; ++r) {
        // Rows are numbered from 1, so the last record row of the sheet is row `rows` + 1, below
        // the titles.
        table.AddRow({Utf8ToUtf16(std::to_string(r + 1)), u"05/03/15 10:20:30", u"45.3"});
    }
    return table;
}

// Runs `body` in a child process and returns its exit code (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
    // A child keeps resource limits, signal settings and mounts away from the other tests. It
    // leaves through _exit, which runs no exit handlers of the parent's and does not flush its
    // copied output buffers a second time.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    // A failed fork, a failed wait and a death by signal all give -1, which no body here returns,
    // so a crash is not mistaken for a result.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// With SIGXFSZ ignored, a file-size limit makes the library's writes fail quietly; it still
// reports success. The export must not, and the old file must stay.
TEST(ExportWorkbook, FileSizeLimitFailsAndKeepsTheOldFile) {
    TempFolder folder;
    const auto old = folder.path() / "old.xlsx";
    ASSERT_TRUE(ExportWorkbook(old, kParams, kParams));
    const auto before = test::ReadBytes(old);
    // At 4000 rows the limit of 102400 bytes leaves fewer than 26 bytes a row; the time text alone
    // takes 17, without any markup, so the uncompressed sheet goes past it.
    const ListTable records = LongRecords(4000);
    const int code = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit alike, in bytes for each file the child writes.
        const rlimit limit{100 * 1024, 100 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        std::string error;
        const bool ok = ExportWorkbook(old, kParams, records, &error);
        // 0 is a reported success, 1 a failure with a reason, 2 a failure without one, and 3 above
        // means that the limit could not be set. Only 1 passes.
        return ok ? 0 : error.empty() ? 2 : 1;
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(test::ReadBytes(old), before);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// A tiny (or full) system temporary folder does not matter: the library's temporary files go
// beside the target.
TEST(ExportWorkbook, FullSystemTemporaryFolderDoesNotMatter) {
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    TempFolder folder;
    const ListTable records = LongRecords(4000);
    // The mounts must not reach the test process, so they are made in a child with a mount
    // namespace of its own.
    const int code = InChild([&] {
        // The target's folder stays reachable as the working folder once /tmp is covered.
        if (::chdir(folder.path().c_str()) != 0)
            return 3;
        // The order matters: first an own namespace, then private propagation for every mount
        // below the root, and only then the small file system over /tmp. Without the second step
        // the new mount could spread to the namespace the child came from.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/tmp", "tmpfs", 0, "size=64k") != 0) {
            // A code apart from the other results, so that a lack of privileges leads to a skip
            // and not to a failure.
            return 77;
        }
        std::string error;
        // A relative target, because an absolute path below /tmp would now lead into the small
        // file system.
        return ExportWorkbook("out.xlsx", kParams, records, &error) ? 0 : 1;
    });
    if (code == 77)
        GTEST_SKIP() << "no private mount namespace here";
    ASSERT_EQ(code, 0);
    const auto path = folder.path() / "out.xlsx";
    // unzip reads brackets as a pattern.
    EXPECT_FALSE(Part(path, "'\\[Content_Types\\].xml'").empty());
    const std::string sheet = Part(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.starts_with("<?xml"));
    // 4000 records and the title row. Together with the checks of the beginning and the end, this
    // shows that the sheet was not cut.
    EXPECT_NE(sheet.find("<row r=\"4001\""), std::string::npos);
    EXPECT_TRUE(sheet.ends_with("</worksheet>"));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// Bitwise CRC-32 (the zip polynomial), so the test builds archives without zlib.
std::uint32_t Crc32(std::string_view data) {
    // Starts with all bits set and is inverted at the end, as zip's CRC-32 requires; empty data
    // therefore gives 0.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data) {
        // The cast keeps a char with its top bit set from being sign-extended into the upper 24
        // bits.
        crc ^= static_cast<std::uint8_t>(c);
        // Subtracting the low bit from 0 gives all ones or all zeros, so the polynomial is applied
        // only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

using Parts = std::vector<std::pair<std::string, std::string>>;

// A zip of stored entries.
std::string StoredZip(const Parts& parts) {
    // Entries are written to `file` while their directory records collect in `directory`, since a
    // zip keeps its directory behind all entries.
    std::string file;
    std::string directory;
    // Writes the low byte first, as zip does: 0x04034b50 in 4 bytes comes out as 50 4B 03 04, the
    // letters PK followed by 3 and 4.
    auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    for (const auto& [name, data] : parts) {
        // Taken before the header is appended, because the directory has to point at the start of
        // the entry's header.
        const auto offset = static_cast<std::uint32_t>(file.size());
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto nameLength = static_cast<std::uint32_t>(name.size());
        put(file, 0x04034b50, 4);
        put(file, 20, 2), put(file, 0, 2), put(file, 0, 2), put(file, 0, 4);
        // The packed and the plain size are the same, as method 0 stores the data uncompressed.
        put(file, Crc32(data), 4), put(file, size, 4), put(file, size, 4);
        put(file, nameLength, 2), put(file, 0, 2);
        file += name + data;
        // Repeats the entry's checksum, sizes and name, which have to agree with those in its
        // local header.
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2), put(directory, 20, 2), put(directory, 0, 2), put(directory, 0, 2);
        put(directory, 0, 4), put(directory, Crc32(data), 4);
        put(directory, size, 4), put(directory, size, 4);
        put(directory, nameLength, 2), put(directory, 0, 2), put(directory, 0, 2);
        put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 4);
        put(directory, offset, 4);
        directory += name;
    }
    // Also taken before appending: the end record states where the directory begins.
    const auto directoryOffset = static_cast<std::uint32_t>(file.size());
    file += directory;
    put(file, 0x06054b50, 4), put(file, 0, 2), put(file, 0, 2);
    // The number of entries appears twice, once for this disk and once for the whole archive; in a
    // single file they are equal.
    put(file, static_cast<std::uint32_t>(parts.size()), 2);
    put(file, static_cast<std::uint32_t>(parts.size()), 2);
    put(file, static_cast<std::uint32_t>(directory.size()), 4);
    put(file, directoryOffset, 4), put(file, 0, 2);
    return file;
}

// Gives a part with an XML declaration, one root element and a closing tag, so that a damage case
// can take away any of these.
std::string Xml(const std::string& root, const std::string& body = "<x/>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + root +
           " xmlns=\"urn:x\">" + body + "</" + root + ">\n";
}

// The last row numbers are 3, 2 and 1 for the three sheets. Sheet 1 leaves out row 2 and still
// passes for three rows, so the row number matters and not how many row elements there are. Keep
// the order of the parts: tests below reach the workbook part as entry 4 and the second sheet as
// entry 9.
Parts WholeWorkbook() {
    return {
        {"[Content_Types].xml", Xml("Types")},
        {"_rels/.rels", Xml("Relationships")},
        {"docProps/app.xml", Xml("Properties")},
        {"docProps/core.xml", Xml("cp:coreProperties")},
        {"xl/workbook.xml", Xml("workbook")},
        {"xl/_rels/workbook.xml.rels", Xml("Relationships")},
        {"xl/styles.xml", Xml("styleSheet")},
        {"xl/theme/theme1.xml", Xml("a:theme")},
        {"xl/worksheets/sheet1.xml",
         Xml("worksheet", "<sheetData><row r=\"1\"/><row r=\"3\"><c/></row></sheetData>")},
        {"xl/worksheets/sheet2.xml", Xml("worksheet", "<sheetData><row r=\"2\"/></sheetData>")},
        {"xl/worksheets/sheet3.xml", Xml("worksheet", "<sheetData><row r=\"1\"/></sheetData>")},
    };
}

// What a writer that misses its failed writes leaves behind, each refused.
TEST(CheckWorkbookFile, RefusesWhatAFailedWriteLeaves) {
    TempFolder folder;
    const auto path = folder.path() / "w.xlsx";
    // The stream is a temporary, so the file is flushed and closed before the next statement
    // checks it.
    auto write = [&](const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
    write(StoredZip(WholeWorkbook()));
    // The undamaged workbook has to pass first; otherwise the refusals below would say nothing
    // about the damage.
    ASSERT_EQ(CheckWorkbookFile(path, 3, 2), std::nullopt);

    struct Case {
        const char* what;
        std::function<void(Parts&)> damage;
    };
    // Returns a reference so that a case changes the part in place. An unknown name throws, which
    // keeps a mistyped case from testing nothing.
    auto part = [](Parts& parts, std::string_view name) -> std::string& {
        for (auto& p : parts) {
            if (p.first == name)
                return p.second;
        }
        throw std::runtime_error("no part");
    };
    const Case cases[] = {
        {"empty content types", [&](Parts& p) { part(p, "[Content_Types].xml").clear(); }},
        {"empty rels", [&](Parts& p) { part(p, "_rels/.rels").clear(); }},
        {"sheet cut mid-element",
         [&](Parts& p) {
             std::string& s = part(p, "xl/worksheets/sheet1.xml");
             // Keeps six characters of the element, from the angle bracket to the r of its
             // attribute, so the text ends inside a tag.
             s.resize(s.find("<row r=\"3\"") + 6);
         }},
        {"sheet without its head",
         [&](Parts& p) {
             std::string& s = part(p, "xl/worksheets/sheet1.xml");
             // Removes the declaration and the opening root tag and leaves the closing one without
             // a partner.
             s.erase(0, s.find("<sheetData>"));
         }},
        {"last rows missing",
         [&](Parts& p) {
             std::string& s = part(p, "xl/worksheets/sheet1.xml");
             // Takes out the whole element, so the sheet stays well-formed and only its last row
             // number, 1 instead of 3, gives the loss away.
             s.erase(s.find("<row r=\"3\""), std::string("<row r=\"3\"><c/></row>").size());
         }},
        {"a part missing", [](Parts& p) { p.erase(p.begin() + 4); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the damages do not add up.
        Parts parts = WholeWorkbook();
        c.damage(parts);
        // Packed after the damage, with checksums and sizes that fit the changed part. The archive
        // itself is sound, and the refusal has to come from what the parts contain or from one not
        // being there.
        write(StoredZip(parts));
        EXPECT_NE(CheckWorkbookFile(path, 3, 2), std::nullopt) << c.what;
    }
}

// A part no XML reader takes is refused however whole the archive is.
TEST(CheckWorkbookFile, RefusesPartsThatAreNotWellFormedXml) {
    TempFolder folder;
    const auto path = folder.path() / "w.xlsx";
    // Opens the elements down to a text in row 2, and `end` closes them again. The row number fits
    // the expected 2, so a refusal is due to the text between them.
    const std::string sheet = "<sheetData><row r=\"1\"/><row r=\"2\"><c><is><t>";
    const std::string end = "</t></is></c></row></sheetData>";
    // The first two bodies hold the UTF-8 bytes of code points XML excludes, and the fourth
    // encodes the surrogate U+DC00, which UTF-8 itself rules out. The last opens an element that
    // the closing tags do not match.
    struct {
        const char* what;
        std::string body;
    } const cases[] = {
        {"U+FFFE in a text", sheet + "Hall\xEF\xBF\xBE" + end},
        {"U+FFFF in a text", sheet + "\xEF\xBF\xBF" + end},
        {"a control character", sheet + "SN\x01" + end},
        {"an encoded lone surrogate", sheet + "\xED\xB0\x80" + end},
        {"a reference to U+FFFE", sheet + "&#xFFFE;" + end},
        {"a bare ampersand", sheet + "R&D" + end},
        {"an element not closed", sheet + "<b>" + end},
    };
    for (const auto& c : cases) {
        Parts parts = WholeWorkbook();
        // Entry 9 is the second sheet; the other parts stay whole.
        parts[9].second = Xml("worksheet", c.body);
        std::ofstream(path, std::ios::binary) << StoredZip(parts);
        EXPECT_NE(CheckWorkbookFile(path, 3, 2), std::nullopt) << c.what;
    }
    // The same part with a text XML takes passes.
    Parts parts = WholeWorkbook();
    // Uses U+FFFD and an escaped ampersand, the accepted counterparts of the first and the sixth
    // case.
    parts[9].second = Xml("worksheet", sheet + "Hall\xEF\xBF\xBD &amp; R" + end);
    std::ofstream(path, std::ios::binary) << StoredZip(parts);
    EXPECT_EQ(CheckWorkbookFile(path, 3, 2), std::nullopt);
}

// A real workbook damaged after it was written: cut short, or a byte changed in a part.
TEST(CheckWorkbookFile, RefusesADamagedArchive) {
    TempFolder folder;
    const auto path = folder.path() / "real.xlsx";
    // Fifty records and two parameters, each list with its title row, give the 51 and 3 expected
    // below.
    ASSERT_TRUE(ExportWorkbook(path, kParams, LongRecords(50)));
    ASSERT_EQ(CheckWorkbookFile(path, 51, 3), std::nullopt);
    // One row more than expected is refused too: the number has to match exactly.
    EXPECT_NE(CheckWorkbookFile(path, 50, 3), std::nullopt);
    const auto bytes = test::ReadBytes(path);
    auto write = [&](const std::vector<std::uint8_t>& b) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };

    // A zip ends with a record of 22 bytes when it has no comment, so cutting off 30 removes that
    // record and the end of the directory.
    write({bytes.begin(), bytes.end() - 30});
    EXPECT_NE(CheckWorkbookFile(path, 51, 3), std::nullopt) << "cut short";
    write({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)});
    EXPECT_NE(CheckWorkbookFile(path, 51, 3), std::nullopt) << "half";

    // Every byte of the first entry's data, one at a time, is caught by inflate or the CRC; but
    // the last: the bits after the end of the deflated data only pad it to a whole byte.
    const std::size_t dataAt = 30 + LoadLE16(&bytes[26]) + LoadLE16(&bytes[28]);
    // The packed size from the local header. The loop depends on the writer filling it in there,
    // since a size of 0 would leave nothing to damage.
    const std::size_t packed = LoadLE32(&bytes[18]);
    for (std::size_t at = dataAt; at + 1 < dataAt + packed; ++at) {
        // Copied from the intact bytes each time, so that exactly one bit differs from the good
        // file.
        auto damaged = bytes;
        damaged[at] ^= 0x20;
        write(damaged);
        EXPECT_NE(CheckWorkbookFile(path, 51, 3), std::nullopt) << "byte " << at;
    }
}

// A sound recording of three rows with its statistics, as the Record view and the command-line
// tool hand it to the export.
struct RecordedBook {
    ListTable params;
    RecordRows rows;
    ExportExtras extras;
};

// Builds its rows with times, so the caller holds a TzGuard before calling.
RecordedBook SoundBook() {
    MeterParam param;
    param.SetAddress(7);
    // Serial number and test name consist of digits only, to tell a cell made numeric by its
    // meaning from one made numeric by its looks. As a number, 0042 would lose its zeros.
    param.SetSerialNumber("0042");
    param.SetTestName(u"1234");
    // A limit of 55.0 dB, which only the 60 dB sample exceeds, for one minute.
    param.SetNoiseAlarmHigh(550);
    const RecordData record = test::MakeRecord(kDeviceTypeSound, {45.3f, 60.0f, 50.0f},
                                               test::Device(2015, 3, 5, 10, 20, 30), 1, 1, param);
    RecordedBook book;
    book.params = ParamTable(&param, kDeviceTypeSound, ParamListKind::Record);
    book.rows = FillRecords(record, std::nullopt);
    book.extras = ExportExtrasOf(book.rows);
    return book;
}

TEST(ExportWorkbook, DateTimeColumnSummarySheetAndLayout) {
    test::TzGuard tz("UTC0");
    const RecordedBook book = SoundBook();
    TempFolder folder;
    const auto path = folder.path() / "stats.xlsx";
    std::string error;
    ASSERT_TRUE(ExportWorkbook(path, book.params, book.rows.table, &error, {}, book.extras))
        << error;
    // Title rows included: three records, thirteen parameters and twelve statistics give 4, 14 and
    // 13.
    EXPECT_EQ(CheckWorkbookFile(path, 4, 14, 13), std::nullopt);
    EXPECT_NE(CheckWorkbookFile(path, 4, 14, 12), std::nullopt) << "the summary's rows count";
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    const std::string workbook = Part(path, "xl/workbook.xml");
    EXPECT_LT(workbook.find("name=\"Parameters\""), workbook.find("name=\"Summary\""));

    const std::string sheet1 = Part(path, "xl/worksheets/sheet1.xml");
    // Titles in row 1, frozen; the date beside the text time; the value after it, a number.
    EXPECT_NE(sheet1.find("<pane ySplit=\"1\" topLeftCell=\"A2\""), std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<t>Date Time</t>"), std::string::npos);
    EXPECT_NE(sheet1.find("<t>05/03/15 10:20:30</t>"), std::string::npos);
    // 5 March 2015 is day 42068 of Excel's count; 10:20:30 is 37230 / 86400 of a day.
    EXPECT_NE(sheet1.find("<c r=\"C2\" s=\""), std::string::npos) << sheet1;
    // The search stops after nine decimals because the fraction goes on repeating its sevens.
    EXPECT_NE(sheet1.find("<v>42068.430902777"), std::string::npos) << sheet1;
    // The reading has moved to column D, as Date Time takes column C.
    EXPECT_NE(sheet1.find("<c r=\"D2\"><v>45.3</v></c>"), std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<col min=\"3\" max=\"3\" width=\"21"), std::string::npos) << sheet1;

    const std::string sheet2 = Part(path, "xl/worksheets/sheet2.xml");
    EXPECT_NE(sheet2.find("<c r=\"B2\"><v>7</v></c>"), std::string::npos) << "address: " << sheet2;
    EXPECT_NE(sheet2.find("<t>0042</t>"), std::string::npos) << "serial number stays text";
    EXPECT_NE(sheet2.find("<t>1234</t>"), std::string::npos) << "test name stays text";

    const std::string styles = Part(path, "xl/styles.xml");
    EXPECT_NE(styles.find("formatCode=\"yyyy-mm-dd hh:mm:ss\""), std::string::npos) << styles;
    // The brackets let hours count past 24; a plain hour format would start again at 0 each day.
    EXPECT_NE(styles.find("formatCode=\"[h]:mm:ss\""), std::string::npos) << styles;
    EXPECT_NE(styles.find("<b/>"), std::string::npos) << styles;

    const std::string sheet3 = Part(path, "xl/worksheets/sheet3.xml");
    EXPECT_NE(sheet3.find("<t>LAeq(dB)</t>"), std::string::npos) << sheet3;
    EXPECT_NE(sheet3.find("<v>3</v>"), std::string::npos) << "the count: " << sheet3;
}

// The Debian python3 with openpyxl, read as a spreadsheet reader reads it; empty without one.
std::string ReadWithOpenpyxl(const std::filesystem::path& book, const std::filesystem::path& dir) {
    // Tries the import first, so a missing interpreter and a missing module both end in the empty
    // result that makes the caller skip.
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        return {};
    const auto script = dir / "read.py";
    // The script prints the type next to many values, so a number stored as text shows up in the
    // comparison. The slice of column B covers rows 2 to 4: address, serial number and test name.
    std::ofstream(script) << R"(import sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
data = wb["Data Record"]
print(data.freeze_panes, data["A1"].font.b, [c.value for c in data[1]])
for row in data.iter_rows(min_row=2):
    c = row[2]
    print(type(row[1].value).__name__, c.is_date, c.value.isoformat(), c.number_format,
          type(row[3].value).__name__)
params = wb["Parameters"]
print(params.freeze_panes, [(type(c.value).__name__, c.value) for c in params["B"][1:4]])
summary = wb["Summary"]
print(summary.freeze_panes, summary["A1"].font.b)
for label, value in summary.iter_rows(min_row=2, values_only=True):
    kind = "none" if value is None else type(value).__name__
    print(label, kind, value.isoformat() if hasattr(value, "isoformat") else value)
)";
    // Error output is included, so a script that fails on the workbook returns its traceback. That
    // is not empty and fails the comparison, where an empty text would only skip the test.
    const std::string command =
        "/usr/bin/python3 '" + script.string() + "' '" + book.string() + "' 2>&1";
    return CommandOutput(command);
}

TEST(ExportWorkbook, ASpreadsheetReaderSeesDatesAndNumbers) {
    test::TzGuard tz("UTC0");
    const RecordedBook book = SoundBook();
    TempFolder folder;
    const auto path = folder.path() / "read.xlsx";
    ASSERT_TRUE(ExportWorkbook(path, book.params, book.rows.table, nullptr, {}, book.extras));
    const std::string out = ReadWithOpenpyxl(path, folder.path());
    if (out.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // Whole numbers come back as int because the cell holds 60 and not 60.0. The mean of 45.3, 60
    // and 50 dB is 55.774 and is stored as 55.77. Durations arrive as timedelta through their
    // number format, and three samples of a minute make 0:03:00.
    const std::string expected =
        "['Data Record', 'Parameters', 'Summary']\n"
        "A2 True ['Record', 'Time', 'Date Time', 'Noise(dB)']\n"
        "str True 2015-03-05T10:20:30 yyyy-mm-dd hh:mm:ss float\n"
        "str True 2015-03-05T10:21:30 yyyy-mm-dd hh:mm:ss int\n"
        "str True 2015-03-05T10:22:30 yyyy-mm-dd hh:mm:ss int\n"
        "A2 [('int', 7), ('str', '0042'), ('str', '1234')]\n"
        "A2 True\n"
        "Samples int 3\n"
        "First Time datetime 2015-03-05T10:20:30\n"
        "Last Time datetime 2015-03-05T10:22:30\n"
        "Duration timedelta 0:03:00\n"
        "LAeq(dB) float 55.77\n"
        "Lmax(dB) int 60\n"
        "Lmin(dB) float 45.3\n"
        "L10(dB) int 60\n"
        "L50(dB) int 50\n"
        "L90(dB) float 45.3\n"
        "Above High Alarm timedelta 0:01:00\n"
        "Below Low Alarm timedelta 0:00:00\n";
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace tessaro
