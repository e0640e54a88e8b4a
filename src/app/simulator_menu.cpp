/*
 * Builds menu items that act on the simulated meters and enables those that fit each meter's
 * plugged state. A single refresh function reads that state and sets the unplug, plug-in and
 * button items; it runs once the menu is filled, after each triggered item and whenever the menu
 * is about to show. The level items steer a meter's reading past an alarm limit or clear the
 * steering, and stay enabled in either state.
 */
#include "app/simulator_menu.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QString>

#include "model/device_type.h"
#include "model/meter_param.h"
#include "sim/sim_hid_transport.h"

namespace tessaro {

namespace {

// A reading just past the meter's own alarm limit (its set parameters), in the unit the status
// carries: tenths of dB, or lux. A step of 1 dB, or a twentieth of the limit in lux.
std::uint32_t BeyondLimit(const sim::SimMeter& meter, bool high) {
    const MeterParam& param = meter.SetParam();
    const bool sound = meter.Config().deviceType != kDeviceTypeLight;
    const std::uint32_t limit = sound ? (high ? param.NoiseAlarmHigh() : param.NoiseAlarmLow())
                                      : (high ? param.LuxAlarmHigh() : param.LuxAlarmLow());
    // A sound limit of 850 (85.0 dB) gives 860 or 840, a light limit of 1000 lux gives 1050 or
    // 950. Below 20 lux the division yields 0, so the step is held at 1 or more to get past the
    // limit.
    const std::uint32_t step = sound ? 10 : std::max<std::uint32_t>(1, limit / 20);
    if (high)
        return limit + step;
    // The values are unsigned, so a limit smaller than the step would wrap to a huge reading; it
    // becomes 0 instead.
    return limit > step ? limit - step : 0;
}

}  // namespace

void FillSimulatorMenu(QMenu& menu, sim::SimHidTransport& simulated) {
    sim::SimHidTransport* meters = &simulated;
    struct MeterActions {
        QPointer<QAction> unplug;
        QPointer<QAction> replug;
        QPointer<QAction> press;
    };
    // Each item copies `refresh` before the list is complete; sharing the vector lets those copies
    // see entries pushed later. An entry's position must equal its meter's index.
    auto all = std::make_shared<std::vector<MeterActions>>();
    auto refresh = [meters, all] {
        for (std::size_t i = 0; i < all->size(); ++i) {
            const bool plugged = meters->IsPlugged(i);
            const MeterActions& actions = (*all)[i];
            if (actions.unplug)
                actions.unplug->setEnabled(plugged);
            if (actions.replug)
                actions.replug->setEnabled(!plugged);
            if (actions.press)
                actions.press->setEnabled(plugged);
        }
    };
    for (std::size_t i = 0; i < meters->MeterCount(); ++i) {
        const sim::SimMeterConfig& config = meters->Meter(i).Config();
        const QString name = QStringLiteral("%1 (%2)").arg(
            QString::fromStdString(config.product), QString::fromStdString(config.serialNumber));
        if (i > 0)
            menu.addSeparator();
        auto add = [&menu, refresh](const QString& text, std::function<void()> act) {
            QAction* action = menu.addAction(text);
            // A menu item is named by its text for screen readers; these carry no mnemonic.
            action->setStatusTip(text);
            // `act` runs first so that `refresh` reads the state it leaves behind.
            QObject::connect(action, &QAction::triggered, action, [act, refresh] {
                act();
                refresh();
            });
            return action;
        };
        MeterActions actions{};
        actions.unplug =
            add(QStringLiteral("Unplug %1").arg(name), [meters, i] { meters->Unplug(i); });
        actions.replug =
            add(QStringLiteral("Plug In %1").arg(name), [meters, i] { meters->Replug(i); });
        actions.press = add(QStringLiteral("Press the Button of %1").arg(name),
                            [meters, i] { meters->Meter(i).PressButton(); });
        // The limit is read when the item is triggered, so alarm settings changed since the menu
        // was filled count.
        add(QStringLiteral("Level Above High Alarm of %1").arg(name),
            [meters, i] { meters->Meter(i).SteerReading(BeyondLimit(meters->Meter(i), true)); });
        add(QStringLiteral("Level Below Low Alarm of %1").arg(name),
            [meters, i] { meters->Meter(i).SteerReading(BeyondLimit(meters->Meter(i), false)); });
        add(QStringLiteral("Level As Measured of %1").arg(name),
            [meters, i] { meters->Meter(i).SteerReading(std::nullopt); });
        all->push_back(actions);
    }
    refresh();
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, refresh);
}

}  // namespace tessaro
