// Renders the Archive view with a sample archive, and its dialogs, into PNGs:
//
//   archive_view_shots <folder>                                          (offscreen)
//   xvfb-run -a -s '-screen 0 1280x900x24' archive_view_shots <folder> --xcb
//
// archive_view.png (900 x 520), archive_view_small.png (640 x 480), archive_settings.png,
// survey_fields.png, import_summary.png. Run with QT_SCALE_FACTOR=2 to see them at 200 %.
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "../support/printing_prompter.h"
#include "archive/archive_store.h"
#include "archive_view/archive_access.h"
#include "archive_view/archive_settings_dialog.h"
#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "archive_view/folder_import.h"
#include "dialogs/survey_fields_dlg.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "sample_archive.h"

namespace {

using namespace tessaro;

// Fills a throwaway archive, shows the real view and then three dialogs, and writes each window to
// a PNG. No window is run with exec(); between show and grab the event loop turns for a fixed
// time, so that layout, painting and queued work can happen. The survey dialog takes its row from
// the view's model, so the view has to be loaded before it. A picture that cannot be written does
// not stop the later ones but makes the exit code 1; a missing folder argument gives 2.
void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// grab() renders the widget itself, without the window frame and without needing a screen. The
// suffix of `name` selects the image format.
bool Save(QWidget& window, const QDir& out, const char* name) {
    const QString path = out.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "archive_view_shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool xcb = false;
    for (int i = 2; i < argc; ++i)
        xcb |= std::strcmp(argv[i], "--xcb") == 0;
    // QApplication picks its platform while it is constructed, so the variable has to be set
    // before that.
    if (!xcb)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // QApplication takes argc by reference and removes the options it handles itself, so this
    // counts what is left.
    if (argc < 2) {
        std::fprintf(stderr, "usage: archive_view_shots <folder> [--xcb]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;

    // Declared before the access and the view, so it is destroyed after them and their files stay
    // in place while they live.
    QTemporaryDir scratch;
    const std::string url = "sqlite:" + scratch.filePath("archive.sqlite").toStdString();
    tools::FillSampleArchive(
        *archive::OpenArchive(*archive::ParseArchiveUrl(url).url, archive::OpenMode::Create));
    ArchiveAccess access(url, scratch.filePath("queue").toStdString(), "amoreau");
    tools::PrintingPrompter prompter;

    ArchiveView view(access, prompter);
    view.setWindowTitle(QStringLiteral("Archive"));
    view.resize(900, 520);
    view.show();
    Settle(300);
    // Takes the third row, so at least three have to be loaded by now.
    view.SelectIds({view.Model().Rows().at(2).id});
    Settle(100);
    bool ok = Save(view, out, "archive_view.png");
    view.resize(640, 480);
    Settle(200);
    // &= still calls Save after an earlier failure, which && would skip.
    ok &= Save(view, out, "archive_view_small.png");

    // The check is a fixed reply, so the Test button shows a success without contacting an
    // archive.
    ArchiveSettingsDialog settings({}, prompter, nullptr, [](const std::string&) {
        return ArchiveAccess::Check{true, "The archive answers: 8 recordings."};
    });
    settings.show();
    settings.TestButton()->click();
    Settle(200);
    ok &= Save(settings, out, "archive_settings.png");

    CSurveyFieldsDlg survey({view.Model().Rows().at(0)}, prompter);
    survey.show();
    Settle(200);
    ok &= Save(survey, out, "survey_fields.png");

    // The figures are set by hand; no import runs.
    ImportSummary summary;
    summary.folder = "/home/amoreau/Surveys/2025";
    summary.total = 14;
    summary.added = 11;
    summary.overlap = 1;
    summary.present = 2;
    summary.refused = {{"/home/amoreau/Surveys/2025/broken.TRec", "the record file is truncated"}};
    ImportSummaryDialog imported(summary);
    imported.show();
    Settle(200);
    ok &= Save(imported, out, "import_summary.png");
    return ok ? 0 : 1;
}
