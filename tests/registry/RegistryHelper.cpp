// A second process for the registry tests: it holds a registry open, holds
// the file lock or a shared block's lock until its input closes, allocates in
// a shared block, flushes in a loop until it is killed, or writes its own
// values with a flush after every few.

#include "platform/ByteLock.h"
#include "platform/File.h"
#include "registry/ShareMemManager.h"
#include "registry/ShareRegistry.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void WaitForEndOfInput()
{
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

int Hold(const std::string& file, const std::string& key, const std::string& name, const std::string& value)
{
    norva::TShareRegistry registry(file);
    registry.OpenKey(key);
    registry.WriteString(name, value);
    std::cout << "ready " << registry.UserCount() << std::endl;
    WaitForEndOfInput();
    return 0;
}

int Lock(const std::string& file)
{
    norva::platform::File opened = norva::platform::File::Open(file, norva::platform::OpenMode::ReadWrite);
    if (!norva::platform::TryLockFirstByte(opened))
        return 1;
    std::cout << "ready" << std::endl;
    WaitForEndOfInput();
    return 0;
}

int HoldBlockLock(const std::string& name)
{
    norva::TShareMemManager block(name, 4096);
    norva::TShareMemManager::Guard guard(block);
    std::cout << "ready" << std::endl;
    WaitForEndOfInput();
    return 0;
}

int AllocateInBlock(const std::string& name)
{
    norva::TShareMemManager block(name, 4096);
    block.Allocate(16);
    std::cout << block.FragmentCount() << std::endl;
    return 0;
}

// Each round changes every value, and the image's size with them.
int FlushLoop(const std::string& file)
{
    norva::TShareRegistry registry(file);
    registry.OpenKey("Норва-Софт\\Нагрузка");
    std::cout << "ready" << std::endl;
    for (int round = 0;; ++round) {
        for (int i = 0; i < 300; ++i)
            registry.WriteString("Значение " + std::to_string(i), std::string(static_cast<size_t>(round % 50 + i % 7), 'x'));
        registry.Flush();
        registry.WaitForFlushes();
    }
}

// Writes its own values "TAG.i", flushing after every few, and answers
// whether the last flush reached the file.
int WriteAndFlush(const std::string& file, const std::string& tag, int count, int every)
{
    norva::TShareRegistry registry(file);
    registry.OpenKey("Норва-Софт\\Общий");
    for (int i = 0; i < count; ++i) {
        registry.WriteString(tag + "." + std::to_string(i), std::to_string(i));
        if ((i + 1) % every == 0 || i + 1 == count)
            registry.Flush();
    }
    return registry.WaitForFlushes() ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "hold" && argc == 6)
            return Hold(argv[2], argv[3], argv[4], argv[5]);
        if (command == "lock" && argc == 3)
            return Lock(argv[2]);
        if (command == "lockblock" && argc == 3)
            return HoldBlockLock(argv[2]);
        if (command == "allocate" && argc == 3)
            return AllocateInBlock(argv[2]);
        if (command == "flushloop" && argc == 3)
            return FlushLoop(argv[2]);
        if (command == "writeflush" && argc == 6)
            return WriteAndFlush(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cerr << "usage: registry-test-helper hold FILE KEY NAME VALUE | lock FILE | lockblock NAME | allocate NAME"
                 " | flushloop FILE | writeflush FILE TAG COUNT EVERY\n";
    return 2;
}
