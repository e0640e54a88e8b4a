#pragma once

class QMenu;

namespace tessaro {

namespace sim {
class SimHidTransport;
}

// Fills the "Simulator" menu of the simulated meters: unplug, plug in and press the button of
// each. Only what can be done to a meter now is enabled, kept current as the menu opens and after
// each item (automation may trigger them without opening the menu). `meters` must outlive the
// menu.
void FillSimulatorMenu(QMenu& menu, sim::SimHidTransport& meters);

}  // namespace tessaro
