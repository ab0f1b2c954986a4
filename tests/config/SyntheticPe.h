/*
 * Assembles version resources and wraps them in small program images, entirely in memory. A
 * VersionNode tree is turned into bytes by Serialise, and PeWithVersion places that block at the
 * end of an image whose headers and resource tree lead to it. Both write through Bytes, appending
 * in file order and patching sizes once they are known. PeLayout reports where the parts landed,
 * so a caller can alter a chosen field of the finished image.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norva::test {

// Builds minimal Windows program files with a version resource, so that the
// reader can be tested without shipping any real program file.
class Bytes {
public:
    std::vector<uint8_t> data;

    size_t Size() const { return data.size(); }
    void U8(uint8_t v) { data.push_back(v); }
    // Low byte first, the order used throughout the format, whatever the byte order of the host.
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v)); U8(static_cast<uint8_t>(v >> 8)); }
    void U32(uint32_t v) { U16(static_cast<uint16_t>(v)); U16(static_cast<uint16_t>(v >> 16)); }
    void Append(const std::vector<uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); }
    // Alignment counts from the start of this buffer. A separately serialised child keeps its
    // inner alignment only because its parent aligns to 4 before appending it.
    void Align(size_t to) { while (data.size() % to != 0) U8(0); }
    // Does nothing when the buffer is already that long, so the contents before a fixed offset
    // must fit below it.
    void PadTo(size_t size) { while (data.size() < size) U8(0); }
    // Overwrites bytes already written and does not grow the buffer; at + 4 must not exceed its
    // size.
    void Put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void Put16(size_t at, uint16_t v)
    {
        data[at] = static_cast<uint8_t>(v);
        data[at + 1] = static_cast<uint8_t>(v >> 8);
    }
};

struct VersionNode {
    std::u16string key;
    uint16_t type = 0;            // 1 for text values
    std::vector<uint8_t> value;   // raw bytes; for text the UTF-16 characters with their zero
    uint16_t valueLength = 0;     // as stored: characters for text, bytes otherwise
    std::vector<VersionNode> children;

    // The stored length counts characters including the closing zero: "1.0" gives valueLength 4
    // and 8 bytes of value.
    static VersionNode Text(std::u16string key, const std::u16string& text)
    {
        VersionNode node{std::move(key), 1, {}, static_cast<uint16_t>(text.size() + 1), {}};
        for (char16_t c : text + u'\0') {
            node.value.push_back(static_cast<uint8_t>(c));
            node.value.push_back(static_cast<uint8_t>(c >> 8));
        }
        return node;
    }
    static VersionNode Binary(std::u16string key, std::vector<uint8_t> value)
    {
        // Taken before the vector is moved from in the next statement.
        const auto length = static_cast<uint16_t>(value.size());
        return VersionNode{std::move(key), 0, std::move(value), length, {}};
    }

    // Writes the node and, recursively, its children. For key "A" and text "1" the header takes 6
    // bytes and the key with its zero 4, padding brings 10 to 12, and the value ends the node at
    // 16.
    std::vector<uint8_t> Serialise() const
    {
        Bytes out;
        // Place for the total length, which is known only after the children are written.
        out.U16(0);
        out.U16(valueLength);
        out.U16(type);
        for (char16_t c : key + u'\0')
            out.U16(c);
        out.Align(4);
        out.Append(value);
        for (const VersionNode& child : children) {
            out.Align(4);
            out.Append(child.Serialise());
        }
        // The total covers the children and the padding between them, but no padding after the
        // last one, which belongs to the parent.
        out.Put16(0, static_cast<uint16_t>(out.Size()));
        return out.data;
    }
};

inline std::vector<uint8_t> FixedFileInfo(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    Bytes out;
    out.U32(0xFEEF04BD);
    out.U32(0x00010000);
    const uint32_t high = static_cast<uint32_t>(a) << 16 | b;
    const uint32_t low = static_cast<uint32_t>(c) << 16 | d;
    out.U32(high);
    out.U32(low);
    out.U32(high);  // product version
    out.U32(low);
    for (int i = 0; i < 7; ++i)
        out.U32(0);
    return out.data;
}

// A version block with the fixed record, a string table and a translation.
inline VersionNode VersionBlock(std::vector<uint8_t> fixed, std::u16string tableKey,
                                std::vector<VersionNode> strings, std::vector<uint8_t> translation)
{
    VersionNode root = VersionNode::Binary(u"VS_VERSION_INFO", std::move(fixed));
    // An empty list leaves its whole branch out, so blocks without strings or without a
    // translation can be built too.
    if (!strings.empty()) {
        VersionNode table{std::move(tableKey), 1, {}, 0, std::move(strings)};
        root.children.push_back(VersionNode{u"StringFileInfo", 1, {}, 0, {table}});
    }
    if (!translation.empty()) {
        VersionNode var = VersionNode::Binary(u"Translation", std::move(translation));
        root.children.push_back(VersionNode{u"VarFileInfo", 1, {}, 0, {var}});
    }
    return root;
}

// Offsets of the interesting fields in the file PeWithVersion builds.
struct PeLayout {
    size_t peHeader = 0x40;
    size_t sectionTable = 0;
    size_t resources = 0x200;
    size_t dataEntry = 0;
    size_t block = 0;
};

// A PE32 or PE32+ image with one ".rsrc" section: a resource tree holding an
// empty icon type and the version type (name 1, language 0x0419), the block
// last in the file.
inline std::vector<uint8_t> PeWithVersion(const std::vector<uint8_t>& block, bool pe32Plus, PeLayout* layout = nullptr)
{
    constexpr uint32_t kSectionRva = 0x1000;
    PeLayout where;
    Bytes out;
    out.U16(0x5A4D);
    out.PadTo(0x3C);
    out.U32(static_cast<uint32_t>(where.peHeader));
    out.PadTo(where.peHeader);
    out.U32(0x00004550);
    out.U16(pe32Plus ? 0x8664 : 0x014C);
    out.U16(1);  // sections
    out.U32(0);
    out.U32(0);
    out.U32(0);
    const uint16_t optionalSize = pe32Plus ? 240 : 224;
    out.U16(optionalSize);
    out.U16(0x0102);
    const size_t optional = out.Size();
    out.U16(pe32Plus ? 0x20B : 0x10B);
    // The fields before the directory count differ in size: 108 + 4 + 16 * 8 = 240 for PE32+, 92 +
    // 4 + 16 * 8 = 224 for PE32.
    out.PadTo(optional + (pe32Plus ? 108 : 92));
    out.U32(16);  // data directories
    const size_t directories = out.Size();
    out.PadTo(optional + optionalSize);
    where.sectionTable = out.Size();
    // The explicit length keeps the three padding zeros; without it the string would end after
    // five characters.
    for (char c : std::string(".rsrc\0\0\0", 8))
        out.U8(static_cast<uint8_t>(c));
    out.PadTo(where.sectionTable + 40);
    out.PadTo(where.resources);

    const size_t r = where.resources;
    // Type directory: icons (3), then versions (16).
    out.U32(0); out.U32(0); out.U16(0); out.U16(0); out.U16(0); out.U16(2);
    // Offsets in the tree count from the start of the resources, and the top bit marks a
    // subdirectory rather than a data entry.
    out.U32(3); out.U32(0x80000000u | 0x28);
    out.U32(16); out.U32(0x80000000u | 0x38);
    out.PadTo(r + 0x28);
    out.U32(0); out.U32(0); out.U16(0); out.U16(0); out.U16(0); out.U16(0);  // no icons
    out.PadTo(r + 0x38);
    out.U32(0); out.U32(0); out.U16(0); out.U16(0); out.U16(0); out.U16(1);
    out.U32(1); out.U32(0x80000000u | 0x50);
    out.PadTo(r + 0x50);
    out.U32(0); out.U32(0); out.U16(0); out.U16(0); out.U16(0); out.U16(1);
    out.U32(0x0419); out.U32(0x68);
    out.PadTo(r + 0x68);
    where.dataEntry = out.Size();
    // The data entry holds an address in the loaded image, not a file offset. A reader maps 0x1078
    // back through the section: 0x1078 - 0x1000 + 0x200 = 0x278, where the block starts.
    out.U32(kSectionRva + 0x78);
    out.U32(static_cast<uint32_t>(block.size()));
    out.U32(0);
    out.U32(0);
    out.PadTo(r + 0x78);
    where.block = out.Size();
    out.Append(block);

    // Measurable only now that the block is appended; the directory and section fields below were
    // left zero until this point.
    const auto sectionSize = static_cast<uint32_t>(out.Size() - r);
    // Each directory slot takes 8 bytes, so +16 is the third one, the resource directory: its
    // address, then its size.
    out.Put32(directories + 16, kSectionRva);
    out.Put32(directories + 20, sectionSize);
    out.Put32(where.sectionTable + 8, sectionSize);
    out.Put32(where.sectionTable + 12, kSectionRva);
    out.Put32(where.sectionTable + 16, sectionSize);
    out.Put32(where.sectionTable + 20, static_cast<uint32_t>(r));
    if (layout != nullptr)
        *layout = where;
    return out.data;
}

} // namespace norva::test
