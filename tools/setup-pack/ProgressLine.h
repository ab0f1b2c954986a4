#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace norva::setuppack {

// A single status line ("42% common\Bin\app.exe") rewritten in place on a
// terminal; silent when the stream is not one, so logs and pipes stay clean.
class ProgressLine {
public:
    ProgressLine(std::FILE* stream, bool enabled);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();

    // done and total in bytes; redraws at most ten times a second.
    void Show(double done, double total, const std::string& name);
    // Wipes the line, so that what is printed next starts clean.
    void Clear();

private:
    std::FILE* stream_;
    bool enabled_;
    size_t shownWidth_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// The tail of a UTF-8 name that fits in width characters, "..." marking a cut.
std::string FitName(const std::string& name, size_t width);

} // namespace norva::setuppack
