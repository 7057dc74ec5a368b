/*
 * Runs the editor window at display scale 2 and checks that sizes stay in logical pixels, that the
 * picture is shown pixel-doubled without blending, that saving writes the unscaled picture and
 * that drags move records in picture pixels. The fixture sets the scale before its base setup
 * makes the application, and drawPattern gives the picture a known content for the later
 * comparisons.
 */
#include "support/picture_compare.h"
#include "support/window_fixture.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>

#include <utility>

namespace {

// The whole process runs at display scale 2: Qt reads the factor once, when
// the application object is made.
class DisplayScaling : public WindowFixture {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which makes the application; set any later, the factor
        // is not read and the assertion below fails.
        qputenv("QT_SCALE_FACTOR", "2");
        WindowFixture::SetUp();
        ASSERT_EQ(form->devicePixelRatio(), 2) << "the application was made before the scale factor was set";
    }

    // Neighbouring pixels always differ (blue flips between 0 and 255), so any
    // blending of picture pixels shows up as an in-between colour.
    void drawPattern()
    {
        // The casts keep only the low eight bits, so red and green repeat every 256 pixels; e.g.
        // pixel (3, 4) gets red 3, green 4 and blue 255, because 3 + 4 is odd.
        form->Image1->changePicture([](RasterSurface& display) {
            Picture& picture = display.picture();
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.row(y)[x] = PixelFromColor(MakeColor({static_cast<std::uint8_t>(x),
                                                                  static_cast<std::uint8_t>(y),
                                                                  ((x + y) & 1) ? std::uint8_t{255} : std::uint8_t{0}}));
        });
    }
};

TEST_F(DisplayScaling, WindowAndPictureKeepTheirSizesInLogicalPixels)
{
    EXPECT_EQ(form->size(), QSize(651, 513));
    EXPECT_EQ(form->Image1->geometry(), QRect(8, 8, 500, 500));
    // The grab is in device pixels: 651 × 513 logical pixels at scale 2 give 1302 × 1026.
    EXPECT_EQ(form->grab().size(), QSize(1302, 1026));
    EXPECT_EQ(display().width(), 500);
    EXPECT_EQ(display().height(), 500);
}

TEST_F(DisplayScaling, EachPicturePixelBecomesASharpTwoByTwoBlock)
{
    drawPattern();
    const QPixmap shown = form->Image1->grab();
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    const QImage screen = shown.toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), QSize(1000, 1000));
    // Counts every mismatch but reports only the first five, so a blurred picture gives a short
    // failure message.
    int wrong = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const QRgb expected = display().row(y)[x];
            // Picture pixel (10, 3), for example, covers screen pixels (20, 6), (21, 6), (20, 7)
            // and (21, 7).
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                if (screen.pixel(2 * x + dx, 2 * y + dy) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "picture pixel " << x << "," << y << " shows as " << std::hex
                                  << screen.pixel(2 * x + dx, 2 * y + dy) << " instead of " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DisplayScaling, SaveStillWritesThe500By500Picture)
{
    drawPattern();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("scaled.bmp"));
    dialogs.messageAnswers = {QMessageBox::Yes, QMessageBox::Ok};
    dialogs.saveAnswers.push_back(path);
    click(form->Button4);

    const QImage saved(path, "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(500, 500));
    const Picture expected = display();
    Picture written(500, 500);
    // Forcing the top byte to 0xFF makes the comparison ignore whatever alpha the loaded BMP
    // reports.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            written.row(y)[x] = saved.pixel(x, y) | 0xFF000000u;
    EXPECT_TRUE(PicturesEqual(expected, written, "scaled-save"));
}

// Each picture pixel is two screen pixels wide, and the record still follows
// the pointer one picture pixel for one.
TEST_F(DisplayScaling, ADragMovesARecordByPicturePixels)
{
    click(form->Button1);
    perform(dragged(10, 10, 40, 30));
    // The default record (0, 0, 50, 50) moves 30 across and 20 down, to (30, 20, 80, 70).
    EXPECT_EQ(document().RectTable()[0], (GradientRect{30, 20, 80, 70, Horizontal, 0x000000, 0xFFFFFF}));
}

}  // namespace
