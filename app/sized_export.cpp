/*
 * Renders a composition at an export size, and turns the ways that can fail into
 * std::runtime_error messages. Before drawing, it compares JobMemory against free memory, and it
 * rewords an undrawable record as the message UndrawableRecordMessage builds. ExportMemoryShortage
 * and ExportMemoryExhausted give the texts for memory that is short or that ran out.
 */
#include "app/sized_export.h"

#include "render/job_memory.h"
#include "render/undrawable_record.h"
#include "files/message_text.h"
#include "render/render_records.h"

#include <stdexcept>

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

QString sizeText(PictureDimensions size)
{
    return QStringLiteral("%1x%2").arg(size.width).arg(size.height);
}

}  // namespace

Picture RenderForExport(const Composition& composition, const QString& compositionName, PictureDimensions size)
{
    // Without a reading of free memory, the check is skipped and drawing goes ahead.
    if (const std::optional<std::uint64_t> available = AvailableMemory())
        if (const std::optional<QString> shortage = ExportMemoryShortage(size, *available))
            throw std::runtime_error(shortage->toStdString());
    try {
        return RenderComposition(composition, size);
    } catch (const RecordNotDrawable& error) {
        throw std::runtime_error(
            MessageText(UndrawableRecordMessage(compositionName, composition, error.slot(), size)).toStdString());
    }
}

std::optional<QString> ExportMemoryShortage(PictureDimensions size, std::uint64_t available)
{
    const std::uint64_t needed = JobMemory(size);
    // Exactly equal amounts count as fitting.
    if (needed <= available)
        return std::nullopt;
    // Needed MiB round up and free MiB round down: needing 1,572,864 bytes shows 2, and having
    // them free shows 1.
    return QStringLiteral("The picture was not exported: at %1 it needs %2 MiB of memory, and %3 MiB are free; "
                          "choose a smaller size")
        .arg(sizeText(size))
        .arg((needed + MiB - 1) / MiB)
        .arg(available / MiB);
}

QString ExportMemoryExhausted(PictureDimensions size)
{
    return QStringLiteral("The picture was not exported: there was not enough memory for it at %1; choose a "
                          "smaller size")
        .arg(sizeText(size));
}
