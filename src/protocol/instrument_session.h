#pragma once

#include <cstdint>

#include "link/meter_link.h"
#include "protocol/command_workflows.h"
#include "protocol/meter_protocol.h"

namespace tessaro {

class CTestCtrl;
class Clock;
class HidLibrary;
class WorkflowUi;

// One meter session, wired once for every front end: the link over a HID library, the report
// exchanges on the link and the command workflows on both. The library, the clock, the test
// record, DeviceType and the user interface belong to the front end and must outlive it.
class InstrumentSession {
public:
    InstrumentSession(HidLibrary& library, Clock& clock, std::int32_t& deviceType,
                      CTestCtrl& testCtrl, WorkflowUi& ui)
        : link_(library, clock, deviceType),
          protocol_(link_, testCtrl),
          workflows_(link_, protocol_, testCtrl, ui) {}
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    [[nodiscard]] MeterLink& Link() { return link_; }
    [[nodiscard]] const MeterLink& Link() const { return link_; }
    [[nodiscard]] MeterProtocol& Protocol() { return protocol_; }
    [[nodiscard]] CommandWorkflows& Workflows() { return workflows_; }
    [[nodiscard]] const CommandWorkflows& Workflows() const { return workflows_; }

private:
    MeterLink link_;
    MeterProtocol protocol_;
    CommandWorkflows workflows_;
};

}  // namespace tessaro
