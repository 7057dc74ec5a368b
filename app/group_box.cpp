/*
 * Paints the group box by hand: the etched frame first, clipped so that its top line breaks around
 * the caption's rectangle, then the caption text drawn into that gap.
 */
#include "app/group_box.h"

#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <qdrawutil.h>

namespace {

constexpr int CaptionIndent = 8;
constexpr int CaptionPadding = 2;

}  // namespace

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The gap starts 8 pixels in and is one text line tall; e.g. a 40-pixel title gives a gap 44
    // pixels wide.
    const QRect caption(CaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * CaptionPadding, metrics.height());

    // Restoring drops the clip again, so the caption itself is not cut away.
    painter.save();
    if (!title().isEmpty())
        painter.setClipRegion(QRegion(rect()) - caption);
    // Sunken by one pixel with no middle line: an etched line.
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);
    painter.restore();

    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}
