#include "app/editing_settings.h"

#include "app/program_settings.h"

namespace {

const QString GradientsKey = QStringLiteral("showGradientsWhileEditing");

}  // namespace

// Read back from the file the value is the text "true"; anything else,
// also a value edited by hand, reads as off.
bool EditingSettings::gradientsShown() const
{
    return ProgramSettings().value(GradientsKey).toString() == QStringLiteral("true");
}

void EditingSettings::setGradientsShown(bool shown)
{
    ProgramSettings().setValue(GradientsKey, shown);
}
