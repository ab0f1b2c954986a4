#pragma once

#include "tools/setup-pack/Arguments.h"
#include "tools/setup-pack/ProgressLine.h"

#include <cstdio>

namespace norva::setuppack {

// Each command raises norva::Exception (or a standard exception) with a text
// for the user when it fails; those that check answer their exit code, after
// printing every problem they found.

// Packs a directory tree into a new pack; a pack left unfinished is removed.
// 1 when the tree holds what a pack cannot hold (nothing is then written).
int CreatePack(const Arguments& args, ProgressLine& progress);
void ListPack(const Arguments& args, std::FILE* out);
// Raises naming the first damaged entry.
void TestPack(const Arguments& args, ProgressLine& progress, std::FILE* out);
void ExtractPack(const Arguments& args, ProgressLine& progress);
// Checks a source folder and makes a package folder of it; 1, with nothing
// written, when the checks found an error (or a warning, strict).
int MakePackage(const Arguments& args, ProgressLine& progress);
// Checks a finished package folder and tests every entry; 1 as above.
int CheckPackage(const Arguments& args, ProgressLine& progress);

} // namespace norva::setuppack
