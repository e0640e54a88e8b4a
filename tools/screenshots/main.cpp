// Renders the main window into PNGs for the README, with simulated meters:
//
//   screenshots docs/screenshots                                  (offscreen)
//   xvfb-run -a -s '-screen 0 1280x900x24' screenshots docs/screenshots --xcb [--all]
//
// main_window_meter.png: the Meter tab after Connect; main_window_record.png: the Record tab
// with a recording the simulated light meter holds; main_window_archive.png: the Archive tab
// over a sample archive. Under a real X server also
// main_window_menu_communication.png, the window with that menu open; with --all every menu
// (main_window_menu_<menu>.png), the nine looks (main_window_look_<id>.png) and the About box
// (about.png), for checking them by eye.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "../archive_view_shots/sample_archive.h"
#include "../support/printing_prompter.h"
#include "app/about_dlg.h"
#include "app/archive_tab.h"
#include "app/main_frame.h"
#include "app/recent_file_list.h"
#include "app/record_files.h"
#include "archive/archive_url.h"
#include "archive_view/archive_actions.h"
#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "link/clock.h"
#include "model/device_type.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "sim/sim_hid_library.h"
#include "ui_base/app_state.h"
#include "widgets/prompter.h"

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
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A record file made of what a simulated light meter has stored, as a download would save it.
bool WriteSampleRecord(const QString& path) {
    SystemClock clock;
    sim::SimulatedMetersOptions options;
    options.storedSamples = 1440;
    options.intervalSeconds = 60;
    auto meters = sim::MakeSimulatedMeters(sim::SimMeterSet::Light, options, &clock);
    sim::SimMeter& meter = meters->Meter(0);
    const std::vector<std::uint8_t> samples = meter.SampleBytes();
    std::vector<std::uint8_t> buffer(kRecordHeaderSize + samples.size(), 0);
    RecordHeader header;
    header.SetDownloadTime(static_cast<std::uint32_t>(clock.Now()));
    header.SetParam(meter.RecordParam());
    std::copy(header.bytes.begin(), header.bytes.end(), buffer.begin());
    std::copy(samples.begin(), samples.end(), buffer.begin() + kRecordHeaderSize);
    return WriteRecordFile(kDeviceTypeLight, buffer, QFile::encodeName(path).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    bool xcb = false;
    bool all = false;
    for (int i = 2; i < argc; ++i) {
        xcb |= std::strcmp(argv[i], "--xcb") == 0;
        all |= std::strcmp(argv[i], "--all") == 0;
    }
    if (!xcb)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots <folder> [--xcb]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "screenshots: cannot make %s\n", argv[1]);
        return 1;
    }

    // Private settings and files: the pictures never depend on the user's own.
    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    // The default archive too: a season of surveys of its own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));
    tools::FillSampleArchive(
        *archive::OpenArchive(archive::DefaultArchiveUrl(), archive::OpenMode::Create));
    AppState app;
    app.AppFolder = scratch.path().toStdString();
    app.RecFolder = scratch.filePath(QStringLiteral("REC")).toStdString();
    QDir(scratch.path()).mkdir(QStringLiteral("REC"));
    RecentFileList recent;
    // What a message box would say is printed instead of waiting for an answer.
    tools::PrintingPrompter prompter(stdout);
    SystemClock clock;
    auto frame = std::make_unique<CMainFrame>(
        app, recent, prompter, sim::MakeSimulatedMeters(sim::SimMeterSet::Light, {}, &clock), clock,
        CMainFrame::Options::Simulated());
    frame->resize(1000, 700);
    frame->show();
    frame->SendCommand(CommandId::MeterView);
    frame->SendCommand(CommandId::Connect);
    Settle(1500);  // a poll or two of Auto Refresh
    bool ok = Save(*frame, out, "main_window_meter.png");

    const QString record = QDir(QString::fromStdString(app.RecFolder)).filePath("office.TRec");
    if (!WriteSampleRecord(record) || !frame->Records().Open(record)) {
        std::fprintf(stderr, "screenshots: cannot make the sample recording\n");
        return 1;
    }
    Settle(300);
    ok &= Save(*frame, out, "main_window_record.png");
    frame->SendCommand(CommandId::ArchiveView);
    Settle(300);
    ArchiveView& archived = frame->Archive().Actions().View();
    archived.SelectIds({archived.Model().Rows().at(2).id});
    Settle(100);
    ok &= Save(*frame, out, "main_window_archive.png");
    frame->SendCommand(CommandId::MeterView);
    Settle(300);
    if (all) {
        for (int look = 210; look <= 218; ++look) {
            frame->SendCommand(static_cast<CommandId>(look));
            Settle(150);
            ok &=
                Save(*frame, out, qPrintable(QStringLiteral("main_window_look_%1.png").arg(look)));
        }
        frame->SendCommand(CommandId::LookOffice2007Blue);
        CAboutDlg about(frame.get());
        about.show();
        Settle(200);
        ok &= Save(about, out, "about.png");
    }
    if (xcb) {
        // Menus are windows of their own: grab the screen while each is open.
        for (QAction* top : frame->menuBar()->actions()) {
            if (!top->isVisible() || top->menu() == nullptr)
                continue;
            if (!all && top->text() != QStringLiteral("&Communication"))
                continue;
            frame->menuBar()->setActiveAction(top);
            Settle(400);
            QString name = top->text().remove('&').toLower();
            const QString path = out.filePath(QStringLiteral("main_window_menu_%1.png").arg(name));
            const QRect area = frame->frameGeometry();
            ok &= QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .save(path);
            std::printf("%s\n", qPrintable(path));
            top->menu()->hide();
            Settle(200);
        }
    }
    return ok ? 0 : 1;
}
