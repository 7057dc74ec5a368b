#include "app/tform1.h"

#include <QComboBox>
#include <QRadioButton>

#include <optional>

// The picture's description follows what it shows (updateScreenReaderTexts).
void TForm1::prepareForScreenReaders()
{
    Image1->setAccessibleName(QStringLiteral("Picture"));
    for (int style = 0; style < GradientStyleCount; ++style)
        RadioGroup1->item(style)->setAccessibleDescription(StyleDirection(style));
    GroupBox1->setAccessibleDescription(QStringLiteral("The rectangle the boxes show"));
    updateScreenReaderTexts(PictureContent::Outlines);
}

// While "New" loads its record the list already selects the new entry, yet
// the count does not hold it: until then nothing counts as selected.
void TForm1::updateScreenReaderTexts(PictureContent shown)
{
    const int slot = selectedSlot();
    std::optional<NamedRect> selected;
    if (slot >= 0 && slot < state_.RectCount)
        selected = NamedRect{ComboBox1->itemText(slot).toStdString(), state_.RectTable.at(static_cast<std::size_t>(slot))};
    Image1->describe(shown, PictureDescription(state_.RectCount, selected ? &*selected : nullptr, shown));
    Label6->setRecordSelected(slot >= 0);
    Label7->setRecordSelected(slot >= 0);
}
