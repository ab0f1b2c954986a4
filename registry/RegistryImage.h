#pragma once

#include "registry/RegistryTree.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// The registry file: an 84-byte signature, the version tag "NSSR-1.0" and the
// tree in pre-order, each node as name, value text, kind and child count.

// Appends the whole tree's image to out.
void WriteImage(const RegistryTree& tree, std::string& out);

// Reads an image into a tree that holds only its root. A damaged image (bad
// signature or tag, lengths above 1024 or below zero, a record cut short,
// zero bytes inside texts, bad names) raises a registry or stream error; fileName goes into the text.
void ReadImage(std::string_view image, RegistryTree& tree, const std::string& fileName);

// An image's tree held in this process's memory, for comparing with a
// shared one. Texts are Windows-1251 bytes as in the file.
struct ImageNode {
    std::string name;
    std::string value;
    uint8_t kind = 0;
    std::vector<ImageNode> children;
};

// Reads an image as ReadImage does, with the same checks and errors; an
// empty root name becomes the usual one.
ImageNode ParseImage(std::string_view image, const std::string& fileName);

// The signature and the version tag.
inline constexpr size_t kRegistryHeaderSize = 92;

// Whether the bytes begin as a registry file does: the signature (its first
// five bytes aside) and the version tag.
bool HasRegistryHeader(std::string_view head);

// The image of a tree that holds only the root.
std::string EmptyImage();

} // namespace norva
