// Shows the Set Parameters dialog of both meters and the download progress window part-way
// through a download, and saves each as a PNG into the folder given:
//
//   xvfb-run -a -s '-screen 0 1280x900x24' dialog_screens docs/screenshots
//
// set_params_sound.png, set_params_light.png, download_progress.png and desktop.png (the whole
// screen with the progress window over its owner); survey_fields.png and report_template.png,
// each also as *_screen.png, the whole screen with the dialog where the window manager put it.

#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include "../support/printing_prompter.h"
#include "dialogs/dlg_wait_info.h"
#include "dialogs/report_template_dlg.h"
#include "dialogs/set_param_dlg.h"
#include "dialogs/survey_fields_dlg.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "widgets/prompter.h"

namespace {

using namespace tessaro;

void Settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool Save(QWidget& window, const QDir& folder, const char* name) {
    Settle();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "dialog_screens: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A parameter set as a meter in use holds it.
MeterParam WrittenBlock(std::int32_t deviceType) {
    MeterParam block;
    block.SetAddress(3);
    block.SetSerialNumber("TS21A04417");
    block.SetTestName(u"Warehouse aisle 4");
    block.SetTotalRecords(2000);
    block.SetIntervalValue(30);
    block.SetIntervalUnit(0);
    block.SetWorkLed(5);
    if (deviceType == kDeviceTypeSound) {
        block.SetNoiseAlarmLow(450);
        block.SetNoiseAlarmHigh(850);
        block.SetSampleLevel(1);
    } else {
        block.SetLuxAlarmLow(300);
        block.SetLuxAlarmHigh(1500);
    }
    block.SetSettingTime(1700000000);
    block.SetStartMode(1);
    return block;
}

bool ShowSetParams(std::int32_t deviceType, const QDir& folder, const char* name) {
    // What the windows would show in a message box is printed instead of waiting for an answer.
    tools::PrintingPrompter prompter(stderr);
    CSetParamDlg dialog(deviceType, 0, prompter);
    dialog.block = WrittenBlock(deviceType);
    dialog.SetClock([] { return std::time_t{1717243865}; });
    dialog.show();
    dialog.TickClock();
    return Save(dialog, folder, name);
}

bool ShowProgress(const QDir& folder) {
    QLabel owner(QStringLiteral("Tessaro Communication Tool"));
    owner.setAlignment(Qt::AlignCenter);
    owner.resize(640, 420);
    owner.move(80, 60);
    owner.show();
    Settle();
    CDlgWaitInfo progress(&owner);
    progress.CenterOver(&owner);
    progress.lineCount = 2;
    progress.lines[0] = QStringLiteral("Downloading, please wait...");
    progress.lines[1].clear();
    progress.Begin(2000);
    progress.show();
    // A download part-way, painted the way the transfer loop paints it.
    for (int done = 20; done <= 1240; done += 20)
        progress.Step(QStringLiteral("%1%(%2/%3)").arg(done * 100 / 2000).arg(done).arg(2000),
                      done + 20);
    bool saved = Save(progress, folder, "download_progress.png");
    // The whole screen too, to see the window over its owner as a user does.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        saved = screen->grabWindow(0).save(folder.filePath(QStringLiteral("desktop.png")), "PNG") &&
                saved;
    }
    progress.closing = 1;
    progress.OnTimer();
    return saved;
}

bool SaveWithScreen(QWidget& window, const QDir& folder, const char* name) {
    bool saved = Save(window, folder, name);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QString screenName = QString::fromLatin1(name);
        screenName.replace(QStringLiteral(".png"), QStringLiteral("_screen.png"));
        saved = screen->grabWindow(0).save(folder.filePath(screenName), "PNG") && saved;
    }
    return saved;
}

bool ShowSurveyFields(const QDir& folder) {
    tools::PrintingPrompter prompter(stderr);
    SurveyForm form;
    form.title = "Warehouse aisle 4";
    form.site = "Harbour Road depot, loading bay 2, north fence";
    form.position = "1.5 m above ground, 3 m from the fence";
    form.operatorName = "A. Tester";
    form.weather = "dry, wind 2 m/s from the west";
    form.note =
        "Forklift traffic from 06:00. A delivery lorry idled at the gate from 10:12 to "
        "10:40; that time is marked as an event.";
    form.calBefore = "94.0";
    form.calAfter = "95.2";
    form.exposure = "7,5h";
    CSurveyFieldsDlg dialog(form, true, prompter);
    dialog.show();
    bool saved = SaveWithScreen(dialog, folder, "survey_fields.png");
    // A recording from the archive: its survey fields shown only.
    CSurveyFieldsDlg archived(form, true, prompter);
    archived.KeepSurveyFields(
        QStringLiteral("The survey fields of archive:12 are kept in the "
                       "archive; change them in the Archive view."));
    archived.show();
    return SaveWithScreen(archived, folder, "survey_fields_archived.png") && saved;
}

bool ShowReportTemplate(const QDir& folder) {
    CReportTemplateDlg dialog(ReportChoice{}, true, true);
    dialog.show();
    return SaveWithScreen(dialog, folder, "report_template.png");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog_screens <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "dialog_screens: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = ShowSetParams(kDeviceTypeSound, folder, "set_params_sound.png");
    ok = ShowSetParams(kDeviceTypeLight, folder, "set_params_light.png") && ok;
    ok = ShowProgress(folder) && ok;
    ok = ShowSurveyFields(folder) && ok;
    ok = ShowReportTemplate(folder) && ok;
    return ok ? 0 : 1;
}
