#include "unattended/Console.h"

#include "unattended/PlainText.h"

#include <algorithm>

namespace norva {

namespace {

// Wider than this, a status line wraps on a classic terminal and can no
// longer be rewritten in place.
constexpr size_t kStatusCharacters = 79;

bool StartsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

size_t Characters(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// The text cut to its first characters, "..." marking the cut.
std::string FitStatus(const std::string& text)
{
    if (Characters(text) <= kStatusCharacters)
        return text;
    size_t end = 0;
    for (size_t kept = 0; kept < kStatusCharacters - 3; ++kept) {
        do
            ++end;
        while (end < text.size() && !StartsCharacter(text[end]));
    }
    return text.substr(0, end) + "...";
}

} // namespace

TConsole::TConsole(std::ostream& stream, bool terminal) : stream_(stream), terminal_(terminal) {}

TConsole::~TConsole()
{
    ClearStatus();
}

void TConsole::Message(const std::string& prefix, const TMarkup& text)
{
    const std::string status = status_;
    ClearStatus();
    stream_ << prefix << PlainText(text) << '\n';
    stream_.flush();
    Status(status);
}

void TConsole::Status(const std::string& text)
{
    if (!terminal_)
        return;
    const std::string fitted = FitStatus(PrintableText(text));
    if (fitted == status_)
        return;
    // Blanks wipe what a longer line before left behind.
    const size_t shown = Characters(status_);
    const size_t width = Characters(fitted);
    stream_ << '\r' << fitted << std::string(shown > width ? shown - width : 0, ' ');
    if (shown > width)
        stream_ << '\r' << fitted;
    stream_.flush();
    status_ = fitted;
}

void TConsole::ClearStatus()
{
    if (!terminal_ || status_.empty())
        return;
    stream_ << '\r' << std::string(Characters(status_), ' ') << '\r';
    stream_.flush();
    status_.clear();
}

} // namespace norva
