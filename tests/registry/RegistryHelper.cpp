// A second process for the registry tests: it holds a registry open, holds
// the file lock or a shared block's lock until its input closes, allocates in
// a shared block or dies half way through a change of it, flushes or
// changes the tree in a loop until it is killed, or writes its own values
// with a flush after every few.

#include "platform/ByteLock.h"
#include "platform/File.h"
#include "platform/ProgramArguments.h"
#include "registry/ShareMemManager.h"
#include "registry/ShareRegistry.h"
#include "tests/registry/Churn.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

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

// Once its input closes, begins a change of the block's first fragment and
// a new one, says so, and holds the change open until it is killed.
int ChangeHalfWay(const std::string& name)
{
    norva::TShareMemManager block(name, 4096);
    std::cout << "attached" << std::endl;
    WaitForEndOfInput();
    norva::TShareMemManager::Change change(block);
    change.StoreAt(block.ToOffset(block.DataStart()), 'X');
    change.Allocate(100);
    std::cout << "changing" << std::endl;
    std::this_thread::sleep_for(std::chrono::hours(1));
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
    // In UTF-8 whatever the system's code page, as the programs read theirs.
    const std::vector<std::string> args = norva::platform::ProgramArguments(argc, argv);
    const std::string command = args.empty() ? "" : args[0];
    const size_t count = args.size();
    try {
        if (command == "hold" && count == 5)
            return Hold(args[1], args[2], args[3], args[4]);
        if (command == "lock" && count == 2)
            return Lock(args[1]);
        if (command == "lockblock" && count == 2)
            return HoldBlockLock(args[1]);
        if (command == "halfchange" && count == 2)
            return ChangeHalfWay(args[1]);
        if (command == "allocate" && count == 2)
            return AllocateInBlock(args[1]);
        if (command == "flushloop" && count == 2)
            return FlushLoop(args[1]);
        if (command == "churn" && count == 3)
            norva::test::Churn(args[1], std::stol(args[2]), std::cout);
        if (command == "writeflush" && count == 5)
            return WriteAndFlush(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cerr << "usage: registry-test-helper hold FILE KEY NAME VALUE | lock FILE | lockblock NAME | allocate NAME"
                 " | halfchange NAME | flushloop FILE | churn FILE START | writeflush FILE TAG COUNT EVERY\n";
    return 2;
}
