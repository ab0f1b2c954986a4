#pragma once

#include <string_view>

namespace norva {

// Orders names and value texts (Windows-1251 bytes) as the registry does:
// Russian linguistic order, case-sensitive. Every process that shares a
// registry must use the same order, because lookups stop at the first
// greater name. Answers <0, 0 or >0.
int RegistryCompare(std::string_view a, std::string_view b);

} // namespace norva
