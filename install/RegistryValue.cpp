#include "install/RegistryValue.h"

#include "registry/ShareRegistry.h"

namespace norva {

void WriteRegistryValue(const std::string& fileName, const std::string& key, const std::string& name,
                        const std::string& value)
{
    TShareRegistry registry(fileName, TShareRegistry::kDefaultSize);
    registry.OpenKey(registry.RootName() + "\\" + key);
    try {
        registry.WriteString(name, value);
    } catch (...) {
        registry.CloseKey();
        throw;
    }
    registry.CloseKey();
    registry.Flush();
}

} // namespace norva
