#include "graphics/text_rasterizer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

constexpr int ScreenDotsPerInch = 96;
constexpr int PointsPerInch = 72;
constexpr int LargestPixelSize = 4096;
// Anything at or above half coverage counts as ink, in case a font engine
// ignores the request for unsmoothed glyphs; with it the values are 0 or 255.
constexpr int InkThreshold = 128;
// Enough for every label of a full composition plus what other texts come and go.
constexpr std::size_t CachedTextCount = 256;

std::shared_ptr<const TextMask> renderMask(const QFont& qtFont, const QString& text)
{
    const QFontMetrics metrics(qtFont);
    auto mask = std::make_shared<TextMask>();
    mask->cellWidth = metrics.horizontalAdvance(text);
    mask->cellHeight = metrics.height();
    const int ascent = metrics.ascent();

    // Bounding boxes of hinted glyphs can be a pixel short, so render with a
    // margin and keep only the rows and columns that really hold ink.
    const int margin = 2 + qtFont.pixelSize() / 2;
    const QRect lineBox(0, -ascent, mask->cellWidth, mask->cellHeight);
    const QRect canvas = metrics.boundingRect(text).united(lineBox).adjusted(-margin, -margin, margin, margin);
    QImage image(canvas.size(), QImage::Format_Alpha8);
    if (image.isNull())  // more than a picture can hold: the text keeps its cell but shows no glyphs
        return mask;
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(qtFont);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(-canvas.left(), -canvas.top()), text);
    }

    int inkLeft = image.width();
    int inkRight = 0;
    int inkTop = image.height();
    int inkBottom = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] >= InkThreshold) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x + 1);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y + 1);
            }
        }
    }
    if (inkLeft >= inkRight)
        return mask;

    mask->left = canvas.left() + inkLeft;
    mask->top = canvas.top() + ascent + inkTop;
    mask->width = inkRight - inkLeft;
    mask->height = inkBottom - inkTop;
    mask->ink.resize(static_cast<std::size_t>(mask->width) * static_cast<std::size_t>(mask->height));
    for (int y = 0; y < mask->height; ++y) {
        const uchar* line = image.constScanLine(inkTop + y) + inkLeft;
        std::uint8_t* row = mask->ink.data() + static_cast<std::size_t>(y) * mask->width;
        for (int x = 0; x < mask->width; ++x)
            row[x] = line[x] >= InkThreshold ? 1 : 0;
    }
    return mask;
}

// Least recently used masks are dropped first.
class TextMaskCache {
public:
    std::shared_ptr<const TextMask> find(const std::string& key)
    {
        const auto found = index_.find(key);
        if (found == index_.end())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->second;
    }

    void insert(const std::string& key, std::shared_ptr<const TextMask> mask)
    {
        entries_.emplace_front(key, std::move(mask));
        index_[key] = entries_.begin();
        if (entries_.size() > CachedTextCount) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
    }

private:
    using Entry = std::pair<std::string, std::shared_ptr<const TextMask>>;
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace

int fontPixelSize(int points)
{
    const std::int64_t pixels =
        (static_cast<std::int64_t>(points) * ScreenDotsPerInch + PointsPerInch / 2) / PointsPerInch;
    return static_cast<int>(std::clamp<std::int64_t>(pixels, 1, LargestPixelSize));
}

QString fontFamilyFor(std::string_view faceName)
{
    const QString name = QString::fromUtf8(faceName.data(), static_cast<qsizetype>(faceName.size()));
    if (name.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return name;
}

QFont qtFontFor(const SurfaceFont& font)
{
    QFont qtFont(fontFamilyFor(font.name));
    qtFont.setPixelSize(fontPixelSize(font.sizePoints));
    qtFont.setStyleStrategy(QFont::NoAntialias);
    qtFont.setHintingPreference(QFont::PreferFullHinting);
    qtFont.setKerning(false);
    return qtFont;
}

std::shared_ptr<const TextMask> rasterizeText(const SurfaceFont& font, std::string_view text)
{
    if (qGuiApp == nullptr)
        throw std::logic_error("drawing text needs a QGuiApplication");
    static TextMaskCache cache;
    // Kept from call to call, so that a text found in the cache, as every
    // label of an overlay redraw is, costs no allocation. Only the user
    // interface thread draws, as for the cache itself.
    static std::string key;
    std::array<char, 16> size{};
    const char* const sizeEnd = std::to_chars(size.data(), size.data() + size.size(), fontPixelSize(font.sizePoints)).ptr;
    key.assign(font.name);
    key += '\n';
    key.append(size.data(), static_cast<std::size_t>(sizeEnd - size.data()));
    key += '\n';
    key += text;
    if (auto cached = cache.find(key))
        return cached;
    auto mask = renderMask(qtFontFor(font), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    cache.insert(key, mask);
    return mask;
}
