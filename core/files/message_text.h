#pragma once

#include <QString>
#include <QStringView>

// `text` made fit for one line of a message box or a terminal: every control
// character (C0, DEL and C1, ESC among them) is written as an escape, "\n",
// "\t", "\r" or "\u001B", so that a NUL cannot cut a message short, a newline
// cannot split it and nothing from a file or a file name can steer a
// terminal. Everything else stays as it is.
QString MessageText(QStringView text);
