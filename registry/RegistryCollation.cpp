#include "registry/RegistryCollation.h"

#include "config/Cp1251.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <unicode/coll.h>
#include <unicode/unistr.h>
#include <vector>

namespace norva {

namespace {

// ICU's Russian collation at tertiary strength is the nearest match to the
// system comparison for the Russian locale: letters first by base letter,
// then lower case before upper case. The Russian tailoring moves Cyrillic
// before Latin; the system comparison keeps Latin first, so that reordering
// is switched off. Unlike the system comparison, ICU does not ignore the
// hyphen and the apostrophe ("word sort"); names that differ only there may
// sort differently.
std::unique_ptr<icu::Collator> MakeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("ru"), status));
    if (U_FAILURE(status) || !collator)
        throw std::runtime_error("no Russian collation");
    collator->setStrength(icu::Collator::TERTIARY);
    const int32_t noReordering[] = {UCOL_REORDER_CODE_NONE};
    collator->setReorderCodes(noReordering, 1, status);
    if (U_FAILURE(status))
        throw std::runtime_error("no Russian collation");
    return collator;
}

std::array<char16_t, 256> MakeCodeTable()
{
    std::array<char16_t, 256> table {};
    for (int byte = 0; byte < 256; ++byte) {
        const char single = static_cast<char>(byte);
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(Cp1251ToUtf8(std::string_view(&single, 1)));
        table[static_cast<size_t>(byte)] = text.length() == 1 ? text.charAt(0) : u'\uFFFD';
    }
    return table;
}

void Widen(std::string_view bytes, std::vector<char16_t>& out)
{
    static const std::array<char16_t, 256> table = MakeCodeTable();
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = table[static_cast<unsigned char>(bytes[i])];
}

} // namespace

int RegistryCompare(std::string_view a, std::string_view b)
{
    thread_local const std::unique_ptr<icu::Collator> collator = MakeCollator();
    thread_local std::vector<char16_t> left, right;
    Widen(a, left);
    Widen(b, right);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compare(left.data(), static_cast<int32_t>(left.size()), right.data(),
                                                      static_cast<int32_t>(right.size()), status);
    return static_cast<int>(result);
}

} // namespace norva
