#pragma once

#include "config/IniDocument.h"
#include "platform/Errors.h"

#include <string>
#include <string_view>
#include <vector>

namespace norva {

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kIniWriteError = "Не могу записать в %s";

// An initialisation file read and written with the platform's profile-string
// behaviour. The file is Windows-1251 text; one that starts with a UTF-8 or
// UTF-16 byte-order mark is read in that encoding. A missing or unreadable
// file reads as empty.
//
// Every write reaches the disk before it returns; the file is replaced as a
// whole, so a failed write raises EIniFileException and leaves both the file
// and this object as they were.
class TIniFile {
public:
    // A native path; the file is read once here.
    explicit TIniFile(std::string fileName);
    // A file whose text (UTF-8) is at hand already: nothing is read, and the
    // file is written only by WriteString, whole.
    TIniFile(std::string fileName, std::string_view text);
    virtual ~TIniFile() = default;

    const std::string& FileName() const { return fileName_; }

    // The value without blanks around it and without one pair of enclosing
    // double or single quotes, cut to 2047 characters; the default when the
    // section or key is missing.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // The key names of the section in file order, as many as a 16384-character
    // list of names holds.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // The section names in file order, each once.
    std::vector<std::string> ReadSections() const;
    // The lines as read.
    const IniDocument& Document() const { return document_; }
    // Whether the section holds the key, even with an empty value.
    bool ValueExists(const std::string& section, const std::string& key) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Removes the section with its keys; nothing is written when there is
    // no such section. A refused write raises as WriteString does.
    void EraseSection(const std::string& section);

private:
    void WriteWhole(const IniDocument& changed);
    // Adds the value's lines at the end of the file; false, with nothing
    // changed, when the file takes no appended bytes.
    bool Append(const std::string& section, const std::string& key, const std::string& value);

    std::string fileName_;
    IniDocument document_;
    // The file holds exactly the text of document_, so a write that only adds
    // lines at the end can append them.
    bool fileInStep_ = false;
};

} // namespace norva
