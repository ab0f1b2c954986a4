#pragma once

#include "tools/setup-pack/Arguments.h"
#include "tools/setup-pack/ProgressLine.h"

#include <cstdio>

namespace norva::setuppack {

// Each command raises norva::Exception (or a standard exception) with a text
// for the user when it fails.

// Packs a directory tree into a new pack; a pack left unfinished is removed.
void CreatePack(const Arguments& args, ProgressLine& progress);
void ListPack(const Arguments& args, std::FILE* out);
// Raises naming the first damaged entry.
void TestPack(const Arguments& args, ProgressLine& progress, std::FILE* out);
void ExtractPack(const Arguments& args, ProgressLine& progress);

} // namespace norva::setuppack
