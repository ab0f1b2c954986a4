#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// The fixed part of a version block, in the order it is stored.
struct TFixedFileInfo {
    uint32_t signature;
    uint32_t structVersion;
    uint32_t fileVersionMS;
    uint32_t fileVersionLS;
    uint32_t productVersionMS;
    uint32_t productVersionLS;
    uint32_t fileFlagsMask;
    uint32_t fileFlags;
    uint32_t fileOS;
    uint32_t fileType;
    uint32_t fileSubtype;
    uint32_t fileDateMS;
    uint32_t fileDateLS;
};

struct TTranslation {
    uint16_t language;
    uint16_t codePage;
};

// The version resource of a Windows program file, read without the help of
// the operating system. Any damage leaves the object not valid; nothing in the
// file can make it read outside what it loaded.
class TVersionInfo {
public:
    explicit TVersionInfo(const std::string& fileName);

    const std::string& FileName() const { return fileName_; }
    bool Valid() const { return valid_; }
    // The first language/code-page pair of the translation list.
    std::optional<TTranslation> Translation() const;
    // Language then code page, four upper-case hexadecimal digits each ("041904E3").
    std::string TranslationText() const;
    // A string of the table for the first translation, as UTF-8; empty when absent.
    std::string StringValue(const std::string& name) const;
    std::optional<TFixedFileInfo> FixedInfo() const;
    // The "FileVersion" string, else the fixed file version as "a.b.c.d".
    std::string FileVersion() const;

private:
    std::string fileName_;
    std::vector<uint8_t> block_;
    bool valid_ = false;
};

// The file version of a program file: a Windows program's version resource,
// else the version of a Linux program's package note; empty when it has
// neither or on any error.
std::string FileVersionText(const std::string& fileName);

} // namespace norva
