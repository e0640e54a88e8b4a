#pragma once

#include <cstdint>

#include "link/meter_link.h"
#include "model/device_type.h"
#include "model/test_ctrl.h"
#include "protocol/command_workflows.h"
#include "protocol/meter_protocol.h"
#include "protocol/session_busy.h"

namespace tessaro {

class Clock;
class HidLibrary;
class WorkflowUi;

// One meter session, wired once for every front end: the link over a HID library, the report
// exchanges on the link and the command workflows on both. It owns the session's state: the
// device type (through its link, which learns it from the chosen meter), the test record and
// whether the meter is busy. The library, the clock and the user interface belong to the front
// end and must outlive it.
class InstrumentSession {
public:
    // `deviceType` is the type assumed until a meter is chosen.
    InstrumentSession(HidLibrary& library, Clock& clock, WorkflowUi& ui,
                      std::int32_t deviceType = kDeviceTypeAtStart)
        : link_(library, clock, deviceType),
          protocol_(link_, testCtrl_),
          workflows_(link_, protocol_, testCtrl_, busy_, ui) {}
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    [[nodiscard]] MeterLink& Link() { return link_; }
    [[nodiscard]] const MeterLink& Link() const { return link_; }
    [[nodiscard]] MeterProtocol& Protocol() { return protocol_; }
    [[nodiscard]] CommandWorkflows& Workflows() { return workflows_; }
    [[nodiscard]] const CommandWorkflows& Workflows() const { return workflows_; }

    // The chosen meter's type (the assumed one before a meter was chosen).
    [[nodiscard]] std::int32_t DeviceType() const { return link_.DeviceType(); }
    // The test record: both parameter sets and the last status.
    [[nodiscard]] CTestCtrl& TestCtrl() { return testCtrl_; }
    [[nodiscard]] const CTestCtrl& TestCtrl() const { return testCtrl_; }
    [[nodiscard]] SessionBusy& Busy() { return busy_; }
    [[nodiscard]] const SessionBusy& Busy() const { return busy_; }

private:
    CTestCtrl testCtrl_;
    SessionBusy busy_;
    MeterLink link_;
    MeterProtocol protocol_;
    CommandWorkflows workflows_;
};

}  // namespace tessaro
