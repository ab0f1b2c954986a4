#include "ui/MarkupMeasurer.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <unordered_map>
#include <vector>

namespace norva {

struct TFontWidths {
    explicit TFontWidths(const QFont& font) : Metrics(font), Cached(kCachedCodes, -1) {}

    // Latin, Latin-1 and Cyrillic cover the system's texts.
    static constexpr std::size_t kCachedCodes = 0x500;
    QFontMetrics Metrics;
    std::vector<int> Cached;  // -1: not measured yet
};

namespace {

// A wizard uses a handful of fonts; should a program use many, the cache
// starts over rather than grow.
constexpr std::size_t kMaxFonts = 32;

using TWidthCache = std::unordered_map<QString, std::shared_ptr<TFontWidths>>;

TWidthCache& Cache()
{
    static TWidthCache* cache = [] {
        auto* created = new TWidthCache;
        // Font metrics must not outlive the application's font database.
        qAddPostRoutine([] { Cache().clear(); });
        return created;
    }();
    return *cache;
}

std::shared_ptr<TFontWidths> WidthsOf(const QFont& font)
{
    TWidthCache& cache = Cache();
    const QString key = font.key();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= kMaxFonts) cache.clear();
    auto widths = std::make_shared<TFontWidths>(font);
    cache.emplace(key, widths);
    return widths;
}

} // namespace

TCanvasMeasurer::TCanvasMeasurer(const TCanvas& canvas) : base_(canvas.BaseFont()), style_(canvas.FontStyle()) {}

TCanvasMeasurer::~TCanvasMeasurer() = default;

TFontWidths& TCanvasMeasurer::ForStyle(TFontStyles style)
{
    std::shared_ptr<TFontWidths>& slot = styles_[style & (fsBold | fsItalic)];
    if (!slot) {
        // Underline and strike-out stay as the call began: the line height is
        // the starting font's.
        const auto full = static_cast<TFontStyles>((style & (fsBold | fsItalic)) | (style_ & (fsUnderline | fsStrikeOut)));
        slot = WidthsOf(WithStyle(base_, full));
    }
    return *slot;
}

int TCanvasMeasurer::CharWidth(char32_t c, TFontStyles style)
{
    TFontWidths& widths = ForStyle(style);
    if (c < widths.Cached.size() && widths.Cached[c] >= 0) return widths.Cached[c];
    const char32_t glyph = DisplayGlyph(c);
    const int width = widths.Metrics.horizontalAdvance(QString::fromUcs4(&glyph, 1));
    if (c < widths.Cached.size()) widths.Cached[c] = width;
    return width;
}

int TCanvasMeasurer::LineHeight()
{
    return ForStyle(style_).Metrics.height();
}

int TCanvasMeasurer::EllipsisWidth()
{
    return ForStyle(style_).Metrics.horizontalAdvance(QStringLiteral("..."));
}

} // namespace norva
