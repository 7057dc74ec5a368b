#include "app/tform1.h"

#include "app/application_title.h"
#include "render/overlay.h"
#include "render/render_records.h"

#include <QComboBox>

#include <array>


namespace {

QString numbered(const char* prefix, int number)
{
    return QString::fromUtf8(prefix) + QString::number(number);
}

}  // namespace

void TForm1::Button1Click(QObject*)
{
    addRecord(DefaultRect());
}

void TForm1::addRecord(const GradientRect& record)
{
    if (document_.RectCount() >= RectSlotCount) {
        tellTableFull();
        return;
    }
    const int n = document_.RectCount();
    history_.nameStep(numbered("New Rect#", n));
    document_.appendRecord(numbered("Rect#", n), record);
    document_.select(n);
    ShowRectInControls(document_.RectTable()[n]);
    RedrawOverlay();
}

void TForm1::tellTableFull()
{
    dialogs_.messageBox({QStringLiteral("All %1 rectangles are in use. Remove one before adding another.")
                             .arg(RectSlotCount),
                         QString::fromUtf8(ApplicationTitle), QMessageBox::Information, QMessageBox::Ok,
                         QMessageBox::Ok});
}

void TForm1::Button2Click(QObject*)
{
    const MessageBoxRequest question{QStringLiteral("Are you sure?"), QStringLiteral("Confirm Delete"),
                                     QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    if (dialogs_.messageBox(question) != QMessageBox::Yes)
        return;
    const int i = selectedSlot();
    if (i < 0)
        return;
    nameStepOnSelected("Remove");
    // The display keeps the removed outline until the next redraw.
    document_.removeRecord(i);
    updateScreenReaderTexts(Image1->content());
}

// The user has chosen an entry; the list already shows it.
void TForm1::ComboBox1Change(QObject*)
{
    selectRecord(ComboBox1->currentIndex());
}

void TForm1::selectRecord(int slot)
{
    document_.select(slot);
    const int i = selectedSlot();
    nameStepOnSelected("Select");
    ShowRectInControls(document_.RectTable()[static_cast<std::size_t>(i)]);
    RedrawOverlay();
}

void TForm1::SpinEdit1Change(QObject*)
{
    editSelectedRecord("Move", 0, [this](int slot) { document_.moveRecordLeft(slot, SpinEdit1->Value()); });
}

void TForm1::SpinEdit2Change(QObject*)
{
    editSelectedRecord("Move", 1, [this](int slot) { document_.moveRecordTop(slot, SpinEdit2->Value()); });
}

void TForm1::SpinEdit3Change(QObject*)
{
    editSelectedRecord("Resize", 2, [this](int slot) { document_.setRecordWidth(slot, SpinEdit3->Value()); });
}

void TForm1::SpinEdit4Change(QObject*)
{
    editSelectedRecord("Resize", 3, [this](int slot) { document_.setRecordHeight(slot, SpinEdit4->Value()); });
}

void TForm1::RadioGroup1Click(QObject*)
{
    editSelectedRecord("Restyle", std::nullopt, [this](int slot) {
        document_.setRecordStyle(slot, static_cast<std::uint8_t>(RadioGroup1->ItemIndex()));
    });
}

void TForm1::Label6Click(QObject*)
{
    chooseRecordColor(&GradientRect::FromColor, &CompositionDocument::setRecordFromColor);
}

void TForm1::Label7Click(QObject*)
{
    chooseRecordColor(&GradientRect::ToColor, &CompositionDocument::setRecordToColor);
}

void TForm1::ShowColorInLabel(ColorLabel* label, TColor color)
{
    controls_->ShowColorInLabel(label, color);
}

// The record arrives as a copy: the handlers that the changed controls run
// write into the document meanwhile, and must not change what is loaded.
// The boxes show what the record holds, also a value outside 0..500 that a
// composition file brought: loading shows a record and never changes it.
void TForm1::ShowRectInControls(GradientRect record)
{
    setBoxValue(0, record.Left, &TForm1::SpinEdit1Change);
    setBoxValue(1, record.Top, &TForm1::SpinEdit2Change);
    setBoxValue(2, SubtractWrapping(record.Right, record.Left), &TForm1::SpinEdit3Change);
    setBoxValue(3, SubtractWrapping(record.Bottom, record.Top), &TForm1::SpinEdit4Change);
    if (controls_->showStyleItem(record.Style))
        RadioGroup1Click(RadioGroup1);
    ShowColorInLabel(Label6, record.FromColor);
    ShowColorInLabel(Label7, record.ToColor);
}

// A change that code makes runs the control's handler as the user's change
// would, but directly, nested in the running handler: an error in it ends
// the running handler too.
void TForm1::setBoxValue(int box, std::int32_t value, Handler handler)
{
    static constexpr std::array<SpinEdit* TForm1::*, 4> boxes = {&TForm1::SpinEdit1, &TForm1::SpinEdit2,
                                                                 &TForm1::SpinEdit3, &TForm1::SpinEdit4};
    if (controls_->showBoxValue(box, value))
        (this->*handler)(this->*boxes[static_cast<std::size_t>(box)]);
}

// `step` names the undo step; `box` (0..3 for X, Y, W, H) lets successive
// edits of one box merge into one step.
template <typename Edit>
void TForm1::editSelectedRecord(const char* step, std::optional<int> box, Edit edit)
{
    const int i = selectedSlot();
    if (i < 0)
        return;
    nameStepOnSelected(step, box);
    edit(i);
    RedrawOverlay();
}

// The label shows the new colour as the document signals it.
void TForm1::chooseRecordColor(TColor GradientRect::*color, void (CompositionDocument::*setColor)(int, TColor))
{
    const int i = selectedSlot();
    if (i < 0)
        return;
    nameStepOnSelected("Recolor");
    ColorDialog1.Color = document_.RectTable()[static_cast<std::size_t>(i)].*color;
    if (!ColorDialog1.Execute())
        return;
    (document_.*setColor)(i, ColorDialog1.Color);
    RedrawOverlay();
}

// The overlay's font and colours come from the document each time, so
// nothing depends on which routine drew last. With the gradients shown the
// outlines lie over the composition rendered afresh instead of the snapshot.
void TForm1::RedrawOverlay()
{
    const Picture& under = gradientsShown_ ? gradientsPicture() : pictures_.BackgroundImage;
    Image1->changePicture([this, &under](RasterSurface& display) {
        SetUpOverlayFont(display, document_.BackColor());
        ::RedrawOverlay(display, under, document_.composition());
    });
    updateScreenReaderTexts(gradientsShown_ ? PictureContent::GradientsWithOutlines : PictureContent::Outlines);
    emit overlayRedrawn();
}

// Drawn into the same picture each time, which saves allocating one per
// redraw, and only after the composition changed: loading a record redraws
// the overlay once per box without changing anything. A record that cannot
// be drawn is left out without a word: the picture is redrawn at every
// keystroke, and Test Render still reports it.
const Picture& TForm1::gradientsPicture()
{
    if (gradientsStale_) {
        RenderDrawableComposition(document_.composition(), gradientsPicture_);
        gradientsStale_ = false;
    }
    return gradientsPicture_;
}
