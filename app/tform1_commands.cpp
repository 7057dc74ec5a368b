#include "app/composition_menu.h"
#include "app/quick_commands.h"
#include "app/tform1.h"

#include "files/file_version.h"

namespace {

const char* orderStepVerb(OrderMove move)
{
    switch (move) {
    case OrderMove::Forward: return "Bring Forward";
    case OrderMove::Backward: return "Send Backward";
    case OrderMove::ToFront: return "Bring to Front";
    case OrderMove::ToBack: return "Send to Back";
    }
    return "";
}

}  // namespace

// Like opening a file that holds no rectangle, and the editing controls
// back as the window starts with them. The memory image is no part of a
// composition and stays.
void TForm1::newCompositionCommand()
{
    if (!settleUnsavedComposition(UnsavedWork::AnyComposition))
        return;
    showOpenedComposition(Composition{});
    controls_->showAsAtStart();
    detachComposition();
    history_.startAfresh();
    updateTitle();
}

LabelColors TForm1::windowLabelColors() const
{
    return {FromQColor(palette().color(QPalette::Button)), FromQColor(palette().color(QPalette::WindowText))};
}

void TForm1::duplicateRectangleCommand()
{
    const int i = selectedSlot();
    if (i < 0)
        return;
    if (document_.RectCount() >= RectSlotCount) {
        tellTableFull();
        return;
    }
    nameStepOnSelected("Duplicate");
    const NamedRect copy = DuplicateOf(document_.composition().rectangles.at(static_cast<std::size_t>(i)));
    const int n = document_.appendRecord(QString::fromStdString(copy.name), copy.record);
    document_.select(n);
    ShowRectInControls(document_.RectTable()[static_cast<std::size_t>(n)]);
    RedrawOverlay();
}

// The record keeps what the boxes, the style and the colours show; only its
// slot, and so its label and the group's caption, change.
void TForm1::orderCommand(OrderMove move)
{
    const int i = selectedSlot();
    const std::optional<int> to = OrderTarget(i, document_.RectCount(), move);
    if (!to)
        return;
    nameStepOnSelected(orderStepVerb(move));
    document_.replace(MovedInOrder(document_.composition(), i, *to), *to);
    RedrawOverlay();
}

void TForm1::swapColorsCommand()
{
    const int i = selectedSlot();
    if (i < 0)
        return;
    nameStepOnSelected("Swap Colors");
    const GradientRect swapped = WithColorsSwapped(document_.RectTable()[static_cast<std::size_t>(i)]);
    document_.setRecordFromColor(i, swapped.FromColor);
    document_.setRecordToColor(i, swapped.ToColor);
    RedrawOverlay();
}

// A picture a render or the memory image put on display stays until the
// next change, so only the outlines are drawn again.
void TForm1::showGradientsCommand(bool shown)
{
    if (gradientsShown_ == shown)
        return;
    gradientsShown_ = shown;
    menu_->showGradientsAction()->setChecked(shown);
    editingSettings_.setGradientsShown(shown);
    const PictureContent onDisplay = Image1->content();
    if (onDisplay == PictureContent::Outlines || onDisplay == PictureContent::GradientsWithOutlines)
        RedrawOverlay();
}
