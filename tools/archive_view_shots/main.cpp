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

#include "archive/archive_store.h"
#include "archive_view/archive_access.h"
#include "archive_view/archive_settings_dialog.h"
#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "archive_view/folder_import.h"
#include "archive_view/survey_fields_dialog.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "support/archive_files.h"
#include "ui_support/scripted_prompter.h"

namespace {

using namespace tessaro;

void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Save(QWidget& window, const QDir& out, const char* name) {
    const QString path = out.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "archive_view_shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

std::uint32_t At(int month, int day, int hour) {
    return static_cast<std::uint32_t>(CivilSeconds(CivilTime{2026, month, day, hour, 0, 0}));
}

// A season of surveys: sound and light, several sites, one overlapping download.
void FillArchive(archive::ArchiveStore& store) {
    struct Sample {
        std::int32_t type;
        std::uint16_t count;
        std::uint32_t start;
        const char* serial;
        int base;
        const char16_t* name;
        const char* site;
        const char* position;
        const char* operatorName;
    };
    const Sample samples[] = {
        {kDeviceTypeSound, 3600, At(4, 14, 22), "SL-20417", 520, u"Night survey", "Harbour Quay 4",
         "P1 fence", "A. Moreau"},
        {kDeviceTypeSound, 3600, At(4, 15, 22), "SL-20417", 540, u"Night survey", "Harbour Quay 4",
         "P2 gate", "A. Moreau"},
        {kDeviceTypeLight, 1440, At(4, 20, 8), "LX-3301", 450, u"Office east", "Civic Centre",
         "Desk 12", "J. Berg"},
        {kDeviceTypeLight, 1440, At(4, 21, 8), "LX-3301", 300, u"Corridor", "Civic Centre",
         "Level 2", "J. Berg"},
        {kDeviceTypeSound, 7200, At(5, 2, 7), "SL-20418", 610, u"School run", "Elm Road School",
         "Gate", "K. Osei"},
        {kDeviceTypeSound, 900, At(5, 6, 13), "SL-20418", 700, u"Plant room", "Depot North",
         "Fan 3", "K. Osei"},
        {kDeviceTypeLight, 600, At(5, 9, 19), "LX-3302", 80, u"Car park", "Depot North", "Bay C",
         "J. Berg"},
    };
    for (const Sample& s : samples) {
        archive::SurveyFields survey;
        survey.site = s.site;
        survey.position = s.position;
        survey.operatorName = s.operatorName;
        if (s.type == kDeviceTypeSound) {
            survey.calBefore = 94.0;
            survey.calAfter = 93.9;
        }
        (void)store.Add(test::RecordFileBytes(s.type, s.count, s.start, s.serial, s.base, s.name),
                        survey, "amoreau");
    }
    // The second night downloaded again after more samples: an overlapping download.
    (void)store.Add(test::RecordFileBytes(kDeviceTypeSound, 3700, At(4, 15, 22), "SL-20417", 540,
                                          u"Night survey"),
                    {}, "amoreau");
}

}  // namespace

int main(int argc, char** argv) {
    bool xcb = false;
    for (int i = 2; i < argc; ++i)
        xcb |= std::strcmp(argv[i], "--xcb") == 0;
    if (!xcb)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: archive_view_shots <folder> [--xcb]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;

    QTemporaryDir scratch;
    const std::string url = "sqlite:" + scratch.filePath("archive.sqlite").toStdString();
    FillArchive(
        *archive::OpenArchive(*archive::ParseArchiveUrl(url).url, archive::OpenMode::Create));
    ArchiveAccess access(url, scratch.filePath("queue").toStdString(), "amoreau");
    test::ScriptedPrompter prompter;

    ArchiveView view(access, prompter);
    view.setWindowTitle(QStringLiteral("Archive"));
    view.resize(900, 520);
    view.show();
    Settle(300);
    view.SelectIds({view.Model().Rows().at(2).id});
    Settle(100);
    bool ok = Save(view, out, "archive_view.png");
    view.resize(640, 480);
    Settle(200);
    ok &= Save(view, out, "archive_view_small.png");

    ArchiveSettingsDialog settings({}, prompter, nullptr, [](const std::string&) {
        return ArchiveAccess::Check{true, "The archive answers: 8 recordings."};
    });
    settings.show();
    settings.TestButton()->click();
    Settle(200);
    ok &= Save(settings, out, "archive_settings.png");

    SurveyFieldsDialog survey({view.Model().Rows().at(0)}, prompter);
    survey.show();
    Settle(200);
    ok &= Save(survey, out, "survey_fields.png");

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
