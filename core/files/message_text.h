#pragma once

#include <QString>
#include <QStringView>

// `text` made fit for one line of a message box, a title, a menu entry or a
// terminal: every character that is invisible, breaks the line or turns the
// direction of the text is written as an escape, so that a NUL cannot cut a
// message short, a newline or U+2028 cannot split it, U+202E cannot reorder
// it and nothing from a file or a file name can steer a terminal. That is
// every control character (Cc: C0, DEL, C1), every format character (Cf:
// the bidirectional overrides, U+200B, U+FEFF, ...), the line and paragraph
// separators (Zl, Zp) and every space but U+0020 (U+00A0, U+3000, ...):
// "\n", "\t", "\r", otherwise "\u001B", "\u2028", "\u00A0", or "\U000E0001"
// beyond the basic plane. Everything else stays as it is; a backslash is not
// escaped, so the text may pass through here more than once.
QString MessageText(QStringView text);
