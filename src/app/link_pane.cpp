/*
 * Samples the session's link state on a 100 ms timer and passes text and lamp picture to the frame
 * when they differ from those last shown. The text is refreshed on each tick, the lamp only on
 * ticks with Auto Refresh on; at other times it changes only through a direct call of
 * UpdateLamp().
 */
#include "app/link_pane.h"

#include "app/app_frame.h"
#include "link/clock.h"
#include "protocol/instrument_session.h"
#include "ui_base/app_state.h"
#include "widgets/status_lamp.h"

namespace tessaro {

const QString LinkPane::kNoDevice = QStringLiteral("No device");
const QString LinkPane::kConnectedForm = QStringLiteral("%1:Connected<%2>");
const QString LinkPane::kDisconnectedForm = QStringLiteral("%1:Disconnected");

namespace {

const QString kMeterName = QStringLiteral("Meter");
const QString kLinkUp = QStringLiteral("Connected");
const QString kLinkDown = QStringLiteral("Disconnected");

}  // namespace

LinkPane::LinkPane(AppFrame& frame, const InstrumentSession& session, Clock& clock, QObject* parent)
    : QObject(parent), frame_(frame), session_(session), clock_(clock) {
    // The slot is the picture number LampBlink returns: kNoDevice (8) finds resource 324. A
    // picture number past 9 would need a larger array.
    for (std::size_t p = 0; p < lamps_.size(); ++p)
        lamps_[p] = LampPicture(kFirstLamp + static_cast<int>(p));
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, &LinkPane::OnTimer);
}

void LinkPane::Start() {
    timer_.start();
}

void LinkPane::Stop() {
    timer_.stop();
}

void LinkPane::OnTimer() {
    UpdateText();
    if (frame_.App().EnAutoReadParam != 0)
        UpdateLamp();
}

void LinkPane::UpdateLamp() {
    const MeterLink& link = session_.Link();
    // Picture() also moves the blink on, so it has to run even when the lamp turns out unchanged.
    const int picture = blink_.Picture(session_.Workflows().StatusOk(), link.Connected() != 0,
                                       frame_.App().EnAutoReadParam != 0, clock_.TickMs());
    if (picture == lamp_)
        return;
    lamp_ = picture;
    frame_.SetLinkPaneLamp(lamps_[static_cast<std::size_t>(picture)]);
}

void LinkPane::UpdateText() {
    const MeterLink& link = session_.Link();
    QString text;
    // With the device open but StatusOk() false the text reads "Meter:Connected<Disconnected>":
    // the word in brackets tells whether the meter answers.
    if (link.Connected() != 0)
        text =
            kConnectedForm.arg(kMeterName, session_.Workflows().StatusOk() ? kLinkUp : kLinkDown);
    else if (link.DeviceIndex() == -1)
        text = kNoDevice;
    else
        text = kDisconnectedForm.arg(kMeterName);
    if (!text_.isNull() && text.compare(text_, Qt::CaseInsensitive) == 0)
        return;
    text_ = text;
    frame_.SetLinkPaneText(text);
}

}  // namespace tessaro
