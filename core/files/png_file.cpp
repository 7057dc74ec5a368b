#include "files/png_file.h"

#include <png.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr char Software[] = "Veltrane " VELTRANE_VERSION;

// libpng's own words for a failure, kept until it has unwound to writeRows.
struct PngFailure {
    char message[256] = {};
};

void keepFailure(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void appendToFile(png_structp png, png_bytep data, png_size_t size)
{
    auto* file = static_cast<QByteArray*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        file->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    // Outside the handler: png_error leaves by longjmp.
    if (!appended)
        png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// libpng reports a failure by a longjmp back into this function, so neither
// it nor anything it calls may hold an object that needs destroying.
bool writeRows(png_structp png, png_infop info, const Picture& picture, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_text software{};
    software.compression = PNG_TEXT_COMPRESSION_NONE;
    software.key = const_cast<png_charp>("Software");
    software.text = const_cast<png_charp>(Software);
    png_set_text(png, info, &software, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < picture.height(); ++y) {
        const Pixel* pixels = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

class PngWriter {
public:
    PngWriter()
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure_, keepFailure, ignoreWarning))
        , info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr)
    {
        if (info_ == nullptr) {
            png_destroy_write_struct(&png_, nullptr);
            throw std::bad_alloc();
        }
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    void write(const Picture& picture, QByteArray& file)
    {
        std::vector<png_byte> row(3 * static_cast<std::size_t>(picture.width()));
        file.resize(0);
        png_set_write_fn(png_, &file, appendToFile, flushNothing);
        if (!writeRows(png_, info_, picture, row.data()))
            throw std::runtime_error(std::string("libpng could not encode the picture: ") + failure_.message);
    }

private:
    PngFailure failure_;
    png_structp png_;
    png_infop info_;
};

}  // namespace

void EncodePng(const Picture& picture, QByteArray& file)
{
    if (picture.isEmpty())
        throw std::invalid_argument("a PNG file needs a picture with pixels");
    PngWriter().write(picture, file);
}
