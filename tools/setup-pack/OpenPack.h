#pragma once

#include "pack/LzmaArchive.h"
#include "tools/setup-pack/ProgressLine.h"

#include <memory>
#include <string>

namespace norva::setuppack {

// Opens an existing pack for reading; raises when there is none (the archive
// would otherwise create an empty one).
std::unique_ptr<TLZMAArchive> OpenExistingPack(const std::string& fileName);

// Shows the archive's progress over the total decoded size on the line.
// Failures name their entry by themselves: the archive's own texts, and the
// decoder's raised again by the archive.
void ShowProgress(TLZMAArchive& archive, ProgressLine& progress);

// Tests every entry with the progress line drawn, and clears the line; false
// with failed naming the first damaged entry. Decoding failures raise, named
// by the archive.
bool TestEveryEntry(TLZMAArchive& archive, ProgressLine& progress, const TLZMAFileInfo*& failed);

} // namespace norva::setuppack
