#include "cli/meter_session.h"

#include "link/clock.h"
#include "link/hid_library.h"
#include "link/meter_models.h"
#include "link/socket_hid_transport.h"
#include "model/device_type.h"

namespace tessaro::cli {

namespace {

std::string ListOfMeters(const MeterLink& link) {
    std::string text;
    for (std::size_t i = 0; i < link.DeviceNames.size(); ++i) {
        text += "\n  " + std::to_string(i) + ": " + ProductNameToUtf8(link.DeviceNames[i]);
    }
    return text;
}

}  // namespace

MeterSession::MeterSession(CliContext& context, const GlobalOptions& options)
    : context_(context),
      options_(options),
      deviceType_(kDeviceTypeAtStart),
      ui_(*context.err, context.progress) {
    if (!options.hidEnvironmentError.empty())
        throw UsageError{options.hidEnvironmentError};
    clock_ = context.clock;
    if (clock_ == nullptr) {
        ownedClock_ = std::make_unique<SystemClock>();
        clock_ = ownedClock_.get();
    }
    std::string error;
    library_ = context.makeLibrary ? context.makeLibrary(options, error)
                                   : MakeDefaultLibrary(options, error);
    if (!library_)
        throw CommandFailed{error.empty() ? "Cannot reach the meters." : error};
    session_ = std::make_unique<InstrumentSession>(*library_, *clock_, deviceType_, testCtrl_, ui_);
}

MeterSession::~MeterSession() {
    // Close the handle before the library goes away.
    if (session_)
        session_->Link().CloseDevice();
}

void MeterSession::Connect() {
    session_->Link().DiscoverDevices();
    const std::size_t count = session_->Link().DeviceNames.size();
    if (count == 0)
        throw CommandFailed{"Not found a valid device!"};
    if (options_.device && static_cast<std::size_t>(*options_.device) >= count) {
        throw UsageError{"--device " + std::to_string(*options_.device) + " is not attached; " +
                         "the meters are:" + ListOfMeters(session_->Link())};
    }
    if (count > 1 && !options_.device) {
        throw UsageError{"several meters are attached; choose one with --device N:" +
                         ListOfMeters(session_->Link())};
    }
    const int wanted = options_.device.value_or(0);
    const int ok =
        session_->Link().ConnectDevice([wanted](const std::vector<std::u16string>& names) {
            return wanted < static_cast<int>(names.size()) ? wanted : -1;
        });
    if (ok != 1)
        throw CommandFailed{"Not found a valid device!"};
}

std::optional<std::string> MeterSession::TransportFault() const {
    // Only the socket transport can be unreachable while the program runs; hidapi answers, even
    // when no meter is attached.
    const auto* socket = dynamic_cast<const SocketHidTransport*>(&library_->Transport());
    if (socket == nullptr || socket->IsConnected())
        return std::nullopt;
    return "Cannot reach the meters at unix:" + options_.socketPath + ": " +
           (socket->LastError().empty() ? std::string("no connection") : socket->LastError());
}

}  // namespace tessaro::cli
