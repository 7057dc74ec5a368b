// Feeds any bytes to the composition file reader, through a file as the
// programs read one, so that a PNG picture's chunks are read as well as a
// composition's text. Besides the sanitizers, the target checks what holds
// for any input: a refusal names the input first and
// is one line without control characters or other hidden ones, and a composition that is returned
// is one the format holds, so writing it is never refused and reading the
// text back gives the same composition.
#include "property_check.h"

#include "files/composition_file.h"
#include "files/file_descriptor.h"
#include "files/png_composition.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// What a message shows only as an escape: a character that would not show,
// break the line or turn the text around.
bool isHidden(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || (category == QChar::Separator_Space && c != U' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const FileDescriptor file(::memfd_create("input", MFD_CLOEXEC));
    require(file.isOpen() && ::write(file.get(), data, size) == static_cast<ssize_t>(size) &&
                ::lseek(file.get(), 0, SEEK_SET) == 0,
            "the input is handed over in a file");
    Composition composition;
    try {
        composition = ReadCompositionFrom(file.get(), QStringLiteral("input"));
    } catch (const CompositionFileError& error) {
        const std::string_view message = error.what();
        require(message.starts_with("input:"), "a refusal names the input first");
        const std::u32string characters = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()))
                                              .toStdU32String();
        require(std::none_of(characters.begin(), characters.end(), isHidden),
                "a refusal is one line without control, format or separator characters");
        return 0;
    }
    require(composition.rectangles.size() <= RectSlotCount, "at most 51 records are read");
    // FormatComposition throws std::invalid_argument for what it cannot write,
    // which ends the run as a finding.
    const QByteArray text = FormatComposition(composition);
    require(ParseComposition(text, QStringLiteral("written")) == composition,
            "a composition that was read is written and read back unchanged");
    // The picture it came from, given a second composition chunk, is refused.
    if (HasPngSignature(bytes)) {
        QByteArray picture = bytes;
        InsertCompositionChunk(picture, text);
        qsizetype at = PngSignatureSize;
        const auto source = [&](qint64 count) {
            const QByteArray piece = picture.mid(at, static_cast<qsizetype>(count));
            at += piece.size();
            return piece;
        };
        bool refused = false;
        try {
            ReadPngCompositionText(source, MaxCompositionFileSize);
        } catch (const PngCompositionFault& fault) {
            refused = fault.fault().endsWith(QLatin1String(", got a second"));
        }
        require(refused, "a picture with two compositions is refused");
    }
    return 0;
}
