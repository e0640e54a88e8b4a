#pragma once

namespace tessaro {

// Whether the meter is busy, kept in one place for a session: the commands, polls and device
// events that hold the link (each may wait for the meter while the event loop turns), the
// download under way, the Auto Refresh poll among the holders, and the transfer that holds
// the polls back. The front ends read it; the scopes below change it.
class SessionBusy {
public:
    // A command, a poll or device events hold the link.
    [[nodiscard]] bool Held() const { return holds_ > 0; }
    // A download runs (its window may turn the event loop before the transfer holds the link).
    [[nodiscard]] bool Downloading() const { return downloading_; }
    // Held or downloading: the window takes no instrument command.
    [[nodiscard]] bool Busy() const { return holds_ > 0 || downloading_; }
    // Only the Auto Refresh poll, which the user does not see, holds the link.
    [[nodiscard]] bool OnlyPolling() const { return holds_ == 1 && polling_; }
    // The poll may run: false only while a transfer runs.
    [[nodiscard]] bool PollAllowed() const { return pollAllowed_; }

    // Holds the link for a scope; Release is true when the last hold has ended.
    void Hold() { ++holds_; }
    [[nodiscard]] bool Release() { return --holds_ == 0; }

    // What a scope marks, and the scope that marks it for as long as it lives.
    enum class Activity { Download, Poll, Transfer };
    class During {
    public:
        During(SessionBusy& busy, Activity activity) : busy_(busy), activity_(activity) {
            busy_.Set(activity_, true);
        }
        ~During() { busy_.Set(activity_, false); }
        During(const During&) = delete;
        During& operator=(const During&) = delete;

    private:
        SessionBusy& busy_;
        Activity activity_;
    };

    // The transfer holds the polls back once the meter has stopped, and allows them again
    // before its failure is told.
    void HoldPolls() { pollAllowed_ = false; }
    void AllowPolls() { pollAllowed_ = true; }

private:
    void Set(Activity activity, bool on) {
        switch (activity) {
            case Activity::Download:
                downloading_ = on;
                break;
            case Activity::Poll:
                polling_ = on;
                break;
            case Activity::Transfer:
                // A transfer's end allows the polls whatever happened inside it.
                if (!on)
                    pollAllowed_ = true;
                break;
        }
    }

    int holds_ = 0;
    bool downloading_ = false;
    bool polling_ = false;
    bool pollAllowed_ = true;
};

}  // namespace tessaro
