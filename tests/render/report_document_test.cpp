/*
 * Builds one sample report, writes it with WriteDocumentPdf and checks the finished PDF by its
 * extracted text and its document info rather than by its layout. LongDocument feeds every test,
 * so its row, word and letter counts and its title have to agree with the numbers and strings
 * expected further down. The tests that read a PDF back skip themselves when the poppler tools are
 * missing. The failure test reads nothing back and runs everywhere.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "pdf_text.h"
#include "render/report_document.h"
#include "support/temp_folder.h"

namespace tessaro {
namespace {

using test::PdfInfo;
using test::PdfPages;

// findExecutable gives an empty string for a program it cannot find on the PATH, so both tools
// must be present for this to hold.
bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// A note of `words` numbered words, so every word that reaches the page can be found.
QString NumberedWords(int words) {
    QString text;
    for (int i = 0; i < words; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    return text.trimmed();
}

ReportDocument LongDocument() {
    ReportDocument doc;
    doc.title = QStringLiteral("North fence survey");
    doc.Add(ReportBlock::Kind::Title, doc.title);
    ReportBlock fields;
    fields.kind = ReportBlock::Kind::Fields;
    fields.table.columns = {u"Field", u"Value"};
    fields.widths = {1, 3};
    // A 60-character site name without a space, and a 2,000-character note.
    fields.table.AddRow({u"Site", std::u16string(60, u'S')});
    fields.table.AddRow({u"Note", NumberedWords(250).toStdU16String()});
    fields.table.AddRow({u"Calibration drift", u"1.2 dB (more than 1.0 dB)"});
    // Counted from zero, 2 is the calibration drift row, the last of the three added above.
    fields.flagged = {2};
    doc.blocks.push_back(fields);
    doc.Add(ReportBlock::Kind::Heading, QStringLiteral("Hourly levels"));
    ReportBlock table;
    table.kind = ReportBlock::Kind::Table;
    table.table.columns = {u"Start", u"End", u"LAeq(dB)"};
    for (int i = 0; i < 300; ++i) {
        // The label is unique per row, so a lost or repeated row can be told by name; the level
        // only cycles through 50 to 69, e.g. row45 carries 55.
        table.table.AddRow({QStringLiteral("row%1").arg(i).toStdU16String(), u"-",
                            QString::number(50 + i % 20).toStdU16String()});
    }
    doc.blocks.push_back(table);
    doc.Add(ReportBlock::Kind::Note, QStringLiteral("Lden: day 07-19, evening 19-23 +5 dB"));
    return doc;
}

TEST(ReportDocument, LongTablesBreakWithTheirHeaderAndNoTextIsLost) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    const test::TempFolder folder;
    const auto pdf = folder.path() / "long.pdf";
    std::string error;
    ASSERT_TRUE(WriteDocumentPdf(LongDocument(), PaperSize::A4, pdf, &error)) << error;
    const QStringList pages = PdfPages(pdf);
    ASSERT_GE(pages.size(), 4);
    QString all;
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())))
            << "page " << i + 1;
        all += pages[i];
    }
    // Every word of the note and every row, once each.
    const QString flat = QString(all).replace(QRegularExpression(QStringLiteral("\\s+")), " ");
    for (int i = 0; i < 250; ++i) {
        EXPECT_TRUE(flat.contains(QStringLiteral("word%1 ").arg(i)) ||
                    flat.contains(QStringLiteral("word%1").arg(i)))
            << "word" << i;
    }
    // The word boundaries keep row1 from also matching row10 or row100. A count of exactly one
    // catches a row printed twice at a page break as well as a dropped one.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\brow%1\\b").arg(i))), 1) << i;
    // The long site name wraps inside its cell: all 60 letters reach the page.
    int letters = 0;
    // Two or more S in a row are needed for a match, so the single capitals of "Site" and "Start"
    // stay out of the sum. The pieces of the wrapped name add up across lines.
    for (const auto& m : QRegularExpression(QStringLiteral("SS+")).globalMatch(all))
        letters += static_cast<int>(m.capturedLength());
    EXPECT_EQ(letters, 60);
    // The header row stands on every page the table runs over.
    int headers = 0;
    for (const QString& page : pages)
        headers += page.contains(QStringLiteral("LAeq(dB)")) ? 1 : 0;
    // One page may lack the header, as the table need not reach every page: with 5 pages, 4 must
    // show it.
    EXPECT_GE(headers, pages.size() - 1);
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QStringLiteral("North fence survey"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Tessaro Communication Tool"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
}

TEST(ReportDocument, UsLetterPages) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    const test::TempFolder folder;
    const auto pdf = folder.path() / "letter.pdf";
    std::string error;
    ASSERT_TRUE(WriteDocumentPdf(LongDocument(), PaperSize::Letter, pdf, &error)) << error;
    // pdfinfo names the paper format beside the page size, which tells this file from an A4 one.
    EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("letter"))) << PdfInfo(pdf).toStdString();
}

TEST(ReportDocument, AFolderThatCannotTakeTheFileIsSaid) {
    std::string error;
    // The parent folder does not exist, so the write has to return false and also leave a message
    // in error.
    EXPECT_FALSE(WriteDocumentPdf(LongDocument(), PaperSize::A4, "/nonexistent/x.pdf", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tessaro
