/*
 * Collects problems in the order the checks file them and sorts them only for printing, so the
 * stored list keeps its order. Only errors are counted as they come in; the warnings are the rest.
 * Texts are stored raw and made printable on output.
 */
#include "tools/setup-pack/Problems.h"

#include "tools/setup-pack/Printable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace norva::setuppack {

namespace {

std::string Counted(size_t count, const char* word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

void Problems::Error(std::string place, size_t line, std::string text)
{
    all_.push_back({Severity::Error, std::move(place), line, std::move(text)});
    ++errors_;
}

void Problems::Warning(std::string place, size_t line, std::string text)
{
    all_.push_back({Severity::Warning, std::move(place), line, std::move(text)});
}

void Problems::Print(std::FILE* out) const
{
    // Each place's problems together, in the order the places came up, and
    // by line; what concerns a file as a whole after its lines.
    std::vector<const Problem*> sorted;
    std::vector<std::string> places;
    for (const Problem& problem : all_) {
        sorted.push_back(&problem);
        if (std::find(places.begin(), places.end(), problem.place) == places.end())
            places.push_back(problem.place);
    }
    const auto rank = [&](const Problem* problem) {
        const auto place = std::find(places.begin(), places.end(), problem->place) - places.begin();
        return std::pair(place, problem->line == 0 ? SIZE_MAX : problem->line);
    };
    // Stable, so that several problems on one line stay in the order they were filed.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Problem* a, const Problem* b) { return rank(a) < rank(b); });
    for (const Problem* problem : sorted) {
        std::string text = Printable(problem->place);
        if (problem->line > 0)
            text += ":" + std::to_string(problem->line);
        text += problem->severity == Severity::Error ? ": error: " : ": warning: ";
        AppendPrintable(text, problem->text);
        text += '\n';
        std::fputs(text.c_str(), out);
    }
}

std::string Problems::Summary() const
{
    // Names both counts only when both are above zero; with neither it gives "0 warnings".
    if (Errors() > 0 && Warnings() > 0)
        return Counted(Errors(), "error") + " and " + Counted(Warnings(), "warning");
    return Errors() > 0 ? Counted(Errors(), "error") : Counted(Warnings(), "warning");
}

} // namespace norva::setuppack
