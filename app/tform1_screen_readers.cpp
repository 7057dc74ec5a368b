#include "app/tform1.h"

#include <QRadioButton>

// The picture's description follows what it shows (updateScreenReaderTexts).
void TForm1::prepareForScreenReaders()
{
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
