#include "app/tform1.h"

#include <QComboBox>

#include <array>

namespace {

LabelColors colorsOf(const ColorLabel* label)
{
    return {label->color(), label->textColor()};
}

void showColors(ColorLabel* label, LabelColors colors)
{
    label->setColor(colors.background);
    label->setTextColor(colors.text);
}

}  // namespace

// The composition comes from the document; the view record is what the
// controls show of their own.
WindowComposition TForm1::currentComposition() const
{
    WindowComposition current;
    current.composition = document_.composition();
    current.selection = document_.selection();
    current.view.boxTexts = {SpinEdit1->text(), SpinEdit2->text(), SpinEdit3->text(), SpinEdit4->text()};
    current.view.styleItem = RadioGroup1->ItemIndex();
    current.view.from = colorsOf(Label6);
    current.view.to = colorsOf(Label7);
    current.view.groupCaption = GroupBox1->title();
    return current;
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
    const std::array<SpinEdit*, 4> boxes = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
    for (std::size_t box = 0; box < boxes.size(); ++box)
        boxes[box]->setText(shown.view.boxTexts[box]);
    RadioGroup1->setItemIndex(shown.view.styleItem);
    showColors(Label6, shown.view.from);
    showColors(Label7, shown.view.to);
    GroupBox1->setTitle(shown.view.groupCaption);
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
