#pragma once

#include <memory>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "chart/trend_wave.h"
#include "record_view/data_view.h"
#include "record_view/fake_view_host.h"
#include "record_view/record_list_model.h"
#include "support/sim_recording.h"
#include "support/tz_guard.h"

namespace tessaro::test {

// 31 March 2015 10:20:30 UTC, the tests' "now".
inline constexpr std::time_t kNow = 1427797230;

// One Record view on a fake main frame, shown offscreen at a size where every pane fits.
class DataViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<CDataView>(host);
        view->resize(1100, 640);
        view->show();
        QCoreApplication::processEvents();
    }

    void Load(RecordData data) { host.Show(*view, std::move(data)); }

    // Twenty sound samples, one a second, from 1 March 2015 08:00:00.
    static RecordData TwentySoundSamples() {
        std::vector<float> values;
        for (int i = 0; i < 20; ++i)
            values.push_back(40.0f + static_cast<float>(i % 5));
        return ExactRecording(kDeviceTypeSound, values, Device(2015, 3, 1, 8, 0, 0));
    }

    [[nodiscard]] const DataViewForm& Form() const { return view->Form(); }
    [[nodiscard]] CTrendWave& Chart() const { return view->Chart(); }
    [[nodiscard]] int Rows() const { return view->RecordModel().rowCount(); }
    [[nodiscard]] QString Cell(int row, int column) const {
        const auto& model = view->RecordModel();
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }
    [[nodiscard]] QStringList Titles() const {
        QStringList titles;
        const auto& model = view->RecordModel();
        for (int i = 0; i < model.columnCount(); ++i)
            titles << model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        return titles;
    }

    // The chart's settings, read back through the setters that return the previous value.
    [[nodiscard]] float ChartXTickStep() const {
        const float previous = Chart().SetXTickStep(1);
        Chart().SetXTickStep(previous);
        return previous;
    }
    [[nodiscard]] float ChartCurveTickStep(int curve) const {
        const float previous = Chart().SetCurveTickStep(curve, 1);
        Chart().SetCurveTickStep(curve, previous);
        return previous;
    }
    [[nodiscard]] float ChartSharedTickStep() const {
        const float previous = Chart().SetYTickStep(1);
        Chart().SetYTickStep(previous);
        return previous;
    }
    [[nodiscard]] int ChartMarkerRadius() const {
        const int previous = Chart().SetMarkerRadius(0);
        Chart().SetMarkerRadius(previous);
        return previous;
    }
    [[nodiscard]] bool ChartSeparatePanes() const {
        const bool previous = Chart().SetSeparatePanes(false);
        Chart().SetSeparatePanes(previous);
        return previous;
    }
    [[nodiscard]] bool ChartCurveVisible(int curve) const {
        const bool previous = Chart().SetCurveVisible(curve, true);
        Chart().SetCurveVisible(curve, previous);
        return previous;
    }
    [[nodiscard]] int ChartMarkedPoint() const {
        const int previous = Chart().SelectPoint(-1);
        if (previous >= 0)
            Chart().SelectPoint(previous);
        return previous;
    }

    // A double click in the middle of the chart, as the mouse makes it.
    void DoubleClickChart() const {
        const QPointF at(Chart().width() / 2.0, Chart().height() / 2.0);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, Chart().mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Chart(), &event);
    }

    // Messages shown since the last call.
    std::vector<ScriptedPrompter::Shown> TakeShown() {
        auto shown = std::move(host.prompter.messages);
        host.prompter.messages.clear();
        return shown;
    }

    TzGuard tz{"UTC"};
    FakeViewHost host{kNow};
    std::unique_ptr<CDataView> view;
};

// The twenty sound samples as if opened from site.north.TRec, with a fresh temporary folder as
// the record folder, for the commands that write files.
class DataViewFilesTest : public DataViewTest {
protected:
    void SetUp() override {
        DataViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        host.app.RecFolder = folder.path().toStdString();
        host.SetRecordFilePath("/somewhere/site.north.TRec");
        Load(TwentySoundSamples());
    }

    [[nodiscard]] QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

}  // namespace tessaro::test
