// Save Trend As and Print from the Record view.
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "record_view/data_view_fixture.h"

namespace tessaro::test {
namespace {

// Drives the trend export and the printed report of the Record view and judges them by the files
// and messages they leave. An export test first tells the prompter how to answer, since
// OnSaveTrendAs asks it for a name, then calls the view and takes the messages shown. Files are
// recognised by their leading bytes, read with Head; it returns an empty array when a file cannot
// be opened, so a missing file fails as a plain mismatch.
QByteArray Head(const QString& path, int n) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
}

using DataViewPicturesTest = DataViewFilesTest;

TEST_F(DataViewPicturesTest, SaveTrendAsProposesAPictureOfTheRecordsName) {
    host.prompter.CancelSave();
    view->OnSaveTrendAs();
    ASSERT_EQ(host.prompter.saveRequests.size(), 1u);
    const auto& request = host.prompter.saveRequests[0];
    EXPECT_EQ(request.fileName, QDir(folder.path()).filePath("site.north.png"));
    EXPECT_EQ(request.filters,
              (QStringList{"PNG Picture(*.png)", "SVG Picture(*.svg)", "PDF Document(*.pdf)"}));
    // A cancelled prompt is silent and leaves no file behind, not even an empty one.
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).empty());
}

TEST_F(DataViewPicturesTest, SaveTrendAsWritesTheTypeOfTheNameOrOfTheFilterPicked) {
    const struct {
        const char* answer;
        const char* filter;
        const char* written;
        QByteArray magic;
    } cases[] = {
        {"a.svg", "PNG Picture(*.png)", "a.svg", "<?xml"},
        {"b.PNG", "", "b.PNG", "\x89PNG"},
        {"c", "PDF Document(*.pdf)", "c.pdf", "%PDF"},
        // No type picked: the one shown first, that of the name saved last.
        {"d", "", "d.pdf", "%PDF"},
    };
    // The order of the cases matters, as they share one view: "d" becomes a PDF only because "c"
    // was saved as one just before. In the first case the name's .svg wins over the PNG filter.
    for (const auto& c : cases) {
        host.prompter.AnswerSave(Path(c.answer), QString::fromLatin1(c.filter));
        view->OnSaveTrendAs();
        EXPECT_EQ(Head(Path(c.written), c.magic.size()), c.magic) << c.answer;
        const auto shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u) << c.answer;
        EXPECT_TRUE(shown[0].text.contains("Successfully Exported.")) << c.answer;
    }
}

TEST_F(DataViewPicturesTest, SaveTrendAsIntoAMissingFolderSaysItFailed) {
    host.prompter.AnswerSave(Path("no/such/t.png"));
    view->OnSaveTrendAs();
    const auto shown = TakeShown();
    ASSERT_FALSE(shown.empty());
    // Only the last message has to report the failure; others may come before it.
    EXPECT_TRUE(shown.back().text.contains("Export Failed!"));
}

TEST_F(DataViewPicturesTest, PrintToAPdfFileGivesTheReportOfTheRowsShown) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("report.pdf"));
    ASSERT_TRUE(view->PrintReport(printer, true));
    EXPECT_EQ(Head(Path("report.pdf"), 4), "%PDF");
    // The header check has already run, so a machine without the tool still learns that a PDF was
    // written.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess process;
    // The dash makes pdftotext write to standard output, which is read below.
    process.start("pdftotext", {Path("report.pdf"), "-"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* want :
         {"Record Parameters", "Statistics", "LAeq", "Trend", "Noise(dB)", "Page 1 of 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    }
    // The record list as the view shows it: its last row's time.
    const auto& table = view->RecordModel().Table();
    ASSERT_EQ(table.RowCount(), 20u);
    EXPECT_TRUE(text.contains(QString::fromStdU16String(std::u16string(table.Cell(19, 1)))));
}

}  // namespace
}  // namespace tessaro::test
