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

} // namespace norva
