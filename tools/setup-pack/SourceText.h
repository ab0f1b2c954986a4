#pragma once

#include "tools/setup-pack/Problems.h"

#include <optional>
#include <string>
#include <string_view>

namespace norva::setuppack {

// A text file of a package source (_setup.ini, _setup.txt, a map template)
// as UTF-8: the file's bytes when they are UTF-8 throughout (a byte-order
// mark is dropped), else read as Windows-1251. A UTF-8 character that
// Windows-1251 cannot hold is reported as an error naming the line and the
// character; so is a file that cannot be read. Nothing when either happened.
std::optional<std::string> ReadSourceText(const std::string& path, Problems& problems);

// Whether a file the setup reads as Windows-1251 is UTF-8 instead: bytes
// beyond ASCII that are UTF-8 throughout, which Windows-1251 text of any
// length is not (its letters do not pair up as UTF-8 does).
bool LooksLikeUtf8(std::string_view bytes);

// The text with every line end, CR LF, LF or CR alone, as "\n".
std::string WithNewlines(std::string_view text);
// The form the setup reads: Windows-1251, each "\n" as CR LF.
std::string SetupFileBytes(std::string_view text);

// The line (from 1) that holds the byte at the offset.
size_t LineOf(std::string_view text, size_t offset);

} // namespace norva::setuppack
