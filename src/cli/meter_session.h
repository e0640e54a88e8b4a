#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/cli_app.h"
#include "cli/cli_ui.h"
#include "link/meter_link.h"
#include "meters/meter_source.h"
#include "model/test_ctrl.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"

namespace tessaro::cli {

// One meter connected for one command: the library and the session (the link, the test record,
// the exchanges and the workflows), wired as the main window wires them.
class MeterSession {
public:
    MeterSession(CliContext& context, const GlobalOptions& options);
    ~MeterSession();
    MeterSession(const MeterSession&) = delete;
    MeterSession& operator=(const MeterSession&) = delete;

    // Selects the meter (by --device when several are admitted). Throws UsageError when the
    // choice is ambiguous or out of range, CommandFailed when there is no meter.
    void Connect();

    [[nodiscard]] HidLibrary& Library() { return source_.Library(); }
    [[nodiscard]] MeterLink& Link() { return session_->Link(); }
    [[nodiscard]] MeterProtocol& Protocol() { return session_->Protocol(); }
    [[nodiscard]] CommandWorkflows& Workflows() { return session_->Workflows(); }
    [[nodiscard]] CTestCtrl& TestCtrl() { return session_->TestCtrl(); }
    [[nodiscard]] CliUi& Ui() { return ui_; }
    [[nodiscard]] Clock& GetClock() { return *clock_; }
    [[nodiscard]] std::int32_t DeviceType() const { return session_->DeviceType(); }

    // Why the meters could not be asked at all (the socket transport unreachable, its server
    // gone or not answering), or nothing when the transport answered, with or without meters.
    [[nodiscard]] std::optional<std::string> TransportFault() const {
        return source_.TransportFault();
    }

private:
    CliContext& context_;
    const GlobalOptions& options_;
    std::unique_ptr<Clock> ownedClock_;
    Clock* clock_ = nullptr;
    MeterSource source_;
    CliUi ui_;
    std::unique_ptr<InstrumentSession> session_;
};

}  // namespace tessaro::cli
