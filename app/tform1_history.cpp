#include "app/tform1.h"

// The composition comes from the document; the view is what the editing
// controls' binding holds of what they show.
WindowComposition TForm1::currentComposition() const
{
    return {document_.composition(), document_.selection(), controls_->view()};
}

// Everything is set directly: set from code, a box's text, the style item
// and the list emit nothing, and no change handler is run for them here, so
// nothing is written into the records while they are put back, and the one
// redraw at the end is the one an edit makes.
// A new background colour is shown as "Back Color" shows it.
void TForm1::showComposition(const WindowComposition& shown)
{
    const bool backgroundChanges = shown.composition.background != document_.BackColor();
    document_.replace(shown.composition, shown.selection);
    controls_->restore(shown.view);
    if (backgroundChanges)
        showBackColor();
    RedrawOverlay();
}

void TForm1::undoCommand()
{
    history_.undo();
}

void TForm1::redoCommand()
{
    history_.redo();
}

// Steps are named after the selected entry as the list shows it; boxes
// merge per box and record.
void TForm1::nameStepOnSelected(const char* step, std::optional<int> box)
{
    const int slot = selectedSlot();
    const QString text = QString::fromUtf8(step) + QLatin1Char(' ') + document_.name(slot);
    history_.nameStep(text, box ? std::optional<BoxEditKey>(BoxEditKey{*box, slot}) : std::nullopt);
}
