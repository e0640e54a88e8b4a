/*
 * Gives tests one spelling for environment variables, the time zone, the process id and
 * locale-independent formatting, with `_WIN32` choosing the system calls behind it. Changing the
 * zone takes two steps: set or unset TZ, then call ReadTimeZone so the C library takes the new
 * value up.
 */
#pragma once

// The few calls the tests make that differ between POSIX systems and Windows.
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifdef _WIN32
#include <locale.h>
#include <process.h>
#else
#include <locale.h>
#include <unistd.h>
#endif

namespace tessaro::test {

inline void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
    // On Windows, setting an empty value removes the variable.
    _putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

inline void ReadTimeZone() {
#ifdef _WIN32
    _tzset();
#else
    ::tzset();
#endif
}

inline int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// snprintf in the "C" locale, whatever the process' locale is.
inline int SnprintfInCLocale(char* buffer, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
#ifdef _WIN32
    const _locale_t c = _create_locale(LC_ALL, "C");
    const int n = _vsnprintf_l(buffer, size, format, c, args);
    _free_locale(c);
#else
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale switches the calling thread alone, so other threads keep their locale.
    const locale_t previous = uselocale(c);
    const int n = std::vsnprintf(buffer, size, format, args);
    // The thread has to leave `c` before it is freed.
    uselocale(previous);
    freelocale(c);
#endif
    va_end(args);
    return n;
}

}  // namespace tessaro::test
