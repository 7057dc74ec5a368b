/*
 * Renders the composition onto the displayed picture and keeps the window's snapshots and
 * memory-image flags in step with what is shown. The background snapshot, the memory image and the
 * flags in pictures_ decide what later renders start from and what saving and closing ask.
 */
#include "app/tform1.h"

#include "render/back_color.h"
#include "render/fills.h"
#include "render/render_records.h"

#include <QComboBox>

void TForm1::Button5Click(QObject*)
{
    const int i = selectedSlot();
    // With no selected record there is nothing to render.
    if (i < 0)
        return;
    updateScreenReaderTexts(PictureContent::OneRendered);
    Image1->changePicture([this, i](RasterSurface& display) {
        // One record is drawn over the background snapshot, not over the current display.
        display.picture() = pictures_.BackgroundImage;
        RenderRect(display, document_.RectTable()[static_cast<std::size_t>(i)]);
    });
}

void TForm1::Button3Click(QObject*)
{
    updateScreenReaderTexts(PictureContent::TestRender);
    Image1->changePicture([this](RasterSurface& display) {
        FillWithBackColor(display, document_.BackColor());
        renderAllRecords(display);
    });
    pictures_.DisplayIsMemoryImage = false;
    // The test render becomes the background that later single-record renders start from.
    pictures_.BackgroundImage = Image1->picture();
    ReportDone();
}

void TForm1::Button6Click(QObject*)
{
    // An existing memory image is only replaced after a Yes, which is also the default button.
    if (pictures_.MemoryImageExists) {
        const MessageBoxRequest question{QStringLiteral("Memory Image already exists! Overwrite?"),
                                         QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
        if (dialogs_.messageBox(question) != QMessageBox::Yes)
            return;
    }
    RenderAllToMemory();
    // A fresh memory image counts as unsaved until Button4Click saves it, so closing asks about
    // it.
    pictures_.MemoryImageSaved = false;
    ReportDone();
}

void TForm1::Button8Click(QObject*)
{
    if (pictures_.MemoryImageExists) {
        showMemoryImage();
        return;
    }
    dialogs_.messageBox({QStringLiteral("No Image rendered!"), QStringLiteral("Memory Error"), QMessageBox::Critical,
                         QMessageBox::Ok, QMessageBox::Ok});
}

// The label shows the new colour as the document signals it.
void TForm1::Label10Click(QObject*)
{
    // The step is named before the document changes, so the change this dialog makes is recorded
    // as "Back Color".
    history_.nameStep(QStringLiteral("Back Color"));
    ColorDialog1.Color = document_.BackColor();
    if (!ColorDialog1.Execute())
        return;
    document_.setBackColor(ColorDialog1.Color);
    showBackColor();
    RedrawOverlay();
}

// The display filled with the background colour, and the plain fill as the
// new background snapshot. The labels take their colour when the overlay is
// drawn over it.
void TForm1::showBackColor()
{
    Image1->changePicture([this](RasterSurface& display) { FillWithBackColor(display, document_.BackColor()); });
    pictures_.BackgroundImage = Image1->picture();
}

void TForm1::RenderAllToMemory()
{
    updateScreenReaderTexts(PictureContent::MemoryImage);
    // Unlike Button3Click, no background fill comes first here.
    Image1->changePicture([this](RasterSurface& display) { renderAllRecords(display); });
    pictures_.MemoryImage = Image1->picture();
    pictures_.MemoryImageExists = true;
    // Button4Click reads this flag to decide whether to ask before saving.
    pictures_.DisplayIsMemoryImage = true;
}

void TForm1::ReportDone()
{
    dialogs_.messageBox({QStringLiteral("Operation complete!"), QStringLiteral("System Result"),
                         QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

void TForm1::renderAllRecords(RasterSurface& display) const
{
    RenderRecords(display, document_.composition().rectangles);
}

void TForm1::showMemoryImage()
{
    updateScreenReaderTexts(PictureContent::MemoryImage);
    Image1->changePicture([this](RasterSurface& display) { display.picture() = pictures_.MemoryImage; });
}
