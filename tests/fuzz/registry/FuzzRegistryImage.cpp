// Reads arbitrary bytes as a registry file image. A damaged image must end in
// a registry or stream error, never in a crash; an image that reads must
// write and read back to the same bytes.

#include "platform/Errors.h"
#include "registry/RegistryImage.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

std::string Reread(const std::string& image)
{
    norva::TShareMemManager block("fuzz", 65536);
    norva::RegistryTree tree(block);
    tree.CreateRoot();
    norva::ReadImage(image, tree, "fuzz.pvx");
    std::string out;
    norva::WriteImage(tree, out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Shared blocks of the fuzzer stay apart from everything else.
    static std::string runtime = "/tmp/norva-fuzz-" + std::to_string(::getpid());
    ::setenv("NORVA_RUNTIME_DIR", runtime.c_str(), 1);
    std::atexit([] { ::rmdir(runtime.c_str()); });
    ::setenv("NORVA_SHM_PREFIX", ("norva-fuzz-" + std::to_string(::getpid()) + "-").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string first;
    try {
        first = Reread(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const norva::Exception&) {
        return 0;
    }
    if (Reread(first) != first)
        std::abort();
    return 0;
}
