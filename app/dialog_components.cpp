/*
 * Runs each dialog through Dialogs and writes the accepted value back into the public field;
 * cancelling returns false and keeps the preset.
 */
#include "app/dialog_components.h"

bool ColorDialog::Execute()
{
    const std::optional<TColor> chosen = dialogs_.chooseColor(Color);
    if (!chosen)
        return false;
    Color = *chosen;
    return true;
}

bool SavePictureDialog::Execute()
{
    const std::optional<QString> chosen = dialogs_.chooseSaveFile(FileName, Filter);
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}
