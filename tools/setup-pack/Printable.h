#pragma once

#include <string>
#include <string_view>

namespace norva::setuppack {

// The UTF-8 text with its control characters (C0, DEL and C1) written as
// "\xNN" per byte, so that a name from a pack can neither drive a terminal
// nor start a line of its own in a listing.
std::string Printable(std::string_view text);
// The same, appended to out.
void AppendPrintable(std::string& out, std::string_view text);

} // namespace norva::setuppack
