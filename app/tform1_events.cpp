#include "app/tform1.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

// When the desktop session ends, the session manager has the platform send the
// application a quit event, which then closes every window; the program agrees
// to end without asking about the memory image.
void TForm1::watchForSessionEnd()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        sessionEnding_ = true;
    const std::array<QWidget*, 5> controls = selfHandlingControls();
    if (std::find(controls.begin(), controls.end(), watched) != controls.end() &&
        (showKeyboardMenu(watched, event) || takeCompositionDrop(event) || swallowKeyOfDisabledCommand(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
