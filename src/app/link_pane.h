#pragma once

#include <array>

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include "app/lamp_blink.h"

namespace tessaro {

class AppFrame;
class Clock;
class InstrumentSession;

// The status bar's link pane and its lamp: the link state's text ("Meter:Connected<...>"), the
// lamp picture that blinks while Auto Refresh polls a meter that answers, and timer 2 that keeps
// both current. It reads the session and the settings and writes the frame's pane; nothing
// here talks to the meter.
class LinkPane : public QObject {
    Q_OBJECT

public:
    static const QString kNoDevice;          // "No device"
    static const QString kConnectedForm;     // "%1:Connected<%2>"
    static const QString kDisconnectedForm;  // "%1:Disconnected"

    static constexpr int kPeriodMs = 100;   // timer 2
    static constexpr int kFirstLamp = 316;  // lamp picture p is resource 316 + p

    LinkPane(AppFrame& frame, const InstrumentSession& session, Clock& clock,
             QObject* parent = nullptr);

    // Timer 2.
    void Start();
    void Stop();
    [[nodiscard]] bool Running() const { return timer_.isActive(); }
    // Timer 2's tick: the text, and the lamp while Auto Refresh is on.
    void OnTimer();

    // Puts the link state's text into the pane when it differs from the one shown.
    void UpdateText();
    // Picks the lamp picture from the link state and the blink clock and shows it when it
    // changes.
    void UpdateLamp();

    // The lamp picture now shown (-1 before the first) and the pane's text.
    [[nodiscard]] int Lamp() const { return lamp_; }
    [[nodiscard]] const QString& Text() const { return text_; }

private:
    AppFrame& frame_;
    const InstrumentSession& session_;
    Clock& clock_;
    QTimer timer_;
    std::array<QPixmap, 10> lamps_;
    LampBlink blink_;
    int lamp_ = -1;
    QString text_;
};

}  // namespace tessaro
