/*
 * Matches names against wildcard masks, ignoring letter case by lowering both sides first. A
 * pattern is compiled into tokens over code points, so "?" takes one character however many bytes
 * it has, and Match then runs the tokens against the text. MatchesMask does this for the whole
 * text, while MatchesFileMask splits name and mask into directory, base and extension and matches
 * the parts one by one. A part that the mask leaves empty puts no condition on the name.
 */
#include "pack/FileMask.h"

#include "pack/TextCase.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include <utility>
#include <vector>

namespace norva {

namespace {

struct MaskToken {
    enum Kind { Literal, AnyOne, AnyRun, Set } kind;
    char32_t literal = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    static MaskToken Of(Kind kind, char32_t literal = 0) { return MaskToken{kind, literal, false, {}}; }

    // AnyRun does not come here, because Match handles it before it asks a token about a
    // character.
    bool Accepts(char32_t c) const
    {
        if (kind == AnyOne)
            return true;
        if (kind == Literal)
            return c == literal;
        bool inSet = false;
        for (const auto& [low, high] : ranges)
            inSet = inSet || (c >= low && c <= high);
        return inSet != negated;
    }
};

[[noreturn]] void BadMask(const std::string& mask, size_t index)
{
    // The position counts from 1 within the part being compiled: for the mask "*.[a" it is the
    // extension ".[a" that fails, at position 2.
    throw Exception(Format("'%s' - неверная маска в позиции %d", mask.c_str(), static_cast<int>(index + 1)));
}

// The whole mask is checked before any matching, so that an ill-formed mask
// fails the same way whatever name it meets.
std::vector<MaskToken> Compile(const std::string& original, const std::u32string& mask)
{
    std::vector<MaskToken> tokens;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char32_t c = mask[i];
        if (c == U'*') {
            // A row of stars means the same as one, so "**" becomes a single token.
            if (tokens.empty() || tokens.back().kind != MaskToken::AnyRun)
                tokens.push_back(MaskToken::Of(MaskToken::AnyRun));
        } else if (c == U'?') {
            tokens.push_back(MaskToken::Of(MaskToken::AnyOne));
        } else if (c == U'[') {
            const size_t open = i;
            MaskToken set = MaskToken::Of(MaskToken::Set);
            ++i;
            if (i < mask.size() && mask[i] == U'!') {
                set.negated = true;
                ++i;
            }
            for (; i < mask.size() && mask[i] != U']'; ++i) {
                const char32_t low = mask[i];
                char32_t high = low;
                if (i + 1 < mask.size() && mask[i + 1] == U'-') {
                    // A range needs an upper end: "[a-]" is reported at the "]", position 4, and
                    // "[a-" at its opening bracket, position 1.
                    if (i + 2 >= mask.size() || mask[i + 2] == U']')
                        BadMask(original, i + 2 >= mask.size() ? open : i + 2);
                    high = mask[i + 2];
                    i += 2;
                }
                set.ranges.emplace_back(low, high);
            }
            if (i >= mask.size())
                BadMask(original, open);
            // Reached for "[]" and "[!]", since a "]" closes the set even as its first character.
            if (set.ranges.empty())
                BadMask(original, i);
            tokens.push_back(std::move(set));
        } else {
            tokens.push_back(MaskToken::Of(MaskToken::Literal, c));
        }
    }
    return tokens;
}

bool Match(const std::vector<MaskToken>& tokens, const std::u32string& text)
{
    // Greedy scan that falls back to the last "*" on a mismatch.
    size_t t = 0, s = 0;
    size_t starToken = std::string::npos, starText = 0;
    while (s < text.size()) {
        if (t < tokens.size() && tokens[t].kind == MaskToken::AnyRun) {
            starToken = t++;
            starText = s;
        } else if (t < tokens.size() && tokens[t].Accepts(text[s])) {
            ++t;
            ++s;
        } else if (starToken != std::string::npos) {
            // The last star takes one character more and the tokens after it start again: for
            // "*ab" on "aab" the first try fails at the second "a", the next one begins there and
            // matches.
            t = starToken + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    // Stars left over match an empty rest, so "ab*" accepts "ab".
    while (t < tokens.size() && tokens[t].kind == MaskToken::AnyRun)
        ++t;
    return t == tokens.size();
}

struct NameParts {
    std::string directory;  // up to and including the last "\" or ":"
    std::string base;       // file-name part up to its last "."
    std::string extension;  // from that "." on
};

NameParts Split(const std::string& lowered)
{
    NameParts parts;
    const size_t cut = lowered.find_last_of("\\:");
    const size_t fileStart = cut == std::string::npos ? 0 : cut + 1;
    parts.directory = lowered.substr(0, fileStart);
    const std::string file = lowered.substr(fileStart);
    const size_t dot = file.rfind('.');
    // Without a dot, npos takes the whole name as the base; "a.tar.gz" gives "a.tar" and ".gz".
    parts.base = file.substr(0, dot);
    parts.extension = dot == std::string::npos ? std::string() : file.substr(dot);
    return parts;
}

bool MatchesLowered(const std::string& text, const std::string& mask)
{
    return Match(Compile(mask, pack::ToCodePoints(mask)), pack::ToCodePoints(text));
}

} // namespace

bool MatchesMask(const std::string& text, const std::string& mask)
{
    return MatchesLowered(pack::LowerText(text), pack::LowerText(mask));
}

bool MatchesFileMask(const std::string& name, const std::string& mask)
{
    if (mask == "*.*")
        return true;
    const NameParts n = Split(pack::LowerText(name));
    const NameParts m = Split(pack::LowerText(mask));
    // So "readme" also accepts "readme.txt", and "readme.*" accepts "readme".
    if (!m.extension.empty() && m.extension != ".*") {
        if (n.extension.empty() || !MatchesLowered(n.extension, m.extension))
            return false;
    }
    if (!m.base.empty() && m.base != "*") {
        if (n.base.empty() || !MatchesLowered(n.base, m.base))
            return false;
    }
    if (!m.directory.empty()) {
        // With its star appended, "docs\" becomes "docs\*", which accepts both "docs\" and
        // "docs\sub\".
        std::string subtree = m.directory;
        if (subtree.back() != '\\')
            subtree += '\\';
        subtree += '*';
        if (n.directory.empty() || !MatchesLowered(n.directory, subtree))
            return false;
    }
    return true;
}

} // namespace norva
