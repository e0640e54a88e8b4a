/*
 * Reads the lock keys in a way chosen at build time: Windows key states, X11 keyboard indicators,
 * or nothing. The X11 connection is opened in the constructor, only when Qt runs on xcb, and held
 * until the destructor. While it is null, Available is false and Read returns no value.
 */
#include "app/lock_key_state.h"

#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(TESSARO_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace tessaro {

#if defined(TESSARO_HAVE_X11) && !defined(Q_OS_WIN)
namespace {

bool Indicator(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    // Passing True above means no new atom is made: a name the server does not know gives None and
    // reads as unlit.
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on == True;
}

}  // namespace
#endif

LockKeyState::LockKeyState() {
#if defined(TESSARO_HAVE_X11) && !defined(Q_OS_WIN)
    // A connection of our own, so nothing depends on Qt's platform internals.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        display_ = XOpenDisplay(nullptr);
#endif
}

LockKeyState::~LockKeyState() {
#if defined(TESSARO_HAVE_X11) && !defined(Q_OS_WIN)
    if (display_ != nullptr)
        XCloseDisplay(static_cast<Display*>(display_));
#endif
}

bool LockKeyState::Available() const {
#if defined(Q_OS_WIN)
    return true;
#else
    return display_ != nullptr;
#endif
}

std::optional<LockKeyState::Keys> LockKeyState::Read() {
#if defined(Q_OS_WIN)
    // The low bit of GetKeyState is the toggle; the high bit would only say that the key is held
    // down.
    return Keys{(GetKeyState(VK_CAPITAL) & 1) != 0, (GetKeyState(VK_NUMLOCK) & 1) != 0,
                (GetKeyState(VK_SCROLL) & 1) != 0};
#elif defined(TESSARO_HAVE_X11)
    if (display_ == nullptr)
        return std::nullopt;
    auto* display = static_cast<Display*>(display_);
    return Keys{Indicator(display, "Caps Lock"), Indicator(display, "Num Lock"),
                Indicator(display, "Scroll Lock")};
#else
    return std::nullopt;
#endif
}

}  // namespace tessaro
