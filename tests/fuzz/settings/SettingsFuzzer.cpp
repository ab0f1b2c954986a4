// Reads arbitrary bytes as the text files a setup is given: an answer file,
// a database-map template and any initialisation file, which is then changed
// and written back. A refusal of the answer file is expected; anything else
// escaping, a crash or a sanitizer report is a finding.

#include "config/IniDocument.h"
#include "registry/TemplateText.h"
#include "unattended/AnswerFile.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        norva::ParseAnswers(bytes);
    } catch (const norva::EAnswerFileError&) {
    }

    norva::ParseTemplate(bytes);

    norva::IniDocument document = norva::IniDocument::Parse(bytes);
    for (const std::string& section : document.Sections()) {
        for (const std::string& key : document.Keys(section))
            document.Value(section, key);
    }
    // A value holding line breaks must stay one line whatever the file holds.
    const std::string value(bytes.substr(0, 64));
    const size_t before = document.LineCount();
    document.Set("Setup", "Type", value);
    if (document.LineCount() > before + 2)
        __builtin_trap();
    const norva::IniDocument again = norva::IniDocument::Parse(document.Text());
    again.Value("Setup", "Type");
    return 0;
}
