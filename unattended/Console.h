#pragma once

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

    // A message of the wizard (markup allowed) after its prefix, as one line.
    void Message(const std::string& prefix, const std::string& markup);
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
