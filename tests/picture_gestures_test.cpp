#include "app/picture_gestures.h"
#include "files/composition_file.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Four records: A, and B lying over its lower right quarter; a record with
// no area; one reaching past the picture's left edge, as a file may hold it.
const Composition Scene{0x000000,
                        {{"A", {100, 100, 200, 200, Horizontal, 0x0000FF, 0xFFFFFF}},
                         {"B", {150, 150, 250, 250, Vertical, 0x00FF00, 0x000000}},
                         {"Flat", {300, 300, 300, 350, Horizontal, 0, 0xFFFFFF}},
                         {"Wide", {-100, 400, 50, 450, Horizontal, 0, 0xFFFFFF}}}};

constexpr GradientRect A = {100, 100, 200, 200, Horizontal, 0x0000FF, 0xFFFFFF};
constexpr GradientRect B = {150, 150, 250, 250, Vertical, 0x00FF00, 0x000000};
constexpr GradientRect Wide = {-100, 400, 50, 450, Horizontal, 0, 0xFFFFFF};

constexpr GradientRect moved(GradientRect record, std::int32_t left, std::int32_t top)
{
    const std::int32_t width = record.Right - record.Left;
    const std::int32_t height = record.Bottom - record.Top;
    return {left, top, left + width, top + height, record.Style, record.FromColor, record.ToColor};
}

constexpr GradientRect sized(GradientRect record, std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height)
{
    return {left, top, left + width, top + height, record.Style, record.FromColor, record.ToColor};
}

UserAction cancelled(int x, int y, int toX, int toY, int by)
{
    UserAction action = dragged(x, y, toX, toY);
    action.kind = ActionKind::CancelDragOnPicture;
    action.target = by;
    return action;
}

struct GestureCase {
    const char* name;
    int selectedBefore;  // -1: nothing chosen in the list first; opening the file selects the first record
    UserAction gesture;
    // The record the gesture changes or adds, and the slot it lies in.
    int slot;
    GradientRect record;
    int selectedAfter;
    const char* step;  // the step Undo takes back, "" for none
};

void PrintTo(const GestureCase& c, std::ostream* out)
{
    *out << c.name;
}

const GestureCase Gestures[] = {
    {"a click selects the topmost record under the pointer", -1, clickedAt(200, 200), 1, B, 1, ""},
    {"a click on a record lying under another selects it where it shows", -1, clickedAt(120, 120), 0, A, 0, ""},
    {"a click where no record lies changes nothing", 0, clickedAt(400, 50), 0, A, 0, ""},
    {"a record with no area is not hit", 1, clickedAt(300, 320), 2, Scene.rectangles[2].record, 1, ""},
    {"a click on the left of a record that reaches past the picture selects it", -1, clickedAt(10, 420), 3, Wide,
     3, ""},
    {"a short press and release on the selected record's edge is a click", 0, clickedAt(199, 180), 1, B, 1, ""},
    {"dragging a record moves it pixel for pixel and selects it", -1, dragged(120, 120, 150, 130), 0,
     moved(A, 130, 110), 0, "Move A"},
    {"a move stops at 0", -1, dragged(120, 120, -7, 120), 0, moved(A, 0, 100), 0, "Move A"},
    {"a move stops at 500", -1, dragged(120, 120, 640, 500), 0, moved(A, 500, 480), 0, "Move A"},
    {"a move along X keeps a Y of its own", -1, dragged(10, 420, 10, 430), 3, moved(Wide, -100, 410), 3,
     "Move Wide"},
    {"a move that writes X brings it into range", -1, dragged(10, 420, 30, 420), 3, moved(Wide, 0, 400), 3,
     "Move Wide"},
    {"a drag that ends where it started is no step", -1, dragged(120, 120, 120, 120), 0, A, 0, ""},
    {"the right edge of the selected record resizes it", 0, dragged(199, 120, 229, 120), 0,
     sized(A, 100, 100, 130, 100), 0, "Resize A"},
    {"the grab margin reaches outside the edge", 0, dragged(202, 120, 232, 120), 0, sized(A, 100, 100, 130, 100),
     0, "Resize A"},
    {"the left edge moves X and keeps the right edge", 0, dragged(100, 120, 80, 120), 0,
     sized(A, 80, 100, 120, 100), 0, "Resize A"},
    {"the left edge never passes the right one", 0, dragged(100, 120, 300, 120), 0, sized(A, 199, 100, 1, 100), 0,
     "Resize A"},
    {"the width stops at 1", 0, dragged(199, 120, 20, 120), 0, sized(A, 100, 100, 1, 100), 0, "Resize A"},
    {"the width stops at 500", 0, dragged(199, 120, 640, 120), 0, sized(A, 100, 100, 500, 100), 0, "Resize A"},
    {"the top edge stops at 0", 0, dragged(120, 100, 120, -7), 0, sized(A, 100, 0, 100, 200), 0, "Resize A"},
    {"a corner resizes both ways", 0, dragged(199, 199, 149, 139), 0, sized(A, 100, 100, 50, 40), 0, "Resize A"},
    {"the selected record's edge comes before the record lying over it", 0, dragged(199, 180, 219, 180), 0,
     sized(A, 100, 100, 120, 100), 0, "Resize A"},
    {"inside another record the press moves that one", 1, dragged(120, 120, 130, 120), 0, moved(A, 110, 100), 0,
     "Move A"},
    {"where no record lies a drag draws a new one", -1, dragged(350, 50, 300, 20), 4,
     {300, 20, 350, 50, Horizontal, 0x000000, 0xFFFFFF}, 4, "New Rect#4"},
    {"with Shift a drag draws over a record", 0, dragged(120, 120, 160, 170, true), 4,
     {120, 120, 160, 170, Horizontal, 0x000000, 0xFFFFFF}, 4, "New Rect#4"},
    {"a drawn box is kept within the picture", -1, dragged(450, 450, 640, 500), 4,
     {450, 450, 500, 500, Horizontal, 0x000000, 0xFFFFFF}, 4, "New Rect#4"},
    {"a draw of no height adds nothing", -1, dragged(350, 50, 420, 50), 3, Wide, 0, ""},
    {"Escape puts the record back and the selection as the press found it", -1, cancelled(220, 220, 170, 170, 0), 1,
     B, 0, ""},
    {"a second button cancels a resize", 0, cancelled(199, 120, 260, 120, 1), 0, A, 0, ""},
    {"Escape cancels a draw", -1, cancelled(350, 50, 300, 20, 0), 3, Wide, 0, ""},
};

// The colours alone: a file or the clipboard may bring a colour space or
// another pixel format along.
bool samePixels(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return false;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFFu) != (expected.pixel(x, y) & 0xFFFFFFu))
                return false;
    return true;
}

class PictureGestures : public WindowFixture, public ::testing::WithParamInterface<GestureCase> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("scene.veltrane"));
        WriteCompositionFile(Scene, path);
        form->openCompositionFile(path);
        ASSERT_EQ(document().RectCount(), 4);
    }

    void choose(int entry)
    {
        if (entry >= 0)
            perform(act(ActionKind::ChooseEntry, entry));
    }

    QTemporaryDir folder;
};

TEST_P(PictureGestures, LeaveTheRecordsAsTheUserMeantThem)
{
    const GestureCase& c = GetParam();
    choose(c.selectedBefore);
    const int stepsBefore = form->undoStack().count();
    perform(c.gesture);
    ASSERT_GT(document().RectCount(), c.slot);
    EXPECT_EQ(document().RectTable()[static_cast<std::size_t>(c.slot)], c.record);
    EXPECT_EQ(document().selection(), c.selectedAfter);
    EXPECT_EQ(form->ComboBox1->currentIndex(), c.selectedAfter);
    const bool stepMade = *c.step != '\0';
    EXPECT_EQ(form->undoStack().count(), stepsBefore + (stepMade ? 1 : 0));
    if (stepMade) {
        EXPECT_EQ(form->undoStack().undoText().toStdString(), c.step);
        // One step takes the whole gesture back.
        perform(act(ActionKind::Undo));
        EXPECT_EQ(document().composition(), Scene);
    }
    EXPECT_FALSE(form->Image1->gestureRunning());
}

INSTANTIATE_TEST_SUITE_P(Table, PictureGestures, ::testing::ValuesIn(Gestures));

// The boxes show what the drag writes as it goes; the picture's description
// waits for the release.
TEST_F(PictureGestures, BoxesFollowTheDragAndTheDescriptionWaitsForTheRelease)
{
    choose(0);
    const QString before = form->Image1->accessibleDescription();
    QWindow* window = form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, onWindow(120, 120));
    QTest::mouseMove(window, onWindow(140, 130));
    QTest::mouseMove(window, onWindow(150, 135));
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("130"));
    EXPECT_EQ(form->SpinEdit2->text(), QStringLiteral("115"));
    EXPECT_EQ(form->Image1->accessibleDescription(), before);
    QTest::mouseRelease(window, Qt::LeftButton, {}, onWindow(150, 135));
    EXPECT_TRUE(form->Image1->accessibleDescription().contains(QStringLiteral("at 130, 115, 100 by 100")))
        << form->Image1->accessibleDescription().toStdString();
}

// The marks follow the document's selected record, and a draw shows the box
// it spans until the release adds the record.
TEST_F(PictureGestures, TheMarksFollowTheSelectionAndTheBoxBeingDrawn)
{
    choose(1);
    EXPECT_EQ(form->Image1->selectedBox(), BoxOf(B));
    perform(dragged(120, 120, 130, 125));
    EXPECT_EQ(form->Image1->selectedBox(), BoxOf(moved(A, 110, 105)));
    QWindow* window = form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, onWindow(300, 40));
    QTest::mouseMove(window, onWindow(320, 60));
    QTest::mouseMove(window, onWindow(340, 30));
    EXPECT_EQ(form->Image1->drawnBox(), (PictureBox{300, 30, 40, 10}));
    QTest::mouseRelease(window, Qt::LeftButton, {}, onWindow(340, 30));
    EXPECT_EQ(form->Image1->drawnBox(), std::nullopt);
    EXPECT_EQ(form->Image1->selectedBox(), (PictureBox{300, 30, 40, 10}));
}

// A value typed out of range is brought into range as its own step before
// the gesture, and the focus stays in the box.
TEST_F(PictureGestures, ATypedValueOutOfRangeIsItsOwnStepBeforeTheGesture)
{
    choose(0);
    typeInto(form->SpinEdit1, QStringLiteral("700"));
    ASSERT_EQ(document().RectTable()[0].Left, 700);
    perform(dragged(200, 200, 210, 200));
    EXPECT_EQ(document().RectTable()[0], moved(A, 500, 100));
    EXPECT_EQ(document().RectTable()[1], moved(B, 160, 150));
    EXPECT_TRUE(form->SpinEdit1->hasFocus());
    EXPECT_EQ(form->undoStack().undoText().toStdString(), "Move B");
    perform(act(ActionKind::Undo, 1));
    EXPECT_EQ(document().RectTable()[1], B);
    EXPECT_EQ(form->undoStack().undoText().toStdString(), "Move A");
    EXPECT_EQ(document().RectTable()[0], moved(A, 500, 100));
}

TEST_F(PictureGestures, DrawingAtFiftyOneRecordsShowsNewsMessage)
{
    while (document().RectCount() < RectSlotCount)
        perform(act(ActionKind::ClickNew));
    const std::size_t messages = dialogs.messages.size();
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    perform(dragged(350, 60, 400, 90));
    EXPECT_EQ(document().RectCount(), RectSlotCount);
    ASSERT_EQ(dialogs.messages.size(), messages + 1);
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(QStringLiteral("All 51 rectangles are in use")));
}

// A gesture that lost its release (another program took the pointer) ends
// at the next press, and the next gesture works as usual.
TEST_F(PictureGestures, APressAfterALostReleaseStartsAfresh)
{
    QWindow* window = form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, onWindow(120, 120));
    QTest::mouseMove(window, onWindow(160, 160));
    perform(cancelled(120, 120, 150, 150, 1));
    perform(dragged(220, 220, 250, 220));
    EXPECT_EQ(document().RectTable()[0], A);
    EXPECT_EQ(document().RectTable()[1], moved(B, 180, 150));
}

// The handles are painted on screen only; what Save, Copy Picture and Export
// Picture As take is the display picture.
TEST_F(PictureGestures, HandlesShowOverThePictureButNeverInIt)
{
    choose(0);
    const Picture shown = display();
    QTest::mouseMove(form->windowHandle(), onWindow(300, 60));
    ASSERT_TRUE(form->Image1->showsMarks());
    const QImage onScreen = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = PictureImage(display()).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(samePixels(onScreen, picture)) << "the handles are not on screen";
    EXPECT_EQ(display(), shown);

    form->copyPictureCommand();
    EXPECT_TRUE(samePixels(QGuiApplication::clipboard()->image(), picture));

    const QString path = folder.filePath(QStringLiteral("saved.bmp"));
    // "Save this Image instead?" Yes, the file, then "Operation complete!".
    dialogs.queue({.messages = {QMessageBox::Yes, QMessageBox::Ok}, .saves = {path}});
    perform(act(ActionKind::ClickSave));
    EXPECT_TRUE(samePixels(QImage(path), picture));

    const QString exported = folder.filePath(QStringLiteral("exported.png"));
    dialogs.fileAnswers.push_back(exported);
    form->exportPictureCommand();
    EXPECT_TRUE(samePixels(QImage(exported), picture));

    // With the pointer elsewhere the screen shows the picture alone.
    QTest::mouseMove(form->windowHandle(), form->Button1->geometry().center());
    EXPECT_FALSE(form->Image1->showsMarks());
    EXPECT_TRUE(samePixels(form->Image1->grab().toImage(), picture));
}

TEST(PicturePixels, AreTheSquaresThatHoldThePoint)
{
    EXPECT_EQ(PictureView::PixelAt(QPointF(10.5, 3.75)), (PicturePoint{10, 3}));
    EXPECT_EQ(PictureView::PixelAt(QPointF(-0.5, 499.99)), (PicturePoint{-1, 499}));
    EXPECT_EQ(PictureView::PixelAt(QPointF(1e12, -1e12)), (PicturePoint{1000000, -1000000}));
}

// What the pointer's shape says a press would do, with A selected.
struct CursorCase {
    int x;
    int y;
    Qt::CursorShape shape;
};

TEST_F(PictureGestures, ThePointerShowsWhatAPressWouldDo)
{
    choose(0);
    const CursorCase cases[] = {
        {150, 120, Qt::SizeAllCursor},   // inside A: move
        {220, 220, Qt::SizeAllCursor},   // inside B only: move B
        {400, 60, Qt::CrossCursor},      // nothing: draw
        {199, 150, Qt::SizeHorCursor},   // A's right edge
        {150, 101, Qt::SizeVerCursor},   // A's top edge
        {100, 100, Qt::SizeFDiagCursor}, // top left corner
        {199, 199, Qt::SizeFDiagCursor}, // bottom right corner
        {199, 100, Qt::SizeBDiagCursor}, // top right corner
        {101, 198, Qt::SizeBDiagCursor}, // bottom left corner
    };
    for (const CursorCase& c : cases) {
        QTest::mouseMove(form->windowHandle(), onWindow(c.x, c.y));
        EXPECT_EQ(form->Image1->cursor().shape(), c.shape) << c.x << "," << c.y;
    }
    // Shift draws anywhere.
    QTest::mouseMove(form->windowHandle(), onWindow(151, 120));
    QTest::mouseEvent(QTest::MouseMove, form->windowHandle(), Qt::NoButton, Qt::ShiftModifier, onWindow(150, 120));
    EXPECT_EQ(form->Image1->cursor().shape(), Qt::CrossCursor);
}

// The geometry alone, where the window cannot reach: any 32-bit field a file
// may hold, and the pointer's way at its extremes.
struct DragCase {
    const char* name;
    GradientRect atPress;
    PressTarget target;
    std::int64_t dx;
    std::int64_t dy;
    PictureBox expected;
};

void PrintTo(const DragCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr std::int32_t Low = INT32_MIN;
constexpr std::int32_t High = INT32_MAX;
constexpr PressTarget Moving{PressKind::Move, 0, {}};
constexpr PressTarget LeftEdge{PressKind::Resize, 0, {true, false, false, false}};
constexpr PressTarget RightBottom{PressKind::Resize, 0, {false, false, true, true}};

const DragCase Drags[] = {
    {"a move from the lowest X comes into range", {Low, 0, Low + 10, 10}, Moving, 5, 0, {0, 0, 10, 10}},
    {"a move from the highest X comes into range", {High, 0, Low + 9, 10}, Moving, -5, 0, {500, 0, 10, 10}},
    {"a huge way stops at the bounds", {10, 10, 20, 20}, Moving, 1000000, -1000000, {500, 0, 10, 10}},
    {"a width that wrapped keeps its 32 bits when it is not written", {0, 0, Low, 10}, Moving, 0, 5,
     {0, 5, Low, 10}},
    {"the left edge of a record wider than 500 keeps the right edge and brings the width into range",
     {0, 0, 900, 10}, LeftEdge, 10, 0, {400, 0, 500, 10}},
    {"the right edge of the widest record stops at 500", {0, 0, High, 10}, RightBottom, 1, 1, {0, 0, 500, 11}},
    {"the right edge stops at 1", {0, 0, 10, 10}, RightBottom, -1000000, -5, {0, 0, 1, 5}},
};

class DraggedBoxes : public ::testing::TestWithParam<DragCase> {};

TEST_P(DraggedBoxes, KeepEveryWrittenFieldInRange)
{
    const DragCase& c = GetParam();
    EXPECT_EQ(DraggedBox(c.atPress, c.target, c.dx, c.dy), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DraggedBoxes, ::testing::ValuesIn(Drags));

TEST(PressTargets, TheNearerEdgeWinsAndATieGrowsTheRecord)
{
    // A 3-pixel-wide record: both side edges lie within the margin of its middle.
    const std::vector<NamedRect> records = {{"thin", {100, 100, 103, 200, Horizontal, 0, 0}}};
    EXPECT_EQ(PressTargetAt(records, 0, {100, 150}, DrawAnywhere::No).edges, (GrabbedEdges{true, false, false, false}));
    EXPECT_EQ(PressTargetAt(records, 0, {101, 150}, DrawAnywhere::No).edges, (GrabbedEdges{false, false, true, false}));
    EXPECT_EQ(PressTargetAt(records, 0, {50, 150}, DrawAnywhere::No).kind, PressKind::Draw);
    // The widest record a file may hold has no edge near any pixel of the
    // picture, and its handles lie far outside it without overflowing.
    const std::vector<NamedRect> huge = {{"huge", {Low / 2, Low / 2, High / 2, High / 2, Horizontal, 0, 0}}};
    EXPECT_EQ(PressTargetAt(huge, 0, {250, 250}, DrawAnywhere::No), (PressTarget{PressKind::Move, 0, {}}));
    for (const PictureBox& handle : HandleBoxes(BoxOf(huge[0].record)))
        EXPECT_EQ(handle.width, HandleSize);
}

}  // namespace
