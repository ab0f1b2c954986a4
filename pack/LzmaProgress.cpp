/*
 * Turns archive progress events into text for a sink, when extracting or testing; other operations
 * produce nothing.
 */
#include "pack/LzmaProgress.h"

namespace norva {

TLzmaProgress::TLzmaProgress(TextSink sink) : sink_(std::move(sink))
{
}

void TLzmaProgress::Progress(TLZMAArchive&, TLZMAOperation operation, const TLZMAFileInfo* entry, int64_t) const
{
    const char* prefix = operation == loExtract ? "Извлекаю " : operation == loTest ? "Проверяю " : nullptr;
    // A null entry gives the prefix with an empty name. An empty sink is skipped, since calling it
    // would throw.
    if (prefix != nullptr && sink_)
        sink_(TMarkup(prefix) + TMarkup::Literal(entry != nullptr ? entry->Name : std::string()));
}

TLZMAProgressEvent TLzmaProgress::Handler() const
{
    return [this](TLZMAArchive& sender, TLZMAOperation operation, const TLZMAFileInfo* entry, int64_t position) {
        Progress(sender, operation, entry, position);
    };
}

} // namespace norva
