#pragma once

#include "platform/Markup.h"

#include <string>

namespace norva {

// A message of the wizard as one line of plain text: the markup tags of its
// markup pieces go (only the tags markup text knows), its literal pieces
// (paths, names) stay as they are, each run of line breaks becomes one
// blank, and other control characters become "?" as in PrintableText.
std::string PlainText(const TMarkup& text);

// The text with every control character replaced by "?", so that no name
// from outside can move a terminal's cursor or change its colours.
std::string PrintableText(const std::string& text);

} // namespace norva
