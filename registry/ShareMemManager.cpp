#include "registry/ShareMemManager.h"

#include "config/Cp1251.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace norva {

struct TShareMemManager::Header {
    char name[10];
    int16_t layoutMark;
    int32_t highWaterMark;
    int32_t totalSize;
    int32_t freeBytes;
    int32_t dataOffset;
    int32_t userCount;
    int32_t capacity;
    int32_t fragmentCount;
};

namespace {

constexpr int16_t kHighWaterLayout = 1800;

constexpr const char* kCannotOpenSharedMemory = "Не удалось открыть общую память %s";
constexpr const char* kCannotMapSharedMemory = "Не удалось открыть отображение общей памяти. Ошибка %d";
constexpr const char* kExhausted =
    "Исчерпаны ресурсы менеджера общей памяти: \n\nИмя менеджера: «%s»\n\n"
    "Фрагменты (расп./предел): %d/%d\nРазмеры (всего/свободно): %d/%d\n"
    "Максимальный непрерывный фрамгмент: %d\nЗатребован фрагмент: %d";

std::string MappingName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The smallest block whose fragment table has room for one entry.
constexpr int32_t kMinimumSize = 4 * (40 + 8);

} // namespace

TShareMemManager::TShareMemManager(const std::string& name, int32_t size, const FirstUserInit& init)
    : block_(MappingName(name))
{
    const std::string mapping = MappingName(name);
    if (size < kMinimumSize)
        throw Exception(Format(kCannotOpenSharedMemory, mapping.c_str()));
    const auto attached = [&](platform::SharedBlock::Attach how) {
        if (how == platform::SharedBlock::Attach::Created) {
            Initialise(mapping, size);
            ++Head().userCount;
            if (init)
                init(*this);
            return;
        }
        // Another process wrote this header; trust no size that does not fit the mapping.
        if (!HeaderIsSound())
            throw Exception(Format(kCannotOpenSharedMemory, mapping.c_str()));
        ++Head().userCount;
    };
    switch (block_.AttachBlock(static_cast<size_t>(size), attached)) {
    case platform::SharedBlock::Attach::OpenFailed:
        throw Exception(Format(kCannotOpenSharedMemory, mapping.c_str()));
    case platform::SharedBlock::Attach::MapFailed:
        throw Exception(Format(kCannotMapSharedMemory, block_.LastError()));
    case platform::SharedBlock::Attach::Created:
    case platform::SharedBlock::Attach::Joined:
        break;
    }
}

TShareMemManager::~TShareMemManager()
{
    block_.Detach([this] { --Head().userCount; });
}

TShareMemManager::Guard::Guard(TShareMemManager& manager) : manager_(manager)
{
    if (!manager_.block_.Lock())
        throw Exception(Format(kCannotOpenSharedMemory, manager_.ManagerName().c_str()));
}

TShareMemManager::Guard::~Guard() { manager_.block_.Unlock(); }

TShareMemManager::Header& TShareMemManager::Head() const
{
    // Every process of the family reads this layout.
    static_assert(offsetof(Header, layoutMark) == 10);
    static_assert(offsetof(Header, highWaterMark) == 12);
    static_assert(offsetof(Header, fragmentCount) == 36);
    static_assert(sizeof(Header) == 40);
    return *static_cast<Header*>(block_.Address());
}

TShareMemManager::Range* TShareMemManager::Table() const
{
    return reinterpret_cast<Range*>(Base() + sizeof(Header));
}

// A block that was just created is all zeros already; touching the whole of
// it would only cost time and memory.
void TShareMemManager::Initialise(const std::string& name, int32_t size)
{
    Header& head = Head();
    const std::string shortName = Utf8ToCp1251(name).substr(0, 9);
    std::memcpy(head.name, shortName.data(), shortName.size());
    head.layoutMark = kHighWaterLayout;
    head.highWaterMark = -1;
    head.totalSize = size;
    head.dataOffset = size / 4;
    head.freeBytes = size - head.dataOffset;
    head.userCount = 0;
    head.capacity = (size / 4 - 40) / 8;
    head.fragmentCount = 0;
}

bool TShareMemManager::HeaderIsSound() const
{
    const Header& head = Head();
    const auto size = static_cast<int64_t>(block_.Size());
    return block_.Size() >= static_cast<size_t>(kMinimumSize) && head.totalSize == size
        && head.dataOffset == head.totalSize / 4 && head.capacity == (head.totalSize / 4 - 40) / 8
        && head.fragmentCount >= 0 && head.fragmentCount <= head.capacity;
}

void* TShareMemManager::Allocate(int32_t n)
{
    Guard guard(*this);
    Header& head = Head();
    Range* table = Table();
    const int32_t count = head.fragmentCount;
    const int32_t dataSize = head.totalSize - head.dataOffset;
    if (n <= 0 || count >= head.capacity)
        RaiseExhausted(n);

    Range place {};
    int32_t index = count;
    if (head.layoutMark == kHighWaterLayout && static_cast<int64_t>(head.highWaterMark) + n < dataSize) {
        place = {head.highWaterMark + 1, head.highWaterMark + n};
    } else {
        int64_t first = 0;
        index = 0;
        for (; index < count; ++index) {
            if (table[index].first > first + n - 1)
                break;
            first = static_cast<int64_t>(table[index].last) + 1;
        }
        if (first + n - 1 >= dataSize)
            RaiseExhausted(n);
        place = {static_cast<int32_t>(first), static_cast<int32_t>(first + n - 1)};
    }

    std::memmove(table + index + 1, table + index, sizeof(Range) * static_cast<size_t>(count - index));
    table[index] = place;
    ++head.fragmentCount;
    head.freeBytes -= n;
    if (head.layoutMark == kHighWaterLayout && head.highWaterMark < place.last)
        head.highWaterMark = place.last;
    char* address = DataStart() + place.first;
    std::memset(address, 0, static_cast<size_t>(n));
    return address;
}

void* TShareMemManager::AllocateText(std::string_view text)
{
    if (text.empty())
        return nullptr;
    if (text.size() >= static_cast<size_t>(INT32_MAX))
        RaiseExhausted(INT32_MAX);
    void* address = Allocate(static_cast<int32_t>(text.size() + 1));
    std::memcpy(address, text.data(), text.size());
    return address;
}

void TShareMemManager::Free(void*& address)
{
    if (address == nullptr)
        return;
    Guard guard(*this);
    Header& head = Head();
    Range* table = Table();
    const int64_t offset = static_cast<char*>(address) - DataStart();
    int32_t index = 0;
    while (index < head.fragmentCount && table[index].first < offset)
        ++index;
    if (index >= head.fragmentCount || table[index].first != offset)
        return;
    const Range gone = table[index];
    std::memmove(table + index, table + index + 1, sizeof(Range) * static_cast<size_t>(head.fragmentCount - index - 1));
    --head.fragmentCount;
    head.freeBytes += gone.last - gone.first + 1;
    if (head.layoutMark == kHighWaterLayout && gone.last == head.highWaterMark)
        head.highWaterMark = gone.first - 1;
    std::memset(DataStart() + gone.first, 0, static_cast<size_t>(gone.last - gone.first + 1));
    address = nullptr;
}

void* TShareMemManager::ToAddress(int32_t offset) const
{
    if (offset < 0 || static_cast<size_t>(offset) >= block_.Size())
        return nullptr;
    return Base() + offset;
}

int32_t TShareMemManager::ToOffset(const void* address) const
{
    const char* at = static_cast<const char*>(address);
    if (at == nullptr || at < Base() || at >= Base() + block_.Size())
        return -1;
    return static_cast<int32_t>(at - Base());
}

char* TShareMemManager::DataStart() const { return Base() + Head().dataOffset; }

std::string TShareMemManager::ManagerName() const
{
    const Header& head = Head();
    return Cp1251ToUtf8(std::string_view(head.name, strnlen(head.name, sizeof head.name)));
}

int32_t TShareMemManager::UserCount() const { return Head().userCount; }
int32_t TShareMemManager::FragmentCount() const { return Head().fragmentCount; }
int32_t TShareMemManager::Capacity() const { return Head().capacity; }
int32_t TShareMemManager::TotalSize() const { return Head().totalSize; }
int32_t TShareMemManager::FreeBytes() const { return Head().freeBytes; }
int32_t TShareMemManager::DataAreaOffset() const { return Head().dataOffset; }
int32_t TShareMemManager::HighWaterMark() const { return Head().highWaterMark; }

int32_t TShareMemManager::LargestFreeRun() const
{
    const Header& head = Head();
    const Range* table = Table();
    if (head.fragmentCount == 0)
        return head.freeBytes;
    int32_t largest = table[0].first;
    for (int32_t i = 1; i < head.fragmentCount; ++i)
        largest = std::max(largest, table[i].first - table[i - 1].last - 1);
    return std::max(largest, head.totalSize - head.dataOffset - table[head.fragmentCount - 1].last - 1);
}

void TShareMemManager::RaiseExhausted(int32_t n) const
{
    throw Exception(Format(kExhausted, ManagerName().c_str(), FragmentCount(), Capacity(), TotalSize(), FreeBytes(),
                           LargestFreeRun(), n));
}

} // namespace norva
