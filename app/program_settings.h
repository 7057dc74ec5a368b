#pragma once

#include <QSettings>

// The user's settings of this program: "veltrane" in the desktop's
// configuration folder. Everything kept between runs is kept here.
inline QSettings ProgramSettings()
{
    return QSettings(QStringLiteral("veltrane"), QStringLiteral("veltrane"));
}
