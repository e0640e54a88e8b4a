#pragma once

#include <optional>

#include "protocol/command_workflows.h"
#include "ui_base/command_ids.h"

namespace tessaro {

// The workflow command behind a menu or button id (Read/Set Parameters, Set Time, Query Refresh,
// Stop Recording, Data Download), or none for other ids.
[[nodiscard]] std::optional<InstrumentCommand> InstrumentCommandOf(CommandId id);
// Whether `id` talks to the meter (also Connect, Disconnect, the transfer and the switch to the
// simulated meters), so it waits while the link is busy.
[[nodiscard]] bool IsInstrumentCommand(CommandId id);

}  // namespace tessaro
