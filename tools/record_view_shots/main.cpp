// record_view_shots: shows the Record view on a stand-in main frame with a recording from a
// simulated meter and saves what it looks like, for the README and for looking at the layout.
//
//   record_view_shots [--light] [--horizontal] [--only list|trend] [--size WxH] [--select N]
//                     [--samples N] [--xzoom CHOICE] [--yzoom CHOICE] [--empty-browse]
//                     [--marks] [--periods] [output.png]
//
// --xzoom and --yzoom choose an entry of the zoom lists by its position (0 first), as the user
// would, before --select double-clicks a row. --empty-browse browses a date range that ends
// before it begins. --marks gives the recording a sidecar (in a temporary folder) with an
// excluded stretch and an event, and puts the trend's cursor on the event. --periods also saves
// the Periods and Days window, as the view's button opens it, beside output.png
// (output-periods.png and output-days.png).
//
// Run it on a real X server (xvfb-run) to see the fonts and styles a desktop gets; without
// one it falls back to the offscreen platform.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "../support/preview_host.h"
#include "chart/trend_wave.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "record_view/data_view.h"
#include "record_view/periods_pane.h"
#include "record_view/record_list_model.h"
#include "report/marks_sidecar.h"
#include "report/record_list.h"
#include "ui_base/app_state.h"

namespace {

// A recording as a download from a simulated meter gives it: `samples` samples, one every
// `intervalSeconds`, the last one taken at about `now`.
tessaro::RecordData SimulatedRecording(std::int32_t deviceType, std::uint16_t samples,
                                       std::uint32_t intervalSeconds, std::time_t now) {
    using namespace tessaro;
    ManualClock clock(now);
    sim::SimMeterConfig config = sim::DefaultMeterConfig(deviceType, 0);
    config.storedSamples = samples;
    config.intervalSeconds = intervalSeconds;
    sim::SimMeter meter(config, clock);
    std::vector<std::uint8_t> buffer(kRecordHeaderSize, 0);
    std::memcpy(&buffer[RecordHeader::kParam], meter.RecordParam().data(), MeterParam::kSize);
    const std::vector<std::uint8_t> bytes = meter.SampleBytes();
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    RecordData record;
    DecodeRecord(record, deviceType, buffer);
    return record;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    bool light = false;
    bool horizontal = false;
    int width = 1200;
    int height = 720;
    int select = -1;
    int samples = 0;
    int xZoom = -1;
    int yZoom = -1;
    bool emptyBrowse = false;
    bool marks = false;
    bool periods = false;
    QString only;
    QString output = QStringLiteral("record_view.png");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--light")) {
            light = true;
        } else if (arg == QLatin1String("--horizontal")) {
            horizontal = true;
        } else if (arg == QLatin1String("--size") && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        } else if (arg == QLatin1String("--only") && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--select") && i + 1 < argc) {
            select = std::atoi(argv[++i]);
        } else if (arg == QLatin1String("--samples") && i + 1 < argc) {
            samples = std::atoi(argv[++i]);
        } else if (arg == QLatin1String("--xzoom") && i + 1 < argc) {
            xZoom = std::atoi(argv[++i]);
        } else if (arg == QLatin1String("--marks")) {
            marks = true;
        } else if (arg == QLatin1String("--periods")) {
            periods = true;
        } else if (arg == QLatin1String("--empty-browse")) {
            emptyBrowse = true;
        } else if (arg == QLatin1String("--yzoom") && i + 1 < argc) {
            yZoom = std::atoi(argv[++i]);
        } else {
            output = arg;
        }
    }

    const std::time_t now = std::time(nullptr);
    tessaro::tools::PreviewHost host(now);
    host.app.TrendPos = horizontal ? 0 : 1;
    host.recording.SetPath(light ? "Office light.TRec" : "Workshop noise.TRec");
    tessaro::CDataView view(host);
    view.resize(width, height);
    view.show();
    QApplication::processEvents();

    // A day of light at one sample a minute; an afternoon of workshop noise.
    const auto count = static_cast<std::uint16_t>(samples > 0 ? samples : light ? 1440 : 600);
    host.Show(view, light ? SimulatedRecording(tessaro::kDeviceTypeLight, count, 60, now)
                          : SimulatedRecording(tessaro::kDeviceTypeSound, count, 30, now));
    // Unchecking the other pane's box, as the user would.
    if (only == QLatin1String("list"))
        view.Form().trendCheck->click();
    if (only == QLatin1String("trend"))
        view.Form().listCheck->click();
    const auto choose = [](QComboBox* list, int choice) {
        if (choice < 0 || choice >= list->count())
            return;
        list->setCurrentIndex(choice);
        Q_EMIT list->activated(choice);
    };
    choose(view.Form().xZoomCombo, xZoom);
    choose(view.Form().yZoomCombo, yZoom);
    if (emptyBrowse) {
        view.Form().rangeRadio->click();
        view.Form().fromDate->setDate(view.Form().toDate->date().addDays(1));
        view.Form().browseButton->click();
    }
    QTemporaryDir markFolder;
    if (marks) {
        const std::vector<std::int64_t> times =
            tessaro::FillRecords(host.recording.Record(), std::nullopt).times;
        const std::size_t n = times.size();
        const auto mark = [&](std::size_t from, std::size_t to, tessaro::MarkKind kind,
                              const char* note) {
            tessaro::SurveyMark m;
            m.from = times[std::min(from, n - 1)];
            m.to = times[std::min(to, n - 1)];
            m.kind = kind;
            m.note = note;
            return m;
        };
        const std::vector<tessaro::SurveyMark> shown{
            mark(n / 4, n / 4 + n / 8, tessaro::MarkKind::Exclude, "rain on the microphone"),
            mark(2 * n / 3, 2 * n / 3 + 2, tessaro::MarkKind::Event, "passing siren")};
        const std::string file =
            markFolder.filePath(light ? "Office light.TRec" : "Workshop noise.TRec").toStdString();
        if (!tessaro::WriteMarksFile(tessaro::MarksSidecarPath(file), shown))
            std::fprintf(stderr, "cannot write the marks\n");
        host.recording.SetPath(file);
        view.ShowRecording();
        view.Chart().SelectPoint(static_cast<int>(2 * n / 3));
        view.Chart().SelectPoint(-1);
        view.Chart().setFocus();
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&view.Chart(), &right);
    }
    if (select >= 0)
        view.OnRecordListDoubleClick(view.RecordModel().index(select, 0));
    QApplication::processEvents();

    if (!view.grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    if (periods) {
        QWidget* const window = view.Periods().window();
        window->show();
        auto* const tabs = window->findChild<QTabWidget*>();
        for (int tab = 0; tabs != nullptr && tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            QString name = output;
            name.replace(QStringLiteral(".png"),
                         tab == 0 ? QStringLiteral("-periods.png") : QStringLiteral("-days.png"));
            if (!window->grab().save(name)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
            std::printf("%s\n", qPrintable(name));
        }
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
