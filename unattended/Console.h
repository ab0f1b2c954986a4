#pragma once

#include "platform/Markup.h"

#include <ostream>
#include <string>

namespace norva {

// Where the unattended mode speaks: messages as lines of plain text, and on
// an interactive terminal one status line rewritten in place beneath them.
// Off a terminal (a log, a pipe) there is no status line, so the output stays
// a clean list of lines. One thread only.
class TConsole {
public:
    // The stream must outlive the console.
    TConsole(std::ostream& stream, bool terminal);
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;
    // Wipes the status line.
    ~TConsole();

    bool IsTerminal() const { return terminal_; }

    // A message after its prefix, as one line of plain text (see PlainText):
    // the tags of its markup pieces go, its literal pieces stay whole.
    void Message(const std::string& prefix, const TMarkup& text);
    // On a terminal, replaces the status line; does nothing elsewhere.
    void Status(const std::string& text);
    // Wipes the status line, so that the next line starts clean.
    void ClearStatus();

private:
    std::ostream& stream_;
    const bool terminal_;
    std::string status_;
};

} // namespace norva
