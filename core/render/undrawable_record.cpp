/*
 * Formats the one-line message for a record that cannot be drawn, from its slot, its list name and
 * its style.
 */
#include "render/undrawable_record.h"

QString UndrawableRecordMessage(const QString& compositionName, const Composition& composition, std::size_t slot,
                                PictureDimensions size)
{
    const NamedRect& entry = composition.rectangles.at(slot);
    // The default size gets no suffix; 1000 x 800 gives " at 1000x800".
    const QString atSize =
        size == PictureDimensions{} ? QString() : QStringLiteral(" at %1x%2").arg(size.width).arg(size.height);
    // Each arg fills the lowest placeholder left, so the size goes to %6.
    return QStringLiteral("%1: rectangles[%2] (\"%3\") cannot be drawn%6: a %4 fill needs a %5 above 0")
        .arg(compositionName)
        .arg(slot)
        .arg(QString::fromStdString(entry.name))
        .arg(entry.record.Style == Vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal or diamond"))
        .arg(entry.record.Style == Vertical ? QStringLiteral("height") : QStringLiteral("width"))
        .arg(atSize);
}
