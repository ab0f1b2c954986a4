#include "pack/EntryName.h"

#include <cctype>

namespace norva::pack {

bool IsSafeEntryName(std::string_view name)
{
    if (name.empty() || name.front() == '\\' || name.front() == '/')
        return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("\\/", start), name.size());
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace norva::pack
