#pragma once

#include <optional>

namespace tessaro {

// Caps Lock, Num Lock and Scroll Lock as the platform reports them: the keyboard indicators on
// X11, the key states on Windows. Elsewhere (Wayland, offscreen) nothing is reported and the
// status bar leaves out its lock-key panes.
class LockKeyState {
public:
    struct Keys {
        bool caps = false;
        bool num = false;
        bool scroll = false;
    };

    LockKeyState();
    ~LockKeyState();
    LockKeyState(const LockKeyState&) = delete;
    LockKeyState& operator=(const LockKeyState&) = delete;

    [[nodiscard]] bool Available() const;
    [[nodiscard]] std::optional<Keys> Read();

private:
    void* display_ = nullptr;  // X11 Display, when one is open
};

}  // namespace tessaro
