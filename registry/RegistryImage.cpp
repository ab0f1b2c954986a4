#include "registry/RegistryImage.h"

#include "platform/Format.h"
#include "registry/RegistryError.h"
#include "registry/RegistryNames.h"

#include <algorithm>
#include <vector>

namespace norva {

namespace {

constexpr std::string_view kSignature =
    "Norva-Soft(R) software registry(TM) disk file. Never edit by third-party software.\r\n";
constexpr std::string_view kVersionTag = "NSSR-1.0";
static_assert(kSignature.size() == 84);
static_assert(kSignature.size() + kVersionTag.size() == kRegistryHeaderSize);
// The first five bytes of the signature may hold anything.
constexpr size_t kFreeSignatureBytes = 5;

void PutInt(std::string& out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                           static_cast<char>(bits >> 24)};
    out.append(bytes, 4);
}

void PutText(std::string& out, std::string_view text)
{
    PutInt(out, static_cast<int32_t>(text.size()));
    out.append(text);
}

class ImageCursor {
public:
    ImageCursor(std::string_view image, const std::string& fileName) : image_(image), fileName_(fileName) {}

    int32_t Int()
    {
        const std::string_view bytes = Take(4);
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
        return static_cast<int32_t>(value);
    }

    uint8_t Byte() { return static_cast<uint8_t>(Take(1)[0]); }

    // Texts are kept zero-terminated, so a zero byte inside one is damage too.
    std::string_view Text()
    {
        const int32_t length = Int();
        if (length < 0 || static_cast<size_t>(length) > kMaxRegistryText)
            Damaged();
        const std::string_view text = Take(static_cast<size_t>(length));
        if (text.find('\0') != std::string_view::npos)
            Damaged();
        return text;
    }

    // A count of records that cannot all fit in what is left is damage too;
    // the smallest record is 13 bytes.
    int32_t Count()
    {
        const int32_t count = Int();
        if (count < 0 || static_cast<size_t>(count) > (image_.size() - position_) / 13)
            Damaged();
        return count;
    }

    std::string_view Take(size_t n)
    {
        if (image_.size() - position_ < n)
            Damaged();
        const std::string_view bytes = image_.substr(position_, n);
        position_ += n;
        return bytes;
    }

    [[noreturn]] void Damaged() const { throw ERegistryError(Format(kDamagedRegistryFile, fileName_.c_str())); }

private:
    std::string_view image_;
    size_t position_ = 0;
    const std::string& fileName_;
};

// Where the records of an image go as they are read, in pre-order.
class ImageSink {
public:
    virtual ~ImageSink() = default;
    // The root's name (never empty) and the rest of its record.
    virtual int32_t Root(std::string_view name) = 0;
    // A child's name comes before the rest of its record, so that a bad name
    // is told as such whatever follows it.
    virtual int32_t Child(int32_t parent, std::string_view name) = 0;
    virtual void Rest(int32_t node, std::string_view value, uint8_t kind) = 0;
};

// Checks the header, then hands every record to the sink.
void ReadRecords(std::string_view image, const std::string& fileName, ImageSink& sink)
{
    if (image.size() < kSignature.size() + kVersionTag.size())
        throw EReadError(kStreamReadError);
    if (image.substr(kFreeSignatureBytes, kSignature.size() - kFreeSignatureBytes)
        != kSignature.substr(kFreeSignatureBytes))
        throw ERegistryError(Format(kNotRegistryFile, fileName.c_str()));
    if (image.substr(kSignature.size(), kVersionTag.size()) != kVersionTag)
        throw ERegistryError(Format(kWrongRegistryVersion, fileName.c_str()));

    struct Pending {
        int32_t node;
        int32_t childrenLeft;
    };
    ImageCursor cursor(image.substr(kSignature.size() + kVersionTag.size()), fileName);
    // Value, kind and child count follow the name in every record.
    const auto rest = [&](int32_t node) {
        const std::string_view value = cursor.Text();
        sink.Rest(node, value, cursor.Byte());
        return cursor.Count();
    };
    const std::string_view rootName = cursor.Text();
    const int32_t root = sink.Root(rootName.empty() ? kDefaultRootName : rootName);
    std::vector<Pending> stack {{root, rest(root)}};
    while (!stack.empty()) {
        if (stack.back().childrenLeft == 0) {
            stack.pop_back();
            continue;
        }
        --stack.back().childrenLeft;
        const int32_t child = sink.Child(stack.back().node, cursor.Text());
        stack.push_back({child, rest(child)});
    }
}

} // namespace

std::string EmptyImage()
{
    std::string out;
    out.append(kSignature);
    out.append(kVersionTag);
    PutText(out, kDefaultRootName);
    PutInt(out, 0);
    out.push_back(static_cast<char>(rkKey));
    PutInt(out, 0);
    return out;
}

void WriteImage(const RegistryTree& tree, std::string& out)
{
    out.append(kSignature);
    out.append(kVersionTag);
    // Pre-order without recursion; the fragment count bounds the walk in case
    // a damaged block links nodes into a cycle.
    int32_t budget = tree.Block().FragmentCount();
    std::vector<int32_t> stack {tree.Root()};
    while (!stack.empty()) {
        const int32_t node = stack.back();
        stack.pop_back();
        const TRegistryNode* record = tree.Node(node);
        if (record == nullptr || budget-- <= 0)
            throw ERegistryError(kDamagedTree);
        PutText(out, tree.Name(node));
        PutText(out, tree.Value(node));
        out.push_back(static_cast<char>(record->kind));
        const size_t mark = out.size();
        PutInt(out, 0);
        const size_t base = stack.size();
        int32_t count = 0;
        for (int32_t child = record->firstChild; tree.Node(child) != nullptr && count <= budget;
             child = tree.Node(child)->next, ++count)
            stack.push_back(child);
        // The stack pops the last pushed first; children go out in list order.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
        const auto bits = static_cast<uint32_t>(count);
        for (int i = 0; i < 4; ++i)
            out[mark + static_cast<size_t>(i)] = static_cast<char>(bits >> (8 * i));
    }
}

bool HasRegistryHeader(std::string_view head)
{
    return head.size() >= kSignature.size() + kVersionTag.size()
           && head.substr(kFreeSignatureBytes, kSignature.size() - kFreeSignatureBytes)
                  == kSignature.substr(kFreeSignatureBytes)
           && head.substr(kSignature.size(), kVersionTag.size()) == kVersionTag;
}

void ReadImage(std::string_view image, RegistryTree& tree, const std::string& fileName)
{
    class TreeSink : public ImageSink {
    public:
        explicit TreeSink(RegistryTree& tree) : tree_(tree) {}
        int32_t Root(std::string_view name) override
        {
            tree_.SetName(tree_.Root(), name);
            return tree_.Root();
        }
        int32_t Child(int32_t parent, std::string_view name) override { return tree_.CreateChild(parent, name, false); }
        void Rest(int32_t node, std::string_view value, uint8_t kind) override
        {
            tree_.SetValue(node, value);
            tree_.Node(node)->kind = kind;
        }

    private:
        RegistryTree& tree_;
    } sink(tree);
    ReadRecords(image, fileName, sink);
}

ImageNode ParseImage(std::string_view image, const std::string& fileName)
{
    // Handles are indices into a list of the nodes made so far; each node's
    // place in its parent's children is fixed once the image is read, so the
    // nodes are linked up at the end.
    class NodeSink : public ImageSink {
    public:
        int32_t Root(std::string_view name) override { return Add(-1, name); }
        int32_t Child(int32_t parent, std::string_view name) override
        {
            // The same names as a registry tree takes.
            if (name.empty())
                throw ERegistryError(kEmptyKeyName);
            if (!HasOnlyAllowedCharacters(name))
                throw ERegistryError(Format(kBadKeyName, std::string(name).c_str()));
            return Add(parent, name);
        }
        void Rest(int32_t node, std::string_view value, uint8_t kind) override
        {
            nodes_[static_cast<size_t>(node)].node.value = value;
            nodes_[static_cast<size_t>(node)].node.kind = kind;
        }
        ImageNode Tree()
        {
            // Pre-order puts every child after its parent: from the last node
            // back, each node's own children are complete before it joins its
            // parent, which collects them last first.
            for (size_t i = nodes_.size(); i-- > 0;) {
                Flat& flat = nodes_[i];
                flat.node.children.assign(std::make_move_iterator(flat.reversed.rbegin()),
                                          std::make_move_iterator(flat.reversed.rend()));
                if (i > 0)
                    nodes_[static_cast<size_t>(flat.parent)].reversed.push_back(std::move(flat.node));
            }
            return std::move(nodes_.front().node);
        }

    private:
        struct Flat {
            int32_t parent;
            ImageNode node;
            std::vector<ImageNode> reversed;
        };
        int32_t Add(int32_t parent, std::string_view name)
        {
            nodes_.push_back({parent, ImageNode{std::string(name), {}, 0, {}}, {}});
            return static_cast<int32_t>(nodes_.size() - 1);
        }
        std::vector<Flat> nodes_;
    } sink;
    ReadRecords(image, fileName, sink);
    return sink.Tree();
}

} // namespace norva
