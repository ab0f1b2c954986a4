/*
 * Finds a program file's version by walking a tree of nodes inside one byte block. The
 * TVersionInfo constructor loads the block and checks its root once; the getters then lay a
 * short-lived Block over the same bytes and walk down from offset 0 again, so no parsed node is
 * kept. A string lookup first needs the translation, which names the table to search.
 * FileVersionText turns to the ELF package note only when the version block is not valid.
 */
#include "config/Versions.h"

#include "config/ElfPackageNote.h"
#include "config/PeVersionResource.h"
#include "platform/Format.h"
#include "platform/Text.h"

#include <bit>
#include <cstring>

namespace norva {

namespace {

static_assert(std::endian::native == std::endian::little, "the fixed record is copied as stored");

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr uint16_t kTextValue = 1;

// One node of a version block: length, value length, type, a zero-terminated
// UTF-16 key, the value and the children, each part aligned to four bytes.
struct Node {
    // The offsets count from the start of the block, not of the node, and none lies beyond end.
    std::u16string key;
    uint16_t type = 0;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
    size_t childrenBegin = 0;
    size_t end = 0;
};

class Block {
public:
    explicit Block(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    // Little-endian and without a bounds check: callers first make sure that two bytes remain.
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }

    // The node at the given offset, clipped to limit; nothing when it does not fit.
    std::optional<Node> At(size_t at, size_t limit) const
    {
        // The first test keeps the unsigned subtraction from wrapping. Child relies on it, since
        // aligning the end of a last child can step past the parent, as from 62 to 64 with a limit
        // of 62.
        if (at > limit || limit - at < 6)
            return std::nullopt;
        const uint16_t length = U16(at);
        const uint16_t valueLength = U16(at + 2);
        // A length below the 6 header bytes is refused, which also guarantees that Child moves
        // forward on each round instead of looping on a zero length.
        if (length < 6 || length > limit - at)
            return std::nullopt;
        Node node;
        node.type = U16(at + 4);
        node.end = at + length;
        size_t cursor = at + 6;
        for (;; cursor += 2) {
            if (node.end - cursor < 2)
                return std::nullopt;
            const char16_t c = U16(cursor);
            if (c == 0)
                break;
            node.key += c;
        }
        // For the root key of 15 characters the terminator is at 36, so the value starts at
        // Align(38) = 40. Rounding up may pass the end of a short node, hence the clipping.
        node.valueBegin = std::min(Align(cursor + 2), node.end);
        // A text value counts characters. Some writers count bytes instead,
        // which only lengthens the span the text is read from up to its zero.
        const size_t valueBytes = node.type == kTextValue ? size_t{valueLength} * 2 : valueLength;
        node.valueEnd = std::min(node.valueBegin + valueBytes, node.end);
        node.childrenBegin = std::min(Align(node.valueEnd), node.end);
        return node;
    }

    std::optional<Node> Child(const Node& parent, const std::u16string& key) const
    {
        size_t at = parent.childrenBegin;
        // The walk ends at the first offset where no node fits, so a damaged child hides the
        // siblings after it.
        while (const auto child = At(at, parent.end)) {
            if (SameKey(child->key, key))
                return child;
            at = Align(child->end);
        }
        return std::nullopt;
    }

    std::string Text(const Node& node) const
    {
        std::u16string text;
        for (size_t at = node.valueBegin; node.valueEnd - at >= 2; at += 2) {
            const char16_t c = U16(at);
            if (c == 0)
                break;
            text += c;
        }
        return platform::Utf16ToUtf8(text);
    }

    const uint8_t* Data(size_t at) const { return bytes_.data() + at; }

private:
    static size_t Align(size_t at) { return (at + 3) & ~size_t{3}; }

    // Ignores case, so a table stored as "041904e3" is found under the upper-case name that
    // TranslationText builds.
    static bool SameKey(const std::u16string& a, const std::u16string& b)
    {
        return platform::FoldCase(platform::Utf16ToUtf8(a)) == platform::FoldCase(platform::Utf16ToUtf8(b));
    }

    // Only a reference: the bytes must outlive the Block.
    const std::vector<uint8_t>& bytes_;
};

std::u16string Utf16(const std::string& text)
{
    return platform::Utf8ToUtf16(text);
}

} // namespace

TVersionInfo::TVersionInfo(const std::string& fileName) : fileName_(fileName)
{
    block_ = ReadPeVersionResource(fileName);
    const auto root = Block(block_).At(0, block_.size());
    // An empty block has no root and so ends up not valid.
    valid_ = root && root->key == u"VS_VERSION_INFO";
}

std::optional<TTranslation> TVersionInfo::Translation() const
{
    if (!valid_)
        return std::nullopt;
    const Block block(block_);
    // The root can be dereferenced unchecked here and in the other getters: valid_ was set by this
    // same parse, and block_ does not change afterwards.
    const auto root = block.At(0, block_.size());
    const auto vars = block.Child(*root, u"VarFileInfo");
    const auto translation = vars ? block.Child(*vars, u"Translation") : std::nullopt;
    if (!translation || translation->valueEnd - translation->valueBegin < 4)
        return std::nullopt;
    return TTranslation{block.U16(translation->valueBegin), block.U16(translation->valueBegin + 2)};
}

std::string TVersionInfo::TranslationText() const
{
    const auto translation = Translation();
    if (!translation)
        return {};
    return Format("%04X%04X", translation->language, translation->codePage);
}

std::string TVersionInfo::StringValue(const std::string& name) const
{
    // An empty table name also covers an object that is not valid, which protects the use of the
    // root below.
    const std::string table = TranslationText();
    if (table.empty())
        return {};
    const Block block(block_);
    const auto root = block.At(0, block_.size());
    const auto strings = block.Child(*root, u"StringFileInfo");
    const auto tableNode = strings ? block.Child(*strings, Utf16(table)) : std::nullopt;
    const auto value = tableNode ? block.Child(*tableNode, Utf16(name)) : std::nullopt;
    return value ? block.Text(*value) : std::string();
}

std::optional<TFixedFileInfo> TVersionInfo::FixedInfo() const
{
    if (!valid_)
        return std::nullopt;
    const Block block(block_);
    const auto root = block.At(0, block_.size());
    TFixedFileInfo info{};
    if (root->valueEnd - root->valueBegin < sizeof info)
        return std::nullopt;
    // Copied rather than cast, because the byte buffer promises no alignment for the record.
    std::memcpy(&info, block.Data(root->valueBegin), sizeof info);
    if (info.signature != kFixedInfoSignature)
        return std::nullopt;
    return info;
}

std::string TVersionInfo::FileVersion() const
{
    std::string version = StringValue("FileVersion");
    if (!version.empty())
        return version;
    const auto info = FixedInfo();
    if (!info)
        return {};
    return Format("%u.%u.%u.%u", info->fileVersionMS >> 16, info->fileVersionMS & 0xFFFF,
                  info->fileVersionLS >> 16, info->fileVersionLS & 0xFFFF);
}

std::string FileVersionText(const std::string& fileName)
{
    try {
        const TVersionInfo info(fileName);
        // A valid version block without any version gives an empty text; the package note is not
        // tried then.
        return info.Valid() ? info.FileVersion() : ReadElfPackageVersion(fileName);
    } catch (...) {
        return {};
    }
}

} // namespace norva
