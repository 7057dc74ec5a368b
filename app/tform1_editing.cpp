#include "app/tform1.h"

#include "app/application_title.h"
#include "render/overlay.h"

#include <QComboBox>
#include <QGroupBox>

#include <span>

namespace {

QString numbered(const char* prefix, int number)
{
    return QString::fromUtf8(prefix) + QString::number(number);
}

}  // namespace

void TForm1::Button1Click(QObject*)
{
    if (state_.RectCount >= RectSlotCount) {
        dialogs_.messageBox({QStringLiteral("All %1 rectangles are in use. Remove one before adding another.")
                                 .arg(RectSlotCount),
                             QString::fromUtf8(ApplicationTitle), QMessageBox::Information, QMessageBox::Ok,
                             QMessageBox::Ok});
        return;
    }
    const std::uint8_t n = state_.RectCount;
    history_.nameStep(numbered("New Rect#", n));
    ComboBox1->addItem(numbered("Rect#", n));
    state_.RectTable[n] = DefaultRect();
    ComboBox1->setCurrentIndex(n);
    ShowRectInControls(state_.RectTable[n]);
    GroupBox1->setTitle(numbered("Rec #", n));
    state_.RectCount = static_cast<std::uint8_t>(n + 1);
    redrawOverlay();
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
    for (int slot = i + 1; slot < state_.RectCount; ++slot)
        state_.RectTable[slot - 1] = state_.RectTable[slot];
    ComboBox1->removeItem(i);
    // The list would select a neighbour; a removal leaves nothing selected.
    ComboBox1->setCurrentIndex(-1);
    state_.RectCount = static_cast<std::uint8_t>(state_.RectCount - 1);
    updateScreenReaderTexts(Image1->content());
}

void TForm1::ComboBox1Change(QObject*)
{
    const int i = selectedSlot();
    // Loading brings a record's values outside 0..500 into range.
    nameStepOnSelected("Select");
    ShowRectInControls(state_.RectTable.at(static_cast<std::size_t>(i)));
    GroupBox1->setTitle(numbered("Rec #", i));
    redrawOverlay();
}

void TForm1::SpinEdit1Change(QObject*)
{
    editSelectedRecord("Move", 0, [this](GradientRect& record) {
        record.Left = SpinEdit1->Value();
        record.Right = AddWrapping(SpinEdit3->Value(), record.Left);
    });
}

void TForm1::SpinEdit2Change(QObject*)
{
    editSelectedRecord("Move", 1, [this](GradientRect& record) {
        record.Top = SpinEdit2->Value();
        record.Bottom = AddWrapping(SpinEdit4->Value(), record.Top);
    });
}

void TForm1::SpinEdit3Change(QObject*)
{
    editSelectedRecord("Resize", 2,
                       [this](GradientRect& record) { record.Right = AddWrapping(SpinEdit3->Value(), record.Left); });
}

void TForm1::SpinEdit4Change(QObject*)
{
    editSelectedRecord("Resize", 3,
                       [this](GradientRect& record) { record.Bottom = AddWrapping(SpinEdit4->Value(), record.Top); });
}

void TForm1::RadioGroup1Click(QObject*)
{
    editSelectedRecord("Restyle", std::nullopt, [this](GradientRect& record) {
        record.Style = static_cast<std::uint8_t>(RadioGroup1->ItemIndex());
    });
}

void TForm1::Label6Click(QObject*)
{
    chooseRecordColor(Label6, &GradientRect::FromColor);
}

void TForm1::Label7Click(QObject*)
{
    chooseRecordColor(Label7, &GradientRect::ToColor);
}

void TForm1::ShowColorInLabel(ColorLabel* label, TColor colour)
{
    label->setColor(colour);
    label->setTextColor(InvertColor(colour));
}

// The record arrives as a copy: the handlers that the changed controls run
// write into the table meanwhile, and must not change what is loaded.
void TForm1::ShowRectInControls(GradientRect record)
{
    setBoxValue(SpinEdit1, record.Left, &TForm1::SpinEdit1Change);
    setBoxValue(SpinEdit2, record.Top, &TForm1::SpinEdit2Change);
    setBoxValue(SpinEdit3, SubtractWrapping(record.Right, record.Left), &TForm1::SpinEdit3Change);
    setBoxValue(SpinEdit4, SubtractWrapping(record.Bottom, record.Top), &TForm1::SpinEdit4Change);
    if (RadioGroup1->setItemIndex(record.Style))
        RadioGroup1Click(RadioGroup1);
    ShowColorInLabel(Label6, record.FromColor);
    ShowColorInLabel(Label7, record.ToColor);
}

// A change that code makes runs the control's handler as the user's change
// would, but directly, nested in the running handler: an error in it ends
// the running handler too.
void TForm1::setBoxValue(SpinEdit* box, std::int64_t value, Handler handler)
{
    if (box->setValue(value))
        (this->*handler)(box);
}

int TForm1::selectedSlot() const
{
    return ComboBox1->currentIndex();
}

// `step` names the undo step; `box` (0..3 for X, Y, W, H) lets successive
// edits of one box merge into one step.
void TForm1::editSelectedRecord(const char* step, std::optional<int> box,
                                const std::function<void(GradientRect&)>& edit)
{
    const int i = selectedSlot();
    if (i < 0)
        return;
    nameStepOnSelected(step, box);
    edit(state_.RectTable.at(static_cast<std::size_t>(i)));
    redrawOverlay();
}

void TForm1::chooseRecordColor(ColorLabel* label, TColor GradientRect::*colour)
{
    const int i = selectedSlot();
    if (i < 0)
        return;
    nameStepOnSelected("Recolor");
    GradientRect& record = state_.RectTable.at(static_cast<std::size_t>(i));
    ColorDialog1.Color = record.*colour;
    if (!ColorDialog1.Execute())
        return;
    record.*colour = ColorDialog1.Color;
    ShowColorInLabel(label, ColorDialog1.Color);
    redrawOverlay();
}

void TForm1::redrawOverlay()
{
    Image1->changePicture([this](RasterSurface& display) {
        RedrawOverlay(display, state_.BackgroundImage,
                      std::span<const GradientRect>(state_.RectTable.data(), state_.RectCount), BackColor());
    });
    updateScreenReaderTexts(PictureContent::Outlines);
    emit overlayRedrawn();
}
