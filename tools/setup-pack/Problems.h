#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace norva::setuppack {

// What the checks of a package say: errors (what would break, or be dropped
// without a word, when the package is installed) and warnings (what a
// package may do but a product rarely wants).
class Problems {
public:
    enum class Severity { Warning, Error };
    struct Problem {
        Severity severity;
        std::string place;  // a file or an entry, as the user named it
        size_t line;        // counted from 1; 0 for the place as a whole
        std::string text;
    };

    void Error(std::string place, size_t line, std::string text);
    void Warning(std::string place, size_t line, std::string text);

    size_t Errors() const { return errors_; }
    size_t Warnings() const { return all_.size() - errors_; }
    const std::vector<Problem>& All() const { return all_; }

    // One line each, "place:line: error: text" (the line left out when 0),
    // control characters escaped: each place's problems together, places in
    // the order they came up, by line, those of a place as a whole last.
    void Print(std::FILE* out) const;
    // "2 errors and 1 warning", "1 warning".
    std::string Summary() const;

private:
    std::vector<Problem> all_;
    size_t errors_ = 0;
};

} // namespace norva::setuppack
