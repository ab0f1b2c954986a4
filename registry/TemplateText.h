#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norva {

// One value line of a template: "name"=kind:data.
struct TemplateValue {
    std::string name;
    char kind = 'S'; // the kind word's first letter in upper case: S, I, B, D or F
    std::string data;
};

struct TemplateSection {
    std::string name;
    std::vector<TemplateValue> values;
};

// The sections of a template text (Windows-1251) in file order, each with its
// usable value lines; lines that fit no rule are left out.
std::vector<TemplateSection> ParseTemplate(std::string_view text);

struct TemplateProblem {
    size_t line = 0;   // counted from 1
    std::string text;  // UTF-8
};
// What importing the text into a registry whose root has the default name
// would pass over without a word (lines that fit no rule, lines outside any
// section, a section or value whose first occurrence takes the place of a
// later one) or fail on (a key outside the root, names and values the
// registry refuses), in line order; lines that begin with ";" are taken for
// comments. Empty for a text that imports whole.
std::vector<TemplateProblem> TemplateProblems(std::string_view text);

} // namespace norva
