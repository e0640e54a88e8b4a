#pragma once

#include <QObject>

#include "model/param_list.h"

namespace tessaro {

// The one way from the instrument side to the Meter view: what changed after a command, a poll
// or device events, sent as one signal that the view subscribes to. The view then reads the
// state from its host. Changes posted while a batch is open go out once, when the outermost
// batch ends; outside a batch they go out at once. Before a message box or a long wait the
// owner flushes, so neither opens over a view that is behind.
class MeterUpdates : public QObject {
    Q_OBJECT

public:
    enum Part : unsigned {
        Controls = 1u << 0,      // "UpdataControl": the buttons, the panel's meter, the display
        Display = 1u << 1,       // "RefreshDisp": the panel from the latest status
        Buttons = 1u << 2,       // the command buttons follow what may run now
        SetParams = 1u << 3,     // the "Setting Parameters" list
        RecordParams = 1u << 4,  // the "Record Parameters" list
        Repaint = 1u << 5,       // the whole view painted again
    };

    // Changes `parts`.
    void Post(unsigned parts);
    // A parameter list is filled from the test record's set, or shows labels only.
    void PostParamList(ParamList list, bool filled);
    // Whether the list was last filled from the test record (else labels only).
    [[nodiscard]] bool Filled(ParamList list) const {
        return list == ParamList::SetParam ? setFilled_ : recordFilled_;
    }
    // Sends what is pending now, inside a batch or not.
    void Flush();

    // Holds the changes back for a scope and sends them together when the last scope ends.
    class Batch {
    public:
        explicit Batch(MeterUpdates& updates) : updates_(updates) { ++updates_.depth_; }
        ~Batch() {
            if (--updates_.depth_ == 0)
                updates_.Flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        MeterUpdates& updates_;
    };

signals:
    // `parts` of the Part values changed.
    void Changed(unsigned parts);

private:
    unsigned pending_ = 0;
    int depth_ = 0;
    bool setFilled_ = false;
    bool recordFilled_ = false;
};

}  // namespace tessaro
