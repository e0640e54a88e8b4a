// meter_preview: shows the Meter view around a stand-in main frame with a chosen status, so the
// panel can be looked at without a meter. With --out it saves a PNG of the window and quits;
// with --live the reading moves once a second like a meter on Auto Refresh.
//
//   meter_preview [--sound|--light] [--value N] [--time HH:MM:SS] [--count N] [--fc]
//                 [--slow] [--c] [--under] [--over] [--size WxH] [--panel] [--live]
//                 [--out file.png]
//
// --value is the reading in dB for the sound meter and in lux for the light meter.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QString>
#include <QTimer>

#include "../support/preview_host.h"
#include "meter_view/meter_panel.h"
#include "meter_view/vireo_view.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"

namespace {

using namespace tessaro;

struct Options {
    bool sound = false;
    double value = 0.0;
    bool valueGiven = false;
    int hour = 9, minute = 5, second = 7;
    int count = 1234;
    bool footCandles = false;
    bool slow = false;
    bool cWeighting = false;
    bool under = false;
    bool over = false;
    int width = 1000;
    int height = 560;
    bool panelOnly = false;
    bool live = false;
    QString out;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool hasNext = i + 1 < argc;
        if (arg == "--sound") {
            o.sound = true;
        } else if (arg == "--light") {
            o.sound = false;
        } else if (arg == "--value" && hasNext) {
            o.value = std::atof(argv[++i]);
            o.valueGiven = true;
        } else if (arg == "--time" && hasNext) {
            if (std::sscanf(argv[++i], "%d:%d:%d", &o.hour, &o.minute, &o.second) != 3)
                return false;
        } else if (arg == "--count" && hasNext) {
            o.count = std::atoi(argv[++i]);
        } else if (arg == "--fc") {
            o.footCandles = true;
        } else if (arg == "--slow") {
            o.slow = true;
        } else if (arg == "--c") {
            o.cWeighting = true;
        } else if (arg == "--under") {
            o.under = true;
        } else if (arg == "--over") {
            o.over = true;
        } else if (arg == "--size" && hasNext) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2)
                return false;
        } else if (arg == "--panel") {
            o.panelOnly = true;
        } else if (arg == "--live") {
            o.live = true;
        } else if (arg == "--out" && hasNext) {
            o.out = QString::fromLocal8Bit(argv[++i]);
        } else {
            return false;
        }
    }
    if (!o.valueGiven)
        o.value = o.sound ? 65.5 : 456.0;
    return true;
}

// The status a meter would report for the options; the alarm limits bracket the reading so
// that --under and --over light their captions.
MeterStatus StatusFor(const Options& o, std::uint32_t deviceTime) {
    tools::StatusValues values;
    values.deviceType = o.sound ? kDeviceTypeSound : kDeviceTypeLight;
    values.deviceTime = deviceTime;
    values.recordCount = static_cast<std::uint16_t>(o.count);
    if (o.sound) {
        values.noiseTenths = static_cast<std::uint16_t>(std::lround(o.value * 10));
        values.noiseLowTenths = o.under ? static_cast<std::uint16_t>(values.noiseTenths + 20) : 300;
        values.noiseHighTenths = o.over ? 300 : 1300;
        values.slow = o.slow ? 1 : 0;
        values.cWeighting = o.cWeighting ? 1 : 0;
    } else {
        values.lux = static_cast<std::uint32_t>(std::lround(o.value));
        values.luxLow = o.under ? values.lux + 10 : 0;
        values.luxHigh = o.over ? 1 : 200000;
        values.luxUnit = o.footCandles ? 1 : 0;
    }
    return tools::MakeStatus(values);
}

MeterParam SampleParams(const Options& o, std::uint32_t deviceTime) {
    MeterParam block;
    block.SetAddress(1);
    block.SetSerialNumber(o.sound ? "RXA0004711" : "RXB0002024");
    block.SetTestName(o.sound ? u"Workshop noise" : u"Office desk");
    block.SetTotalRecords(4000);
    block.SetIntervalValue(10);
    block.SetIntervalUnit(0);
    block.SetSettingTime(deviceTime - 3600);
    block.SetStartMode(1);
    block.SetStartTime(deviceTime - 3000);
    block.SetTestRecords(static_cast<std::uint16_t>(o.count));
    if (o.sound) {
        block.SetNoiseAlarmLow(400);
        block.SetNoiseAlarmHigh(850);
    } else {
        block.SetLuxAlarmLow(300);
        block.SetLuxAlarmHigh(1500);
        block.SetLuxUnit(o.footCandles ? 1 : 0);
    }
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: meter_preview [--sound|--light] [--value N] [--time HH:MM:SS] "
                     "[--count N] [--fc] [--slow] [--c] [--under] [--over] [--size WxH] "
                     "[--panel] [--live] [--out file.png]\n");
        return 2;
    }

    tools::PreviewHost host(1700000000);
    host.ConnectMeter(o.sound ? kDeviceTypeSound : kDeviceTypeLight);
    std::uint32_t deviceTime = static_cast<std::uint32_t>(DaysFromCivil(2024, 6, 21) * 86400 +
                                                          o.hour * 3600 + o.minute * 60 + o.second);

    CVireoView view(host);
    view.resize(o.width, o.height);
    const MeterParam params = SampleParams(o, deviceTime);
    view.FillParamList(WorkflowUi::ParamList::SetParam, &params);
    view.FillParamList(WorkflowUi::ParamList::RecordParam, &params);
    host.TakeStatus(StatusFor(o, deviceTime));
    view.show();
    view.UpdataControl();

    if (!o.out.isEmpty()) {
        QApplication::processEvents();
        QWidget* target = o.panelOnly ? static_cast<QWidget*>(&view.Panel()) : &view;
        QImage shot = target->grab().toImage();
        if (o.panelOnly) {
            // The face and its surroundings, not the empty tiles below.
            const int bottom = std::min(shot.height(), CMeterPanel::kBufferTop + 400);
            shot = shot.copy(0, 0, shot.width(), bottom);
        }
        if (!shot.save(o.out)) {
            std::fprintf(stderr, "meter_preview: cannot write %s\n", qPrintable(o.out));
            return 1;
        }
        return 0;
    }

    QTimer tick;
    if (o.live) {
        // One poll a second: the clock moves on and the reading wanders around its value.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++deviceTime;
            Options now = o;
            now.value = o.value * (1.0 + 0.08 * std::sin(deviceTime * 0.7));
            host.TakeStatus(StatusFor(now, deviceTime));
            view.UpdataControl();
        });
        tick.start(1000);
    }
    return QApplication::exec();
}
