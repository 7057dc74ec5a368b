#include "app/editing_settings.h"

#include "app/program_settings.h"

namespace {

const QString GradientsKey = QStringLiteral("showGradientsWhileEditing");

}  // namespace

// A value edited by hand that is no Boolean reads as off.
bool EditingSettings::gradientsShown() const
{
    const QVariant value = ProgramSettings().value(GradientsKey, false);
    return value.canConvert<bool>() && value.toBool();
}

void EditingSettings::setGradientsShown(bool shown)
{
    ProgramSettings().setValue(GradientsKey, shown);
}
