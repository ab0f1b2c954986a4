/*
 * Finds a name and a number that identify this machine.
 */
#include "platform/Machine.h"

#include <fstream>
#include <unistd.h>

namespace norva::platform {

std::string ComputerName()
{
    // The last byte stays zero, so a name cut to fit is still terminated.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    std::string text(name);
    if (text.size() > 15)
        text.resize(15);
    return text;
}

std::optional<uint32_t> MachineSerial()
{
    for (const char* source : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(source);
        std::string id;
        // The first eight hex digits make the 32 bits: "1234abcd99..." gives 0x1234abcd. An id
        // that does not parse moves on to the next source, and gethostid comes last.
        if (in >> id && id.size() >= 8) {
            try {
                return static_cast<uint32_t>(std::stoul(id.substr(0, 8), nullptr, 16));
            } catch (const std::exception&) {
            }
        }
    }
    const long host = ::gethostid();
    if (host != 0)
        return static_cast<uint32_t>(host);
    return std::nullopt;
}

} // namespace norva::platform
