// Export and Copy Trend To Clipboard from the Record view.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "record_view/data_view_fixture.h"
#include "record_view/export_name.h"
#include "ui_base/file_names.h"

namespace tessaro::test {
namespace {

// The lines of a UTF-16 text export, after its byte-order mark.
QStringList TextExportLines(const QString& path) {
    // Gives an empty list when the file can't be opened and a single marker line when the
    // byte-order mark is absent, so a caller that checks the number of lines first fails there
    // instead of reading wrong text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The casts matter where char is signed: 0xFF would come out as -1 and never equal the int
    // 0xFF.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        return {QStringLiteral("<no byte-order mark>")};
    }
    // The length counts 16-bit units, not bytes, so what is left after the two-byte mark is
    // halved. With the mark skipped, fromUtf16 takes the units in the host's byte order.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // Text that ends in a line break splits into one empty piece too many: "a\r\nb\r\n" gives "a",
    // "b" and "". Dropping that piece makes the list's size the number of lines.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

class DataViewExportTest : public DataViewFilesTest {
protected:
    // Leaves the recording loaded but shows none of it: the samples are from 1 March 2015 and the
    // fake "now" is 31 March, so a browse of one day finds nothing. A failed ASSERT leaves just
    // this helper, not the test that called it.
    void BrowseNothing() {
        Form().daysRadio->click();
        Form().daysEdit->setText("1");
        Form().browseButton->click();
        ASSERT_EQ(view->Model().RowsShown(), 0);
    }
};

// The record file lies in /somewhere but the proposal is in RecFolder, and just the last extension
// is exchanged: site.north.TRec becomes site.north.xlsx. The request is recorded even though the
// dialog is cancelled.
TEST_F(DataViewExportTest, ProposesTheRecordsNameInTheRecordFolder) {
    host.prompter.CancelSave();
    view->OnExport();
    ASSERT_EQ(host.prompter.saveRequests.size(), 1u);
    const auto& request = host.prompter.saveRequests[0];
    EXPECT_EQ(request.fileName, QDir(folder.path()).filePath("site.north.xlsx"));
    EXPECT_EQ(request.filters,
              (QStringList{"Excel File(*.xlsx)", "Text File(*.txt)", "CSV File(*.csv)"}));
    EXPECT_EQ(request.selectedFilter, "Excel File(*.xlsx)");
    // No default suffix: it would be added whatever type is chosen.
    EXPECT_TRUE(request.defaultSuffix.isEmpty());
    EXPECT_TRUE(TakeShown().empty());  // cancelled: nothing happens
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
}

// A title loses its folder and its last extension, no more: site.north.TRec keeps ".north". Both
// slashes and backslashes end a folder, whatever the platform.
TEST_F(DataViewExportTest, FileTitles) {
    EXPECT_EQ(FileTitle("/a/b/site.north.TRec"), "site.north");
    EXPECT_EQ(FileTitle("C:\\rec\\day one.TRec"), "day one");
    EXPECT_EQ(FileTitle("/a/b/noext"), "noext");
    EXPECT_EQ(FileTitle(""), "");
    EXPECT_EQ(ProposedExportName("/rec", "x.TRec"), "/rec/x.xlsx");
}

TEST_F(DataViewExportTest, AnEmptyBrowseExportsTheParametersAndTheHeader) {
    BrowseNothing();
    const QString path = Path("empty.txt");
    host.prompter.AnswerSave(path);
    view->OnExport();
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "File:" + path + "\nSuccessfully Exported.");
    EXPECT_EQ(shown[0].icon, Prompter::Icon::Information);
    // The parameters take indexes 0 to 12, which puts the column header at 13. No sample row
    // follows, since the browse shows none.
    const QStringList lines = TextExportLines(path);
    ASSERT_EQ(lines.size(), 14);  // thirteen parameter rows and the header
    EXPECT_EQ(lines[0], "Address,0");
    EXPECT_EQ(lines[1], "Serial Number,SN42");
    EXPECT_EQ(lines[13], "\"Record\",\"Time\",\"Noise(dB)\"");

    const QString workbook = Path("empty.xlsx");
    host.prompter.AnswerSave(workbook);
    view->OnExport();
    // TakeShown above emptied the list of messages, so the one counted here belongs to the
    // workbook.
    ASSERT_EQ(TakeShown().size(), 1u);
    EXPECT_TRUE(QFile::exists(workbook));
}

TEST_F(DataViewExportTest, ExportingAgainReplacesTheFile) {
    const QString path = Path("again.txt");
    host.prompter.AnswerSave(path);
    view->OnExport();
    ASSERT_EQ(TextExportLines(path).size(), 14 + 20);
    // The last sample has index 19: its number in the file is 20, its time 19 seconds after
    // 08:00:00, and its value 40 + 19 % 5 = 44.
    EXPECT_EQ(TextExportLines(path).back(), "20,01/03/15 08:00:19,44.0");

    // The second export is deliberately shorter, 14 lines after 34. Sample rows left over from the
    // first would show in the count if the file were not cut.
    BrowseNothing();
    host.prompter.AnswerSave(path);
    view->OnExport();
    // The dialog proposed the last export's name.
    EXPECT_EQ(host.prompter.saveRequests.back().fileName, path);
    EXPECT_EQ(TextExportLines(path).size(), 14);
}

TEST_F(DataViewExportTest, CsvAndWorkbookByExtension) {
    const QString csv = Path("rows.csv");
    host.prompter.AnswerSave("  " + csv + " ");  // blanks around the name are dropped
    view->OnExport();
    EXPECT_EQ(view->ExportPath(), csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The line breaks on both sides pin a whole row, not a piece of a longer one.
    EXPECT_TRUE(text.contains("\r\nSamples,20\r\n"));
    // Unlike the text export, the CSV has a Date Time column with the ISO form beside the
    // displayed time.
    EXPECT_TRUE(text.contains(
        "Record,Time,Date Time,Noise(dB)\r\n1,01/03/15 08:00:00,2015-03-01T08:00:00,40.0\r\n"));

    const QString workbook = Path("rows.xlsx");
    host.prompter.AnswerSave(workbook);
    view->OnExport();
    QFile book(workbook);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_TRUE(book.read(2) == "PK");  // a zip container, not text
}

// Each case gives the name as typed, the type chosen in the dialog, the name expected on disk and
// its first bytes. In site.2024.12.15 the "15" is no known extension, so .csv is added after it
// and does not replace it.
TEST_F(DataViewExportTest, TheChosenTypeDecidesWhenTheNameHasNoKnownExtension) {
    struct {
        const char* typed;
        const char* filter;
        const char* written;
        const char* start;  // the file's first bytes
    } const cases[] = {
        {"report", "Text File(*.txt)", "report.txt", "\xFF\xFE"},
        {"report", "CSV File(*.csv)", "report.csv", "Address,"},
        {"report", "Excel File(*.xlsx)", "report.xlsx", "PK"},
        {"site.2024.12.15", "CSV File(*.csv)", "site.2024.12.15.csv", "Address,"},
        // A known extension wins; a workbook is named for what it is.
        {"table.csv", "Excel File(*.xlsx)", "table.csv", "Address,"},
        {"old.XLS", "Text File(*.txt)", "old.xlsx", "PK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TakeShown();
        host.prompter.AnswerSave(Path(c.typed), c.filter);
        view->OnExport();
        const auto shown = TakeShown();
        // The six written names differ from each other and the folder starts empty, so no question
        // about replacing a file adds a second message.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "File:" + Path(c.written) + "\nSuccessfully Exported.");
        QFile file(Path(c.written));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray start(c.start);
        // Reads just as many bytes as the case names, for example 8 for "Address," and 2 for "PK".
        EXPECT_EQ(file.read(start.size()), start);
        EXPECT_EQ(view->ExportPath(), Path(c.written));
        // The next export offers the type of this one.
        host.prompter.CancelSave();
        view->OnExport();
        EXPECT_EQ(host.prompter.saveRequests.back().fileName, Path(c.written));
        // The expected type comes from the written name, not from the filter chosen: table.csv
        // saved under the Excel filter must make the next dialog offer CSV.
        const QString extension = QFileInfo(c.written).suffix();
        EXPECT_TRUE(
            host.prompter.saveRequests.back().selectedFilter.endsWith("(*." + extension + ")"));
    }
    // The names as typed must not be left behind beside the completed ones.
    EXPECT_FALSE(QFile::exists(Path("report")));
    EXPECT_FALSE(QFile::exists(Path("old.XLS")));
}

// The dialog confirmed "kept", a file that does not exist, so it had no reason to ask about
// kept.txt. Once the extension is added, the view has to ask itself.
TEST_F(DataViewExportTest, ACompletedNameAsksBeforeReplacingAFile) {
    {
        // The inner scope closes the file, which flushes the text to disk before the export looks
        // at it.
        QFile old(Path("kept.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    TakeShown();
    // Makes the prompter decline the question, so the question must be the only message and the
    // old text must survive.
    host.prompter.defaultAnswer = false;
    host.prompter.AnswerSave(Path("kept"), "Text File(*.txt)");
    view->OnExport();
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "File:" + Path("kept.txt") + "\nalready exists.\nDo you want to replace it?");
    QFile file(Path("kept.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier export");

    host.prompter.defaultAnswer = true;
    host.prompter.AnswerSave(Path("kept"), "Text File(*.txt)");
    view->OnExport();
    // The question comes first and the success message last, hence back().
    EXPECT_EQ(TakeShown().back().text, "File:" + Path("kept.txt") + "\nSuccessfully Exported.");
    EXPECT_EQ(TextExportLines(Path("kept.txt")).size(), 14 + 20);
}

// Blanks make the confirmed name differ from the file that is written, so the dialog's own
// question does not cover it. Each round exports twice, first with the question declined and then
// with it accepted.
TEST_F(DataViewExportTest, ANameWithBlanksAroundItAsksBeforeReplacingTheTrimmedOne) {
    const QString kept = Path("keep.txt");
    struct Case {
        QString typed;  // exactly as the dialog confirmed it
        bool asked;
    };
    const Case cases[] = {
        {kept + " ", true},
        {"  " + kept, true},
        {kept + "\t", true},
        {kept, false},  // the dialog asked about this very name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        {
            // Written anew in each round, because the accepted export of the round before replaced
            // the text.
            QFile old(kept);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("earlier export");
        }
        TakeShown();
        host.prompter.defaultAnswer = false;
        host.prompter.AnswerSave(c.typed, "Text File(*.txt)");
        view->OnExport();
        const auto shown = TakeShown();
        ASSERT_FALSE(shown.empty());
        if (c.asked) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text,
                      "File:" + kept + "\nalready exists.\nDo you want to replace it?");
            EXPECT_EQ(shown[0].icon, Prompter::Icon::Question);
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "earlier export");
        } else {
            // No question is asked for the exact name, so the declining default answer has no
            // effect and the export goes through.
            EXPECT_EQ(shown.back().text, "File:" + kept + "\nSuccessfully Exported.");
        }
        // Answered OK, the trimmed name is written.
        host.prompter.defaultAnswer = true;
        host.prompter.AnswerSave(c.typed, "Text File(*.txt)");
        view->OnExport();
        EXPECT_EQ(TakeShown().back().text, "File:" + kept + "\nSuccessfully Exported.");
        EXPECT_EQ(TextExportLines(kept).size(), 14 + 20);
        // The exact name is left out, since there the typed name is the written file itself.
        if (c.typed != kept) {
            EXPECT_FALSE(QFile::exists(c.typed)) << "wrote the untrimmed name";
        }
    }
}

TEST_F(DataViewExportTest, ARecordFileNameThatIsNotUtf8GivesAnExportOfTheSameBytes) {
    // The byte E9 followed by a dot is not valid UTF-8, so an ordinary conversion to text would
    // lose it.
    host.SetRecordFilePath("/somewhere/caf\xE9.TRec");
    Load(TwentySoundSamples());
    host.prompter.CancelSave();
    view->OnExport();
    const QString proposed = host.prompter.saveRequests.back().fileName;
    // Compared as encoded bytes, because the point is that E9 comes back unchanged in the proposed
    // name.
    EXPECT_EQ(EncodeFileName(proposed), EncodeFileName(folder.path()) + "/caf\xE9.xlsx");

    const QString text = DecodeFileName(EncodeFileName(folder.path()) + "/caf\xE9.txt");
    host.prompter.AnswerSave(text);
    view->OnExport();
    const auto shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // The message shows the replacement character where the byte can't be displayed; the path the
    // view keeps still holds the byte, as the last check of this test shows.
    EXPECT_EQ(shown[0].text,
              "File:" + Path(QStringLiteral("caf\uFFFD.txt")) + "\nSuccessfully Exported.");
    // More than two bytes means that something follows the byte-order mark.
    EXPECT_EQ(std::filesystem::file_size(ToFsPath(text)) > 2, true);
    EXPECT_EQ(EncodeFileName(view->ExportPath()), EncodeFileName(text));
}

TEST_F(DataViewExportTest, AFailedExportSaysSo) {
    // Every format says why before it says that it failed.
    for (const char* name : {"missing/folder/out.txt", "missing/folder/out.csv"}) {
        SCOPED_TRACE(name);
        const QString path = Path(name);
        host.prompter.AnswerSave(path);
        view->OnExport();
        const auto shown = TakeShown();
        ASSERT_EQ(shown.size(), 2u);
        // The folder does not exist, so opening the file fails with ENOENT, and the system's text
        // for it is the first message.
        EXPECT_EQ(shown[0].text, QString::fromUtf8(std::strerror(ENOENT)));
        EXPECT_EQ(shown[1].text, "File:" + path + "\nExport Failed!");
        EXPECT_EQ(shown[1].icon, Prompter::Icon::Warning);
    }

    const QString workbook = Path("missing/out.xlsx");
    host.prompter.AnswerSave(workbook);
    view->OnExport();
    const auto again = TakeShown();
    // For the workbook just the last message is pinned; how many come before it, and their
    // wording, is left open.
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back().text, "File:" + workbook + "\nExport Failed!");
}

TEST_F(DataViewExportTest, ANewRecordingProposesAFreshName) {
    const QString path = Path("first.txt");
    host.prompter.AnswerSave(path);
    view->OnExport();
    Load(TwentySoundSamples());
    // Loading forgets the last export even when the samples are the same, so the proposal goes
    // back to the record's name and the xlsx type instead of first.txt.
    EXPECT_TRUE(view->ExportPath().isEmpty());
    host.prompter.CancelSave();
    view->OnExport();
    EXPECT_EQ(host.prompter.saveRequests.back().fileName,
              QDir(folder.path()).filePath("site.north.xlsx"));
}

// Needs no fixture, as nothing is loaded or written. It has a suite name of its own because
// GoogleTest does not let TEST and TEST_F share one.
TEST(DataViewExport, NothingWithoutARecording) {
    test::FakeViewHost empty;
    CDataView view(empty);
    EXPECT_FALSE(view.CanExport());
    view.OnExport();
    // The dialog must not open at all, which is more than a cancelled one: that would leave a
    // request here.
    EXPECT_TRUE(empty.prompter.saveRequests.empty());
}

TEST_F(DataViewExportTest, CopyTrendPutsTheChartOnTheClipboard) {
    // Cleared first, so that a picture left by something else can't pass for the copy.
    QGuiApplication::clipboard()->clear();
    view->OnCopyTrend();
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), Chart().size());
    // The chart's black plot is in the picture.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2).lightness() < 128 ||
                  image.pixelColor(image.width() / 2, image.height() / 3).lightness() < 128,
              true);
}

}  // namespace
}  // namespace tessaro::test
