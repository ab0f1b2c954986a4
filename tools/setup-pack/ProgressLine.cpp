/*
 * Draws one progress line over itself with carriage returns, at most once per redraw interval, and
 * wipes it on Clear or destruction. Widths are counted in UTF-8 characters, not bytes, and
 * shownWidth_ remembers how many must be blanked.
 */
#include "tools/setup-pack/ProgressLine.h"

#include "tools/setup-pack/Printable.h"

#include <algorithm>

namespace norva::setuppack {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr size_t kNameWidth = 60;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t Characters(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

} // namespace

std::string FitName(const std::string& name, size_t width)
{
    if (Characters(name) <= width)
        return name;
    // The end of the name is kept: at width 60, a name of 70 characters becomes "..." and its last
    // 57. Counting only lead bytes keeps the cut off the middle of a character.
    const size_t keep = width > 3 ? width - 3 : 0;
    size_t start = name.size();
    for (size_t kept = 0; kept < keep && start > 0;) {
        --start;
        if (!IsContinuationByte(name[start]))
            ++kept;
    }
    return "..." + name.substr(start);
}

ProgressLine::ProgressLine(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(double done, double total, const std::string& name)
{
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    // A total of 0 shows as 100%, which also avoids dividing by zero.
    const int percent = total > 0 ? static_cast<int>(std::clamp(done / total, 0.0, 1.0) * 100) : 100;
    const std::string text = std::to_string(percent) + "% " + FitName(Printable(name), kNameWidth);
    // After a line of 30 characters, one of 22 is followed by 8 blanks.
    const size_t width = Characters(text);
    // Blanks wipe what a longer previous line left behind.
    std::fprintf(stream_, "\r%s%*s", text.c_str(), static_cast<int>(shownWidth_ > width ? shownWidth_ - width : 0), "");
    std::fflush(stream_);
    shownWidth_ = width;
}

void ProgressLine::Clear()
{
    if (!enabled_ || shownWidth_ == 0)
        return;
    std::fprintf(stream_, "\r%*s\r", static_cast<int>(shownWidth_), "");
    std::fflush(stream_);
    shownWidth_ = 0;
}

} // namespace norva::setuppack
