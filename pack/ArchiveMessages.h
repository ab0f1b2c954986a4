#pragma once

namespace norva {

// The pack archive's texts for the user; "%s" is a path or an entry name.
inline constexpr const char* kNotValidPack = "Not valid LZMA-pack file «%s»";
inline constexpr const char* kCannotCreateDirectory = "Can not create directory struct «%s»";
inline constexpr const char* kCannotCreateTarget = "Can not create file «%s»";
inline constexpr const char* kCannotWriteFile = "Can not write file «%s»";
inline constexpr const char* kCrcError = "Crc error for file «%s»";
// An entry whose name would leave the target, or lead through a link there.
inline constexpr const char* kUnsafeEntryName = "Недопустимое имя файла в архиве «%s»";
// An extraction that would replace or remove the pack it reads.
inline constexpr const char* kOverwritesPack = "Нельзя записать файл «%s» поверх читаемого архива";

// Writer side.
inline constexpr const char* kKindAfterFiles = "Вид архива «%s» можно выбрать только до добавления файлов";
inline constexpr const char* kCannotAddFiles = "В архив «%s» нельзя добавлять файлы";
inline constexpr const char* kNotRegularFile = "«%s» не является обычным файлом";

} // namespace norva
