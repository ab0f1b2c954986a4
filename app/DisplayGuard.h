#pragma once

namespace norva {

// Qt ends a program with abort() when it cannot open the window system it
// would use (on Linux: neither DISPLAY nor WAYLAND_DISPLAY reachable), which
// tells a release engineer's script nothing. While a guard lives, that end
// is answered instead with kNoDisplay on standard error and exit code 1;
// Qt's notes on its platform plugin are left out, every other message of
// Qt goes where it went before. Make one around the
// creation of the application object, before the program touches anything.
// Main thread only.
class TDisplayGuard {
public:
    TDisplayGuard();
    ~TDisplayGuard();
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;
};

inline constexpr const char* kNoDisplay =
    "Программе установки нужно окно, а дисплей открыть не удалось (DISPLAY и WAYLAND_DISPLAY не заданы или "
    "недоступны). Без дисплея работают только режимы -e <каталог> (распаковать комплект) и -s <файл ответов> "
    "(установить без окон).";

} // namespace norva
