// Feeds arbitrary records and surface states through the rendering core:
// RenderRect, DrawDiagonalStrip, DrawOutline, RedrawOverlay, FillWithBackColor
// and every surface operation, with any 32-bit coordinates, any style byte and
// any colours, on pictures of any size up to a little over the display's.
//
// Input, little-endian, read until it runs out (missing bytes read as 0):
//   u16 width % 520, u16 height % 520   the picture drawn on
//   u8 width, u8 height                 a second picture: copy source and overlay background
//   then up to 16 operations, each an opcode byte (% 13) and its operands.
// A record is i32 Left, Top, Right, Bottom, u8 Style, u32 FromColor, u32 ToColor.
// Opcode 12 maps a record's edges to a picture of up to 16384 x 16384 (u16
// width, u16 height, then the record), as veltrane-render --size does, edges
// beyond 32 bits included, and draws it on the picture.
//
// Besides the sanitizers, the target checks what holds for any input: the
// zero divisor is raised exactly for the records that cannot be divided and
// then nothing is drawn, other style bytes draw nothing, the straight fills
// and the diagonal strip stay within their rectangles, and no operation but
// a picture copy changes a picture's size.
#include "property_check.h"

#include "model/picture_scale.h"
#include "render/back_color.h"
#include "render/fills.h"
#include "render/overlay.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }

    template <typename T>
    T take()
    {
        T value{};
        const std::size_t count = std::min(sizeof(T), size_ - std::min(position_, size_));
        std::memcpy(&value, data_ + std::min(position_, size_), count);
        position_ += sizeof(T);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

GradientRect takeRecord(InputReader& input)
{
    GradientRect record;
    record.Left = input.take<std::int32_t>();
    record.Top = input.take<std::int32_t>();
    record.Right = input.take<std::int32_t>();
    record.Bottom = input.take<std::int32_t>();
    record.Style = input.take<std::uint8_t>();
    record.FromColor = input.take<std::uint32_t>();
    record.ToColor = input.take<std::uint32_t>();
    return record;
}

// Small coordinates most of the time, so that the fuzzer also reaches the
// exact paths inside the picture, and extreme ones the rest.
std::int64_t takeCoordinate(InputReader& input)
{
    const auto raw = input.take<std::int32_t>();
    return (raw & 1) ? raw : (raw >> 1) % 700 - 100;
}

SurfaceRect takeRectangle(InputReader& input)
{
    SurfaceRect rectangle;
    rectangle.left = takeCoordinate(input);
    rectangle.top = takeCoordinate(input);
    rectangle.right = takeCoordinate(input);
    rectangle.bottom = takeCoordinate(input);
    return rectangle;
}

Picture takePicture(InputReader& input)
{
    const int width = input.take<std::uint8_t>();
    const int height = input.take<std::uint8_t>();
    return Picture(width, height);
}

template <typename Record>
bool divisionFails(const Record& record)
{
    const std::int64_t width = std::int64_t{record.Right} - record.Left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    switch (record.Style) {
    case Horizontal:
    case Diamond1:
    case Diamond2: return width == 0;
    case Vertical: return height == 0;
    default: return false;
    }
}

// Every pixel that differs between the two pictures lies in columns
// left..right and rows top..bottom, all included.
bool changesWithin(const Picture& before, const Picture& after, std::int64_t left, std::int64_t top,
                   std::int64_t right, std::int64_t bottom)
{
    const auto sameRun = [&](int y, std::int64_t from, std::int64_t to) {
        from = std::clamp<std::int64_t>(from, 0, after.width());
        to = std::clamp<std::int64_t>(to, from, after.width());
        return std::equal(before.row(y) + from, before.row(y) + to, after.row(y) + from);
    };
    for (int y = 0; y < after.height(); ++y) {
        const bool inBand = y >= top && y <= bottom;
        if (inBand ? !sameRun(y, 0, left) || !sameRun(y, right + 1, after.width()) : !sameRun(y, 0, after.width()))
            return false;
    }
    return true;
}

void render(RasterSurface& surface, const GradientRect& record)
{
    RenderRect(surface, record);
}

void render(RasterSurface& surface, const WideRect& record)
{
    RenderMappedRect(surface, record);
}

template <typename Record>
void renderRecord(RasterSurface& surface, const Record& record)
{
    const Picture before = surface.picture();
    bool raised = false;
    try {
        render(surface, record);
    } catch (const InvalidFloatOperation&) {
        raised = true;
    }
    const Picture& after = surface.picture();
    require(raised == divisionFails(record), "the zero divisor is raised exactly for a zero width or height");
    if (raised || record.Style >= GradientStyleCount)
        require(after == before, "a record that fails or has no style draws nothing");

    const std::int64_t left = record.Left, top = record.Top, right = record.Right, bottom = record.Bottom;
    if (left > right || top > bottom)
        return;
    switch (record.Style) {
    case Horizontal:
        require(changesWithin(before, after, left, top, right, bottom - 1), "Horizontal stays in its columns");
        break;
    case Vertical:
        require(changesWithin(before, after, left, top, right - 1, bottom), "Vertical stays in its rows");
        break;
    case Diagonal1:
    case Diagonal2:
        require(changesWithin(before, after, left, top, right - 1, bottom - 1),
                "a diagonal fill stays in its rectangle");
        break;
    default: break;
    }
}

void drawStrip(RasterSurface& surface, InputReader& input)
{
    const SurfaceRect rectangle = takeRectangle(input);
    const bool direction = input.take<std::uint8_t>() & 1;
    const TColor first = input.take<std::uint32_t>();
    const TColor second = input.take<std::uint32_t>();
    const Picture before = surface.picture();
    DrawDiagonalStrip(surface, rectangle, direction, first, second);
    require(changesWithin(before, surface.picture(), rectangle.left, rectangle.top, rectangle.right - 1,
                          rectangle.bottom - 1),
            "the diagonal strip replaces its rectangle and nothing outside it");
}

void redrawOverlay(RasterSurface& surface, const Picture& background, InputReader& input)
{
    std::vector<GradientRect> records(input.take<std::uint8_t>() % 9);
    for (GradientRect& record : records)
        record = takeRecord(input);
    RedrawOverlay(surface, background, records, input.take<std::uint32_t>());
    require(surface.picture().width() == background.width() && surface.picture().height() == background.height(),
            "the overlay takes the background's size");
}

void setDrawingState(RasterSurface& surface, InputReader& input)
{
    static const char* const faces[] = {"Courier", "Courier New", "MS Sans Serif"};
    static const int sizes[] = {8, 10, 12};
    surface.pen.color = input.take<std::uint32_t>();
    surface.brush.color = input.take<std::uint32_t>();
    const auto style = input.take<std::uint8_t>();
    surface.brush.style = style & 1 ? BrushStyle::Clear : BrushStyle::Solid;
    surface.font.name = faces[(style >> 1) % 3];
    surface.font.sizePoints = sizes[(style >> 3) % 3];
    surface.font.color = input.take<std::uint32_t>();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputReader input(data, size);
    const int width = input.take<std::uint16_t>() % 520;
    const int height = input.take<std::uint16_t>() % 520;
    Picture picture(width, height);
    Picture other = takePicture(input);
    RasterSurface surface(picture);
    surface.font.name = "Courier";
    surface.font.sizePoints = 10;

    for (int operation = 0; operation < 16 && !input.empty(); ++operation) {
        const int sizeBefore[2] = {picture.width(), picture.height()};
        bool resizes = false;
        switch (input.take<std::uint8_t>() % 13) {
        case 0: renderRecord(surface, takeRecord(input)); break;
        case 1: {
            const auto index = input.take<std::uint8_t>();
            DrawOutline(surface, index, takeRecord(input));
            break;
        }
        case 2: {
            const SurfaceRect r = takeRectangle(input);
            surface.Rectangle(r.left, r.top, r.right, r.bottom);
            break;
        }
        case 3: {
            const SurfaceRect line = takeRectangle(input);
            surface.MoveTo(line.left, line.top);
            surface.LineTo(line.right, line.bottom);
            break;
        }
        case 4: {
            const SurfaceRect dest = takeRectangle(input);
            surface.CopyRect(dest, other, takeRectangle(input));
            break;
        }
        case 5: {
            const std::int64_t x = takeCoordinate(input);
            const std::int64_t y = takeCoordinate(input);
            char text[8];
            for (char& c : text)
                c = static_cast<char>(input.take<std::uint8_t>() % 95 + 32);
            surface.TextOut(x, y, std::string_view(text, sizeof text));
            break;
        }
        case 6: setDrawingState(surface, input); break;
        case 7: drawStrip(surface, input); break;
        case 8:
            redrawOverlay(surface, other, input);
            resizes = true;
            break;
        case 9: FillWithBackColor(surface, input.take<std::uint32_t>()); break;
        case 10: {
            // Within one picture, also with overlapping rectangles.
            const SurfaceRect dest = takeRectangle(input);
            surface.CopyRect(dest, picture, takeRectangle(input));
            break;
        }
        case 11:
            if (input.take<std::uint8_t>() & 1) {
                picture = other;
                resizes = true;
            } else {
                other = picture;
            }
            break;
        case 12: {
            const int mappedWidth = input.take<std::uint16_t>() % MaxPictureSide + 1;
            const int mappedHeight = input.take<std::uint16_t>() % MaxPictureSide + 1;
            renderRecord(surface, MapRecordToPicture(takeRecord(input), {mappedWidth, mappedHeight}));
            break;
        }
        }
        if (!resizes)
            require(picture.width() == sizeBefore[0] && picture.height() == sizeBefore[1],
                    "drawing keeps the picture's size");
    }
    return 0;
}
