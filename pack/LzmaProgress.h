#pragma once

#include "pack/LzmaArchive.h"
#include "platform/Markup.h"

#include <functional>
#include <string>

namespace norva {

// The progress sink of the command-line modes: it names the entry being
// extracted or tested ("Извлекаю ", "Проверяю " and the entry's name, a
// literal piece) to a text sink, which the program points at whatever shows
// it. It never cancels.
class TLzmaProgress {
public:
    using TextSink = std::function<void(const TMarkup& text)>;

    explicit TLzmaProgress(TextSink sink);

    void Progress(TLZMAArchive& sender, TLZMAOperation operation, const TLZMAFileInfo* entry, int64_t position) const;
    // The sink as an archive's OnProgress handler; this object must outlive its use.
    TLZMAProgressEvent Handler() const;

private:
    TextSink sink_;
};

} // namespace norva
