#include "app/composition_menu.h"
#include "app/program_settings.h"
#include "files/composition_file.h"
#include "render/overlay.h"
#include "render/render_records.h"
#include "support/picture_compare.h"
#include "support/qt_test_application.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two drawable records around one that no fill can divide (width 0 in
// Horizontal), which Test Render stops at.
constexpr GradientRect Left{20, 30, 220, 330, Diagonal1, 0x0000FF, 0x00FF00};
constexpr GradientRect Flat{100, 100, 100, 400, Horizontal, 0xFFFFFF, 0x000000};
constexpr GradientRect Right{150, 60, 480, 260, Diamond2, 0xFF00FF, 0x00FFFF};
const Composition Mixed{0x804020, {{"Left", Left}, {"Flat", Flat}, {"Right", Right}}};
const Composition Drawable{0x804020, {{"Left", Left}, {"Right", Right}}};

// What the display must show with the gradients on: Test Render's picture of
// the records it can draw, with every record's outline and label over it.
Picture gradientsWithOutlines(const Composition& drawn, const Composition& outlined)
{
    Picture shown(PictureSize, PictureSize);
    RasterSurface display(shown);
    SetUpOverlayFont(display, outlined.background);
    RedrawOverlay(display, RenderComposition(drawn), outlined);
    return shown;
}

class GradientsWhileEditing : public WindowFixture {
protected:
    // The settings go to the test process's own folder, which the
    // application object sets up: it comes first.
    void SetUp() override
    {
        EnsureQtApplication();
        ProgramSettings().remove(QStringLiteral("showGradientsWhileEditing"));
        WindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        QObject::connect(form.get(), &TForm1::overlayRedrawn, form.get(), [this] { ++redraws; });
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        ProgramSettings().remove(QStringLiteral("showGradientsWhileEditing"));
    }

    void open(const Composition& composition)
    {
        const QString path = folder.filePath(QStringLiteral("mixed.veltrane"));
        WriteCompositionFile(composition, path);
        form->openCompositionFile(path);
        ASSERT_EQ(document().composition(), composition);
    }

    void pressCtrlG()
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : form.get(), Qt::Key_G, Qt::ControlModifier);
    }

    QAction* toggle() const { return form->compositionMenu().showGradientsAction(); }

    QTemporaryDir folder;
    int redraws = 0;
};

TEST_F(GradientsWhileEditing, AreOffAtFirstStart)
{
    EXPECT_FALSE(form->gradientsShown());
    EXPECT_TRUE(toggle()->isCheckable());
    EXPECT_FALSE(toggle()->isChecked());
}

// The records that cannot be drawn are left out without an error box, and
// neither the background snapshot nor the memory image or its flags change.
TEST_F(GradientsWhileEditing, ShowTestRendersPictureUnderTheOutlines)
{
    open(Mixed);
    const WindowPictures before = form->pictures();
    redraws = 0;
    pressCtrlG();
    EXPECT_TRUE(form->gradientsShown());
    EXPECT_TRUE(toggle()->isChecked());
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(PicturesEqual(gradientsWithOutlines(Drawable, Mixed), display(), "gradients-after-CtrlG"));
    EXPECT_TRUE(form->Image1->accessibleDescription().startsWith(QStringLiteral("Gradients with outlines of 3 rectangles.")))
        << form->Image1->accessibleDescription().toStdString();

    // Every later redraw renders the composition as it is then.
    typeInto(form->SpinEdit1, QStringLiteral("40"));
    Composition moved = Mixed;
    moved.rectangles[0].record = {40, 30, 240, 330, Diagonal1, 0x0000FF, 0x00FF00};
    Composition movedDrawable = Drawable;
    movedDrawable.rectangles[0].record = moved.rectangles[0].record;
    ASSERT_EQ(document().composition(), moved);
    EXPECT_TRUE(PicturesEqual(gradientsWithOutlines(movedDrawable, moved), display(), "gradients-after-typing"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form->pictures().BackgroundImage, before.BackgroundImage);
    EXPECT_EQ(form->pictures().MemoryImage, before.MemoryImage);
    EXPECT_EQ(form->pictures().MemoryImageExists, before.MemoryImageExists);
    EXPECT_EQ(form->pictures().MemoryImageSaved, before.MemoryImageSaved);
    EXPECT_EQ(form->pictures().DisplayIsMemoryImage, before.DisplayIsMemoryImage);

    // Off again: the outlines lie over the snapshot as before.
    pressCtrlG();
    EXPECT_FALSE(form->gradientsShown());
    Picture plain(PictureSize, PictureSize);
    RasterSurface surface(plain);
    SetUpOverlayFont(surface, moved.background);
    RedrawOverlay(surface, before.BackgroundImage, moved);
    EXPECT_TRUE(PicturesEqual(plain, display(), "gradients-after-the-second-CtrlG"));
    EXPECT_TRUE(form->Image1->accessibleDescription().startsWith(QStringLiteral("Outlines of 3 rectangles.")));
}

// A render on display stays there until the next change; turning the
// gradients on or off does not take it away.
TEST_F(GradientsWhileEditing, LeaveARenderOnDisplayAlone)
{
    open(Drawable);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);  // "Operation complete!"
    click(form->Button3);
    const Picture testRender = display();
    redraws = 0;
    toggle()->trigger();
    EXPECT_TRUE(form->gradientsShown());
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(display(), testRender);
    // The next change redraws with the gradients.
    click(form->Button1);
    EXPECT_GE(redraws, 1);
    Composition added = Drawable;
    added.rectangles.push_back({"Rect#2", DefaultRect()});
    EXPECT_TRUE(PicturesEqual(gradientsWithOutlines(added, added), display(), "gradients-after-New"));
}

// Kept with the recent files: the next window starts with them shown, and
// its first redraw shows them.
TEST_F(GradientsWhileEditing, AreRememberedForTheNextStart)
{
    pressCtrlG();
    ASSERT_TRUE(form->gradientsShown());
    form.reset();
    EXPECT_TRUE(ProgramSettings().value(QStringLiteral("showGradientsWhileEditing")).toBool());
    form = std::make_unique<TForm1>(dialogs);
    form->show();
    EXPECT_TRUE(form->gradientsShown());
    EXPECT_TRUE(form->compositionMenu().showGradientsAction()->isChecked());
    open(Drawable);
    EXPECT_TRUE(PicturesEqual(gradientsWithOutlines(Drawable, Drawable), display(), "gradients-after-opening"));

    form->compositionMenu().showGradientsAction()->trigger();
    form.reset();
    form = std::make_unique<TForm1>(dialogs);
    EXPECT_FALSE(form->gradientsShown());
}

// A value edited by hand that is no Boolean reads as off.
TEST_F(GradientsWhileEditing, AnUnreadableSettingIsOff)
{
    form.reset();
    ProgramSettings().setValue(QStringLiteral("showGradientsWhileEditing"), QStringLiteral("sometimes"));
    form = std::make_unique<TForm1>(dialogs);
    EXPECT_FALSE(form->gradientsShown());
}

}  // namespace
