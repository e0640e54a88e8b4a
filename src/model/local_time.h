#pragma once

// The local (civil) time of an instant, thread-safe: the one place the two systems' calls
// differ (localtime_r's arguments are the other way round in Windows' localtime_s).
#include <ctime>

namespace tessaro {

// False when the instant has no local time (out of the C library's range).
inline bool LocalTime(std::time_t t, std::tm& out) {
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

}  // namespace tessaro
