#include "app/tform1.h"

#include "render/fills.h"
#include "render/render_records.h"

#include <QComboBox>

void TForm1::Button5Click(QObject*)
{
    const int i = selectedSlot();
    if (i < 0)
        return;
    updateScreenReaderTexts(PictureContent::OneRendered);
    Image1->changePicture([this, i](RasterSurface& display) {
        display.picture() = state_.BackgroundImage;
        RenderRect(display, state_.RectTable.at(static_cast<std::size_t>(i)));
    });
}

void TForm1::Button3Click(QObject*)
{
    updateScreenReaderTexts(PictureContent::TestRender);
    Image1->changePicture([this](RasterSurface& display) {
        FillWithBackColor(display, BackColor());
        renderAllRecords(display);
    });
    state_.DisplayIsMemoryImage = false;
    state_.BackgroundImage = Image1->picture();
    ReportDone();
}

void TForm1::Button6Click(QObject*)
{
    if (state_.MemoryImageExists) {
        const MessageBoxRequest question{QStringLiteral("Memory Image already exists! Overwrite?"),
                                         QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
        if (dialogs_.messageBox(question) != QMessageBox::Yes)
            return;
    }
    RenderAllToMemory();
    state_.MemoryImageSaved = false;
    ReportDone();
}

void TForm1::Button8Click(QObject*)
{
    if (state_.MemoryImageExists) {
        showMemoryImage();
        return;
    }
    dialogs_.messageBox({QStringLiteral("No Image rendered!"), QStringLiteral("Memory Error"), QMessageBox::Critical,
                         QMessageBox::Ok, QMessageBox::Ok});
}

void TForm1::Label10Click(QObject*)
{
    history_.nameStep(QStringLiteral("Back Color"));
    ColorDialog1.Color = BackColor();
    if (!ColorDialog1.Execute())
        return;
    showBackColor(ColorDialog1.Color);
    redrawOverlay();
}

// The new colour in the label, the display filled with it, the labels'
// colour its inverse, and the plain fill as the new background snapshot.
void TForm1::showBackColor(TColor colour)
{
    ShowColorInLabel(Label10, colour);
    Image1->changePicture([this](RasterSurface& display) {
        FillWithBackColor(display, BackColor());
        display.font.color = InvertColor(BackColor());
    });
    state_.BackgroundImage = Image1->picture();
}

void TForm1::RenderAllToMemory()
{
    updateScreenReaderTexts(PictureContent::MemoryImage);
    Image1->changePicture([this](RasterSurface& display) { renderAllRecords(display); });
    state_.MemoryImage = Image1->picture();
    state_.MemoryImageExists = true;
    state_.DisplayIsMemoryImage = true;
}

void TForm1::ReportDone()
{
    dialogs_.messageBox({QStringLiteral("Operation complete!"), QStringLiteral("System Result"),
                         QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

void TForm1::renderAllRecords(RasterSurface& display) const
{
    RenderRecords(display, std::span<const GradientRect>(state_.RectTable.data(), state_.RectCount));
}

void TForm1::showMemoryImage()
{
    updateScreenReaderTexts(PictureContent::MemoryImage);
    Image1->changePicture([this](RasterSurface& display) { display.picture() = state_.MemoryImage; });
}
