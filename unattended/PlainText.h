#pragma once

#include <string>

namespace norva {

// A message of the wizard as one line of plain text: the markup tags go
// (only the tags markup text knows, so a "<" of a path stays), each run of
// line breaks becomes one blank, and other control characters become "?"
// as in PrintableText.
std::string PlainText(const std::string& markup);

// The text with every control character replaced by "?", so that no name
// from outside can move a terminal's cursor or change its colours.
std::string PrintableText(const std::string& text);

} // namespace norva
