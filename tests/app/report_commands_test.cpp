// File > Print and File > Save Report As from the main window's menu: the Report and Survey
// Fields dialogs, then the print dialog or the PDF.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "app/frame_actions.h"
#include "dialogs/report_template_dlg.h"
#include "dialogs/survey_fields_dlg.h"
#include "frame_fixture.h"
#include "record_view/data_view.h"
#include "ui_support/accessible_tree.h"

namespace tessaro {
namespace {

using test::FrameTest;
using test::OnModal;

// The File menu's item with this text, as the user picks it.
QAction* FileItem(CMainFrame& frame, const QString& text) {
    // The menu bar is walked afresh on each call, so the result shows the menu as it is now. That
    // lets the same lookup prove later that an item has gone.
    for (QAction* top : frame.menuBar()->actions()) {
        // The texts are compared with their mnemonic ampersands, so "&File" matches and "File"
        // would not.
        if (top->text() != QStringLiteral("&File"))
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->text() == text)
                return item;
        }
    }
    // Null means that the File menu holds no such item, which the first test also uses as an
    // expected result.
    return nullptr;
}

class ReportCommandsTest : public FrameTest {
protected:
    void OpenRecording() {
        MakeFrameWithMeterView();
        const QString path = File("site.TRec");
        ASSERT_TRUE(test::WriteRecord(path, kDeviceTypeSound, 120));
        ASSERT_TRUE(frame->Records().Open(path));
        // The recording was opened straight through Records() and not by a command, so the command
        // states are refreshed by hand before a test looks for File items.
        frame->UpdateCommandStates();
    }
};

TEST_F(ReportCommandsTest, SaveReportAsFromTheFileMenuWritesTheSurveyReport) {
    OpenRecording();
    QAction* item = FileItem(*frame, QStringLiteral("Save &Report As..."));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // The answers to both dialogs and to the save prompt are set up before trigger(), because the
    // dialogs open and close inside that call.
    OnModal<CReportTemplateDlg>([](CReportTemplateDlg& d) {
        d.TemplateButton(ReportTemplate::Workplace)->setChecked(true);
        d.accept();
    });
    OnModal<CSurveyFieldsDlg>([](CSurveyFieldsDlg& d) {
        // The field is found by the name a screen reader would hear, so renaming the "Site:" label
        // breaks this step.
        test::SetThroughAccessibility(
            test::Find(&d, QAccessible::EditableText, QStringLiteral("Site:")),
            QStringLiteral("Press shop, line 3"));
        d.accept();
    });
    const QString pdf = File("press.pdf");
    prompter.AnswerSave(pdf);
    item->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_TRUE(prompter.messages.back().text.contains("Successfully Exported."));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess text;
    // The "-" sends the text to standard output, so no second file is needed. The arguments go as
    // a list without a shell, so a path with spaces needs no quoting.
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The site typed into the dialog has to come out in the PDF's text.
    EXPECT_TRUE(out.contains("Press shop, line 3"));
    EXPECT_TRUE(out.contains("LEX,8h"));

    // Away from the Record view the item leaves the File menu, as Print does.
    frame->SendCommand(CommandId::MeterView);
    EXPECT_EQ(FileItem(*frame, QStringLiteral("Save &Report As...")), nullptr);
}

// Print: the print dialog comes after the report's dialogs; its Report tab (the sample table)
// only for the plain report.
TEST_F(ReportCommandsTest, PrintAsksTheTemplateBeforeThePrinter) {
    OpenRecording();
    QAction* print = FileItem(*frame, QStringLiteral("&Print..."));
    ASSERT_NE(print, nullptr);
    // The plain round expects the Report tab and no Survey Fields dialog; the other round expects
    // that dialog and no tab.
    for (const bool plain : {true, false}) {
        bool printerAsked = false;
        bool reportTab = false;
        OnModal<CReportTemplateDlg>([plain](CReportTemplateDlg& d) {
            d.TemplateButton(plain ? ReportTemplate::Plain : ReportTemplate::Environmental)
                ->setChecked(true);
            d.accept();
        });
        if (!plain)
            OnModal<CSurveyFieldsDlg>([](CSurveyFieldsDlg& d) { d.accept(); });
        OnModal<QPrintDialog>([&](QPrintDialog& d) {
            printerAsked = true;
            // Tab widgets are searched at any depth of the dialog. The flag is or-ed, so a tab
            // that comes after Report cannot clear it again.
            for (const QTabWidget* tabs : d.findChildren<QTabWidget*>()) {
                for (int i = 0; i < tabs->count(); ++i)
                    reportTab = reportTab || tabs->tabText(i) == QStringLiteral("Report");
            }
            // Rejecting the dialog keeps the test from printing; the check after the loop wants no
            // message from either cancelled round.
            d.reject();
        });
        print->trigger();
        EXPECT_TRUE(printerAsked) << plain;
        EXPECT_EQ(reportTab, plain);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace tessaro
