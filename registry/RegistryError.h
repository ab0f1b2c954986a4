#pragma once

#include "platform/Errors.h"

namespace norva {

// The failures of the product registry; their texts begin "Реестр: ".
class ERegistryError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kNotRegistryFile =
    "Реестр: Файл %s не является файлом реестра программных продуктов Норва-Софт";
inline constexpr const char* kWrongRegistryVersion =
    "Реестр: Файл реестра программных продуктов Норва-Софт %s имеет версию, отличную от версии, "
    "поддерживаемой программой";
// Lengths and counts that cannot be, or a file that ends inside a record.
inline constexpr const char* kDamagedRegistryFile = "Реестр: Файл реестра %s повреждён";
inline constexpr const char* kEmptyKeyName = "Реестр: Попытка создания раздела с пустым именем";
inline constexpr const char* kBadKeyName = "Реестр: Недопустимое имя раздела '%s'.";
inline constexpr const char* kBadKeyCharacters = "Реестр: Недопустимые символы в имени ключа '%s'.";
inline constexpr const char* kBadKeyPath = "Реестр: Недопустимый ключ реестра '%s'.";
// Texts longer than the registry file can hold are refused before they are stored.
inline constexpr const char* kNameTooLong = "Реестр: Имя раздела длиннее %zu символов";
inline constexpr const char* kValueTooLong = "Реестр: Значение '%s' длиннее %zu символов";
inline constexpr const char* kKeyWithoutName = "Испорченный ключ (нет заголовка)";
// A value operation with no key open, or links in the shared tree that lead nowhere.
inline constexpr const char* kNoCurrentKey = "Реестр: Нет открытого ключа";
inline constexpr const char* kDamagedTree = "Реестр: Дерево реестра в общей памяти повреждено";

} // namespace norva
