#include "app/tform1.h"

#include <QComboBox>
#include <QRadioButton>

#include <array>

namespace {

struct ScreenReaderText {
    QWidget* control;
    const char* name;
    const char* description;
};

}  // namespace

// Names for the controls that show no caption of their own, and for the
// style group, which Qt would name after the group box around it. Buttons,
// style items and the group box are spoken by their captions, the colour
// labels by caption and colour. The picture's description follows what it
// shows (updateScreenReaderTexts).
void TForm1::prepareForScreenReaders()
{
    const std::array<ScreenReaderText, 6> texts = {{
        {ComboBox1, "Rectangles", "The rectangle to edit"},
        {SpinEdit1, "X", "Left edge of the rectangle, 0 to 500"},
        {SpinEdit2, "Y", "Top edge of the rectangle, 0 to 500"},
        {SpinEdit3, "W", "Width of the rectangle, 0 to 500"},
        {SpinEdit4, "H", "Height of the rectangle, 0 to 500"},
        {RadioGroup1, "Style", "Fill style of the rectangle"},
    }};
    for (const ScreenReaderText& text : texts) {
        text.control->setAccessibleName(QString::fromUtf8(text.name));
        text.control->setAccessibleDescription(QString::fromUtf8(text.description));
    }
    Image1->setAccessibleName(QStringLiteral("Picture"));
    for (int style = 0; style < GradientStyleCount; ++style)
        RadioGroup1->item(style)->setAccessibleDescription(StyleDirection(style));
    GroupBox1->setAccessibleDescription(QStringLiteral("The rectangle the boxes show"));
    updateScreenReaderTexts(PictureContent::Outlines);
}

// Read from the document: what the picture shows, and whether From and To
// belong to a selected rectangle.
void TForm1::updateScreenReaderTexts(PictureContent shown)
{
    const int slot = selectedSlot();
    const NamedRect* selected =
        slot >= 0 ? &document_.composition().rectangles.at(static_cast<std::size_t>(slot)) : nullptr;
    Image1->describe(shown, PictureDescription(document_.RectCount(), selected, shown));
    Label6->setRecordSelected(slot >= 0);
    Label7->setRecordSelected(slot >= 0);
}
