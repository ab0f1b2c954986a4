// Looks into and edits product registry files from the command line.

#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/ProgramArguments.h"
#include "registry/ShareRegistry.h"
#include "tools/setup-registry/RegistryDump.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: setup-registry dump FILE\n"
    "       setup-registry get FILE KEYPATH NAME\n"
    "       setup-registry set FILE KEYPATH NAME VALUE\n"
    "       setup-registry import FILE TEMPLATE\n"
    "       setup-registry --version\n"
    "KEYPATH begins with the root key, e.g. \"Норва-Софт\\Базы\"; NAME \"\" is the key's default value.\n";

constexpr const char* kNotWritten = "Реестр: файл %s не записан (занят другим процессом или недоступен)";
constexpr const char* kNoValue = "Реестр: в разделе %s нет значения «%s»";

bool SaveChanges(norva::TShareRegistry& registry)
{
    // Flush alone does not tell whether the file was written; the answer comes from
    // WaitForFlushes, and a false one becomes exit code 1 in Run.
    registry.Flush();
    if (registry.WaitForFlushes())
        return true;
    std::cerr << norva::Format(kNotWritten, registry.FileName().c_str()) << '\n';
    return false;
}

// Expects arguments that passed ArgumentsFit: it indexes them without checking their number and
// takes a command that is not dump, get or set for import.
int Run(const std::vector<std::string>& args)
{
    const std::string& command = args[0];
    const bool onlyLooks = command == "dump" || command == "get";
    // A registry makes its missing file, which a look must not: a mistyped
    // path would show an empty tree and leave a file behind.
    if (onlyLooks && !norva::platform::FileExists(args[1]))
        throw norva::EFOpenError(norva::Format(norva::kCannotOpenFile, args[1].c_str()));
    norva::TShareRegistry registry(args[1]);
    if (command == "dump") {
        norva::DumpRegistry(registry, std::cout);
        return 0;
    }
    if (command == "get") {
        // Looked up without making the key or the value in a tree that other
        // programs share.
        const std::optional<std::string> value = registry.FindString(args[2], args[3]);
        // A missing value gives a message on the error stream and exit code 1, while an empty one
        // prints an empty line and gives 0, so a script can tell them apart.
        if (!value) {
            std::cerr << norva::Format(kNoValue, args[2].c_str(), args[3].c_str()) << '\n';
            return 1;
        }
        std::cout << *value << '\n';
        return 0;
    }
    if (command == "set") {
        // WriteString takes no key path, so the key has to be opened first.
        registry.OpenKey(args[2]);
        registry.WriteString(args[3], args[4]);
        return SaveChanges(registry) ? 0 : 1;
    }
    const std::string section = registry.ImportText(args[2]);
    // An empty section name means the template held no section; the command then fails without
    // calling SaveChanges.
    if (section.empty()) {
        std::cerr << "В шаблоне нет ни одного раздела\n";
        return 1;
    }
    return SaveChanges(registry) ? 0 : 1;
}

// The sizes count the command itself, so "get FILE KEYPATH NAME" makes 4. A NAME given as "" still
// counts as an argument.
bool ArgumentsFit(const std::vector<std::string>& args)
{
    if (args.empty())
        return false;
    const std::string& command = args[0];
    return (command == "dump" && args.size() == 2) || (command == "get" && args.size() == 4)
        || (command == "set" && args.size() == 5) || (command == "import" && args.size() == 3);
}

} // namespace

int main(int argc, char** argv)
{
    // Set up before the first output and kept until main returns, so that it covers everything
    // written to the standard streams here.
    const norva::platform::TConsoleStreams console;
    const std::vector<std::string> args = norva::platform::ProgramArguments(argc, argv);
    // Answered before ArgumentsFit, which knows no such command and would lead to the usage text.
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "setup-registry " NORVA_VERSION "\n";
        // Flushed here so that a failed write, for example to a full disk, shows in the exit code.
        return std::cout.flush() ? 0 : 1;
    }
    if (!ArgumentsFit(args)) {
        std::cerr << kUsage;
        return 1;
    }
    // An exception from Run, such as the one for a missing file, ends as its message on the error
    // stream and exit code 1.
    try {
        return Run(args);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
