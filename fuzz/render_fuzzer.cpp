// Feeds arbitrary records and surface operations through the rendering core.
// Each input is a picture size followed by a list of operations; any 32-bit
// coordinates, any style byte, any colours.
#include "model/composition_state.h"
#include "render/fills.h"
#include "render/overlay.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>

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
        std::memcpy(&value, data_ + position_, count);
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
    Picture other(input.take<std::uint8_t>(), input.take<std::uint8_t>());
    RasterSurface surface(picture);
    surface.font.name = "Courier";
    surface.font.sizePoints = 10;

    for (int operation = 0; operation < 16 && !input.empty(); ++operation) {
        switch (input.take<std::uint8_t>() % 8) {
        case 0:
            try {
                RenderRect(surface, takeRecord(input));
            } catch (const InvalidFloatOperation&) {
            }
            break;
        case 1:
            DrawOutline(surface, input.take<std::uint8_t>(), takeRecord(input));
            break;
        case 2: {
            const std::int64_t left = takeCoordinate(input), top = takeCoordinate(input);
            surface.Rectangle(left, top, takeCoordinate(input), takeCoordinate(input));
            break;
        }
        case 3: {
            const std::int64_t x = takeCoordinate(input), y = takeCoordinate(input);
            surface.MoveTo(x, y);
            surface.LineTo(takeCoordinate(input), takeCoordinate(input));
            break;
        }
        case 4: {
            const SurfaceRect dest{takeCoordinate(input), takeCoordinate(input), takeCoordinate(input),
                                   takeCoordinate(input)};
            const SurfaceRect source{takeCoordinate(input), takeCoordinate(input), takeCoordinate(input),
                                     takeCoordinate(input)};
            surface.CopyRect(dest, other, source);
            break;
        }
        case 5: {
            const std::int64_t x = takeCoordinate(input), y = takeCoordinate(input);
            char text[8];
            for (char& c : text)
                c = static_cast<char>(input.take<std::uint8_t>() % 95 + 32);
            surface.TextOut(x, y, std::string_view(text, sizeof text));
            break;
        }
        case 6:
            surface.pen.color = input.take<std::uint32_t>();
            surface.brush.color = input.take<std::uint32_t>();
            surface.brush.style = input.take<std::uint8_t>() & 1 ? BrushStyle::Clear : BrushStyle::Solid;
            surface.font.color = input.take<std::uint32_t>();
            break;
        case 7: {
            const SurfaceRect rectangle{takeCoordinate(input), takeCoordinate(input), takeCoordinate(input),
                                        takeCoordinate(input)};
            const bool direction = input.take<std::uint8_t>() & 1;
            DrawDiagonalStrip(surface, rectangle, direction, input.take<std::uint32_t>(),
                              input.take<std::uint32_t>());
            break;
        }
        }
    }
    return 0;
}
