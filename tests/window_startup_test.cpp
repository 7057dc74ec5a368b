/*
 * Checks the window's state right after start-up and a few direct operations on it: black
 * pictures, the start values of document and picture state, the display font, unselected controls,
 * and pixel-exact display of the picture. It also covers kept pen and font state when the picture
 * is replaced, released snapshots on destroy, closing without a question, and painting without
 * loading any image-format plugin. anImageFormatPluginIsLoaded reads the process memory map to see
 * which shared libraries are mapped.
 */
#include "support/picture_compare.h"
#include "support/test_pictures.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>

#include <fstream>
#include <string>

namespace {

bool anImageFormatPluginIsLoaded()
{
    // On Linux each line of /proc/self/maps describes one mapping, including the path of any
    // mapped library. If the file cannot be opened, the loop ends at once and false is returned.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/imageformats/") != std::string::npos)
            return true;
    return false;
}

class WindowStartup : public WindowFixture {};

TEST_F(WindowStartup, ThePicturesAreBlack)
{
    // All three pictures start as plain black.
    EXPECT_TRUE(PicturesEqual(plainPicture(0x000000), display(), "startup-display"));
    EXPECT_TRUE(PicturesEqual(plainPicture(0x000000), pictures().BackgroundImage, "startup-background"));
    EXPECT_TRUE(PicturesEqual(plainPicture(0x000000), pictures().MemoryImage, "startup-memory"));
}

TEST_F(WindowStartup, TheStateHoldsItsStartValues)
{
    EXPECT_EQ(document().RectCount(), 0);
    // Nothing has been rendered to memory yet, so there is nothing unsaved and no memory image.
    EXPECT_TRUE(pictures().MemoryImageSaved);
    EXPECT_FALSE(pictures().MemoryImageExists);
    EXPECT_FALSE(pictures().DisplayIsMemoryImage);
    EXPECT_EQ(form->document().BackColor(), 0x000000u);
    // No outline overlay was drawn: the pen is still in the background colour
    // of the first fill, where drawing the overlay leaves it in the inverse.
    EXPECT_EQ(form->Image1->surface().pen.color, form->document().BackColor());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WindowStartup, TheDisplayFontIsCourierTenPointsInTheInverseOfTheBackground)
{
    const RasterSurface& surface = form->Image1->surface();
    EXPECT_EQ(surface.font.name, "Courier");
    EXPECT_EQ(surface.font.sizePoints, 10);
    EXPECT_EQ(surface.font.color, 0xFFFFFFu);
}

TEST_F(WindowStartup, TheControlsShowNothingSelected)
{
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Rect #"));
    for (SpinEdit* box : {form->SpinEdit1, form->SpinEdit2, form->SpinEdit3, form->SpinEdit4})
        EXPECT_EQ(box->text(), QStringLiteral("0"));
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
}

TEST_F(WindowStartup, ThePictureControlShowsTheDisplayPixelForPixel)
{
    Picture pattern(500, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            pattern.row(y)[x] = PixelFromColor(static_cast<TColor>((x * 7) ^ (y * 131) ^ (x * y)));
    form->Image1->changePicture([&pattern](RasterSurface& display) { display.picture() = pattern; });
    // Converted to RGB32 so pixel() reads one 32-bit value per point whatever format grab
    // produced.
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // ASSERT stops the test before reading out of range if the control shows the picture scaled or
    // cropped.
    ASSERT_EQ(shown.size(), QSize(500, 500));
    Picture onScreen(500, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            onScreen.row(y)[x] = shown.pixel(x, y);
    EXPECT_TRUE(PicturesEqual(pattern, onScreen, "picture-control"));
}

TEST_F(WindowStartup, CopyingAPictureIntoTheDisplayKeepsItsDrawingState)
{
    // The pen colour and the picture are both changed in one call, so the checks below show that
    // replacing the picture leaves pen and font as they were.
    form->Image1->changePicture([](RasterSurface& surface) {
        surface.pen.color = 0x123456;
        surface.picture() = plainPicture(0x00FF00);
    });
    const RasterSurface& again = form->Image1->surface();
    EXPECT_EQ(again.pen.color, 0x123456u);
    EXPECT_EQ(again.font.name, "Courier");
    EXPECT_EQ(again.font.color, 0xFFFFFFu);
    EXPECT_EQ(again.picture().pixelColor(250, 250), 0x00FF00u);
}

TEST_F(WindowStartup, DestroyingTheWindowReleasesTheSnapshots)
{
    // The destroy handler is called directly with the form as sender, without closing the window.
    form->FormDestroy(form.get());
    EXPECT_TRUE(pictures().MemoryImage.isEmpty());
    EXPECT_TRUE(pictures().BackgroundImage.isEmpty());
}

TEST_F(WindowStartup, CloseClosesTheWindowWithoutAQuestionWhenNothingWaitsToBeSaved)
{
    // Close brings no question here because MemoryImageSaved is true at start-up.
    click(form->Button7);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Loading the image-format plugins was most of the cost of the first paint.
TEST_F(WindowStartup, PaintingTheWindowLoadsNoImageFormatPlugin)
{
    // ASSERT, because a plugin already loaded by earlier work in this process would make the check
    // after painting meaningless.
    ASSERT_FALSE(anImageFormatPluginIsLoaded()) << "already loaded before the window was painted";
    // grab forces a full paint of the window.
    form->grab();
    EXPECT_FALSE(anImageFormatPluginIsLoaded());
}

}  // namespace
