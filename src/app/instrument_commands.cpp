/*
 * Two stateless switches classify command ids for InstrumentController: CanRun uses the first to
 * reach the workflows' rule, Handle and IsEnabled use the second to hold commands back while the
 * link is busy.
 */
#include "app/instrument_commands.h"

namespace tessaro {

std::optional<InstrumentCommand> InstrumentCommandOf(CommandId id) {
    switch (id) {
        case CommandId::ReadParams:
            return InstrumentCommand::ReadParams;
        case CommandId::SetParams:
            return InstrumentCommand::SetParams;
        case CommandId::SetTime:
            return InstrumentCommand::SetTime;
        case CommandId::QueryRefresh:
            return InstrumentCommand::Refresh;
        case CommandId::StopRecording:
            return InstrumentCommand::StopRecording;
        case CommandId::DataDownload:
            return InstrumentCommand::DataDownload;
        default:
            // CanRun turns this into false, so IsEnabled answers ids such as Connect before it
            // gets there.
            return std::nullopt;
    }
}

// Handle checks this first, so an id missing here never reaches its switch.
bool IsInstrumentCommand(CommandId id) {
    switch (id) {
        case CommandId::Connect:
        case CommandId::Disconnect:
        case CommandId::ReadParams:
        case CommandId::SetParams:
        case CommandId::SetTime:
        case CommandId::QueryRefresh:
        case CommandId::StopRecording:
        case CommandId::DataDownload:
        case CommandId::RecvTestData:
        case CommandId::TrySimulatedMeters:
            return true;
        default:
            return false;
    }
}

}  // namespace tessaro
