#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace norva::test {

// A machine without a display for the programs a test starts: the variables
// through which Qt finds one are unset while the object lives.
class NoDisplay {
public:
    NoDisplay()
    {
        for (const char* name : kVariables) {
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
    }
    ~NoDisplay()
    {
        for (const auto& [name, value] : saved_)
            ::setenv(name, value.c_str(), 1);
    }
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    static constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<const char*, std::string>> saved_;
};

} // namespace norva::test
