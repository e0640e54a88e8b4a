/*
 * Opens the meter library the options select, builds an instrument session on it with a clock and
 * the command-line UI, and connects to one attached meter. Commands that query a meter call
 * Connect first; the listing works on the link directly. Failures leave as exceptions: UsageError
 * for a bad choice of options, CommandFailed when no meter can be reached.
 */
#include "cli/meter_session.h"

#include "link/clock.h"
#include "link/hid_library.h"
#include "link/meter_models.h"
#include "model/device_type.h"

namespace tessaro::cli {

namespace {

std::string ListOfMeters(const MeterLink& link) {
    std::string text;
    for (std::size_t i = 0; i < link.DeviceNames().size(); ++i) {
        text += "\n  " + std::to_string(i) + ": " + ProductNameToUtf8(link.DeviceNames()[i]);
    }
    return text;
}

// The meters `options` name, or those the context makes in their place.
MeterSource OpenMeters(const CliContext& context, const GlobalOptions& options) {
    // Tested before either way of opening, so it ends the command even when the context makes the
    // library.
    if (!options.hidEnvironmentError.empty())
        throw UsageError{options.hidEnvironmentError};
    if (!context.makeLibrary)
        return MeterSource::Open(options.source);
    std::string error;
    auto library = context.makeLibrary(options, error);
    if (!library)
        throw CommandFailed{error.empty() ? "Cannot reach the meters." : error};
    return MeterSource(std::move(library));
}

}  // namespace

MeterSession::MeterSession(CliContext& context, const GlobalOptions& options)
    : context_(context),
      options_(options),
      source_(OpenMeters(context, options)),
      ui_(*context.err, context.progress) {
    clock_ = context.clock;
    // A clock from the context is only borrowed; without one the session owns a SystemClock.
    if (clock_ == nullptr) {
        ownedClock_ = std::make_unique<SystemClock>();
        clock_ = ownedClock_.get();
    }
    session_ = std::make_unique<InstrumentSession>(Library(), *clock_, ui_);
    session_->Workflows().KeepDownloadsIn(context.downloadsFile);
}

MeterSession::~MeterSession() {
    // Close the handle before the library goes away.
    if (session_)
        session_->Link().CloseDevice();
}

void MeterSession::Connect() {
    const std::size_t count = session_->Link().DiscoverDevices();
    if (count == 0) {
        // A socket that cannot be opened, is missing or does not answer is not "no meter".
        if (auto fault = source_.TransportFault())
            throw CommandFailed{*fault};
        throw CommandFailed{"Not found a valid device!"};
    }
    // Numbers start at 0: with two meters, 2 is refused. A negative number turns huge in the cast
    // and is refused too.
    if (options_.device && static_cast<std::size_t>(*options_.device) >= count) {
        throw UsageError{"--device " + std::to_string(*options_.device) + " is not attached; " +
                         "the meters are:" + ListOfMeters(session_->Link())};
    }
    if (count > 1 && !options_.device) {
        throw UsageError{"several meters are attached; choose one with --device N:" +
                         ListOfMeters(session_->Link())};
    }
    // Without --device exactly one meter is left here, so 0 names it.
    const int wanted = options_.device.value_or(0);
    const bool connected =
        session_->Link().ConnectDevice([wanted](const std::vector<std::u16string>& names) {
            // Tested again on the list the link passes in, giving -1 rather than an index past its
            // end.
            return wanted < static_cast<int>(names.size()) ? wanted : -1;
        });
    if (!connected)
        throw CommandFailed{"Not found a valid device!"};
}

}  // namespace tessaro::cli
