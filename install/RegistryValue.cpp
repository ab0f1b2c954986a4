/*
 * Writes a single value to a registry file and reports success only once the flush is known to
 * have reached the file.
 */
#include "install/RegistryValue.h"

#include "config/IniFile.h"
#include "platform/Format.h"
#include "registry/ShareRegistry.h"

namespace norva {

void FlushOrRaise(TShareRegistry& registry)
{
    registry.Flush();
    if (!registry.WaitForFlushes())
        throw Exception(Format(kIniWriteError, registry.FileName().c_str()));
}

void WriteRegistryValue(const std::string& fileName, const std::string& key, const std::string& name,
                        const std::string& value)
{
    TShareRegistry registry(fileName, TShareRegistry::kDefaultSize);
    registry.OpenKey(registry.RootName() + "\\" + key);
    // Begins after OpenKey, so that the handler closes only a key that was opened; a failed write
    // never reaches FlushOrRaise.
    try {
        registry.WriteString(name, value);
    } catch (...) {
        registry.CloseKey();
        throw;
    }
    registry.CloseKey();
    FlushOrRaise(registry);
}

} // namespace norva
