/*
 * Writes the entries of a registry as indented text in the order Entries gives them, with kinds as
 * words and values escaped to stay on one line.
 */
#include "tools/setup-registry/RegistryDump.h"

#include <string_view>

namespace norva {

namespace {

std::string_view KindName(uint8_t kind)
{
    // Indexed by the kind's number, so the order here must follow that numbering; 6 and above
    // print as "unknown".
    constexpr std::string_view kNames[] = {"key", "string", "integer", "boolean", "datetime", "float"};
    return kind < std::size(kNames) ? kNames[kind] : "unknown";
}

std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

} // namespace

void DumpRegistry(const TShareRegistry& registry, std::ostream& out)
{
    for (const RegistryEntry& entry : registry.Entries()) {
        out << std::string(static_cast<size_t>(entry.depth) * 2, ' ') << entry.name << " [" << KindName(entry.kind) << ']';
        if (!entry.value.empty())
            out << " = " << Escaped(entry.value);
        out << '\n';
    }
}

} // namespace norva
