#pragma once

#include <QByteArrayView>
#include <QString>

// A file name as Linux holds it (any bytes but NUL), made fit for one line of
// a message: well-formed UTF-8 shows as text, every other byte as "\xFF", and
// control characters are escaped as MessageText escapes them.
QString NativeNameText(QByteArrayView name);
