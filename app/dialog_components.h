#pragma once

#include "app/dialogs.h"

#include <QString>
#include <QStringList>

// The colour dialog the three colour labels share: preset Color, Execute,
// then read Color when Execute returned true.
class ColorDialog {
public:
    explicit ColorDialog(Dialogs& dialogs) : dialogs_(dialogs) {}

    bool Execute();

    TColor Color = 0x000000;

private:
    Dialogs& dialogs_;
};

// The save-picture dialog. It starts with an empty FileName and keeps the
// path accepted last as the preset for the next time.
class SavePictureDialog {
public:
    explicit SavePictureDialog(Dialogs& dialogs) : dialogs_(dialogs) {}

    bool Execute();

    QString FileName;
    const QStringList Filter = {
        QStringLiteral("Alle (*.bmp *.ico *.emf *.wmf)"), QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("Symbole (*.ico)"),                QStringLiteral("Erweiterte Metadateien (*.emf)"),
        QStringLiteral("Metadateien (*.wmf)"),
    };

private:
    Dialogs& dialogs_;
};
