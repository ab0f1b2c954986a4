/*
 * Tests the entries of an existing pack, printing their count on success and raising an exception
 * that names the failed entry otherwise.
 */
#include "platform/Errors.h"
#include "platform/Format.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/OpenPack.h"

namespace norva::setuppack {

void TestPack(const Arguments& args, ProgressLine& progress, std::FILE* out)
{
    const auto archive = OpenExistingPack(args.pack);
    // Dereferenced only after a false answer, so TestEveryEntry has to set it before giving one.
    const TLZMAFileInfo* failed = nullptr;
    if (!TestEveryEntry(*archive, progress, failed))
        throw Exception(Format("Damaged entry: %s", archive->FileMap().Label(*failed).c_str()));
    std::fprintf(out, "%zu entries tested, no errors\n", archive->FileMap().Count());
}

} // namespace norva::setuppack
