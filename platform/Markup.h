#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// A text for the markup renderer made of the system's own markup and of
// literal pieces: paths, names from the package or the user, names of pack
// entries. The pieces stay apart until the text is laid out, so a tag inside
// a path is shown as the characters it is (the markup itself has no escape).
// UTF-8, like every text in memory. Plain values: any thread.
class TMarkup {
public:
    struct TPiece {
        std::string Text;
        bool Literal = false;  // outside text: no tag is read in it
        bool operator==(const TPiece&) const = default;
    };

    TMarkup() = default;
    // The program's own texts are markup; a string built at run time has to
    // say which it is (explicitly, or through Format and Literal).
    TMarkup(const char* markup);
    explicit TMarkup(std::string markup);
    static TMarkup Literal(std::string text);

    // The template's "%s" take the arguments in order, each as a literal
    // piece; "%%" is one "%". A "%s" without an argument stands for nothing,
    // an argument without a "%s" is dropped, any other "%" stays as it is.
    static TMarkup Format(std::string_view markupTemplate, std::initializer_list<std::string_view> arguments);

    TMarkup& operator+=(const TMarkup& more);
    friend TMarkup operator+(TMarkup first, const TMarkup& second) { return first += second; }

    // No empty piece, and no two neighbours of one kind.
    const std::vector<TPiece>& Pieces() const { return pieces_; }
    bool Empty() const { return pieces_.empty(); }
    // Every piece as it stands, one after the other: the text as a plain
    // text call (a message box, a log) shows it.
    std::string Joined() const;

    bool operator==(const TMarkup&) const = default;

private:
    void Add(std::string_view text, bool literal);

    std::vector<TPiece> pieces_;
};

} // namespace norva
