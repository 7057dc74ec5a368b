/*
 * Drives the window's Save button (Button4) and its two ways of closing (Button7, or a close
 * request sent to the window) with scripted answers, then checks which boxes were shown, which
 * file was written and how the picture state changed. Each test first plays setup actions through
 * prepare, which answers every question on the way and then empties the answer queues and logs, so
 * later checks see only the step under test. scriptSave then queues answers in the order the code
 * asks for them: Q1 (which picture to save), the dialog's path or cancel, and the Ok for the
 * completion or error box. Expected boxes are rebuilt from each case's fields and compared as
 * descriptions. Written files are compared byte for byte with our encoder's output and decoded by
 * both Qt and PIL.
 */
#include "graphics/bitmap_file.h"
#include "support/message_boxes.h"
#include "support/picture_compare.h"
#include "support/test_names.h"
#include "support/tmpfs_mount.h"
#include "support/window_fixture.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <optional>
#include <string>
#include <vector>

namespace {

// Expected Q1, asked by Save when the display is not flagged as the memory image; its lines are
// separated by carriage returns only, which the five-lines test checks.
const MessageBoxRequest SaveWhichQuestion{
    QStringLiteral("Current Image is not Memory Image!\rSave this Image instead?\r[YES] = Save current Image\r"
                   "[NO] = Save Memory Image\r[CANCEL] = Save nothing"),
    QStringLiteral("Memory Warning"), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
    QMessageBox::Cancel};
// Expected Q2, asked on close while a memory image exists unsaved.
const MessageBoxRequest SaveNowQuestion{QStringLiteral("Memory Image not save! Save now?"),
                                        QStringLiteral("Memory Warning"), QMessageBox::Warning,
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};

// The filter list the save dialog must be offered, although the ico-named test shows a bitmap is
// written whatever the extension.
const QStringList SaveFilters = {
    QStringLiteral("Alle (*.bmp *.ico *.emf *.wmf)"), QStringLiteral("Bitmaps (*.bmp)"),
    QStringLiteral("Symbole (*.ico)"),                QStringLiteral("Erweiterte Metadateien (*.emf)"),
    QStringLiteral("Metadateien (*.wmf)"),
};

// Our own encoder's output for `picture`, so a saved file can be compared with it byte for byte.
QByteArray bitmapOf(const Picture& picture)
{
    const std::vector<std::uint8_t> bytes = EncodeBitmap(picture);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, which never equals a real bitmap, so the
    // comparison fails rather than the helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Qt's reader, told to trust the contents rather than the extension.
Picture decodedByQt(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A failed read gives a null image and so a 0 by 0 picture, which then fails the pixel
    // comparison.
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    Picture picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            picture.row(y)[x] = image.pixel(x, y);
    return picture;
}

// Python's PIL from the system's own Python, a reader that shares no code with ours.
Picture decodedByPil(const QString& path)
{
    // Prints "format width height mode" on one line, flushes it so it precedes the raw bytes, then
    // writes the pixels as packed RGB triples.
    const char* script = "import sys\n"
                         "from PIL import Image\n"
                         "im = Image.open(sys.argv[1])\n"
                         "sys.stdout.write('%s %d %d %s\\n' % (im.format, im.width, im.height, im.mode))\n"
                         "sys.stdout.flush()\n"
                         "sys.stdout.buffer.write(im.convert('RGB').tobytes())\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // Also taken when the process cannot start or runs past 60 seconds; an empty picture is
    // returned so the caller's comparison fails too.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "PIL could not read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    const QByteArray output = python.readAllStandardOutput();
    const qsizetype lineEnd = output.indexOf('\n');
    // PIL detects the format from the contents, so "BMP" here proves that an ico-named file still
    // holds a bitmap.
    EXPECT_EQ(output.left(lineEnd).toStdString(), "BMP 500 500 RGB");
    const QByteArray rgb = output.mid(lineEnd + 1);
    // 500 by 500 pixels at 3 bytes each: exactly 750000 bytes must follow the header line.
    if (rgb.size() != 500 * 500 * 3) {
        ADD_FAILURE() << "PIL gave " << rgb.size() << " bytes of pixels";
        return {};
    }
    Picture picture(500, 500);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rgb.constData());
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            // Row-major packed triples: x = 2, y = 1 starts at (1 * 500 + 2) * 3 = 1506.
            const std::uint8_t* rgbPixel = bytes + (static_cast<std::size_t>(y) * 500 + x) * 3;
            picture.row(y)[x] = PixelFromColor(MakeColor({rgbPixel[0], rgbPixel[1], rgbPixel[2]}));
        }
    }
    return picture;
}

// The dialog's part: accept this path (relative to the test folder), cancel,
// or accept a path whose folder does not exist.
enum class Choice { Accept, Cancel, MissingFolder };

// Which picture a Save is expected to put in picture.bmp: none, the display as it was before the
// Save, or the memory image.
enum class Written { Nothing, DisplayBefore, MemoryImage };

class SaveClose : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked again here.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(folder.isValid());
    }

    // Plays the actions, answering Yes to every question and OK to every box;
    // Save writes to earlier.bmp.
    void prepare(const std::vector<ActionKind>& actions)
    {
        for (const ActionKind kind : actions) {
            switch (kind) {
            case ActionKind::ClickTestRender: dialogs.messageAnswers.push_back(QMessageBox::Ok); break;
            case ActionKind::ClickRenderToMemory:
                // Checked before the action runs: an extra question is answered Yes only when a
                // memory image already exists.
                if (pictures().MemoryImageExists)
                    dialogs.messageAnswers.push_back(QMessageBox::Yes);
                dialogs.messageAnswers.push_back(QMessageBox::Ok);
                break;
            case ActionKind::ClickSave:
                // Q1 comes only while the display is not flagged as the memory image; Yes saves
                // the picture on display.
                if (!pictures().DisplayIsMemoryImage)
                    dialogs.messageAnswers.push_back(QMessageBox::Yes);
                // Setup saves go to earlier.bmp, so they never create the picture.bmp whose
                // presence or absence the tests check.
                dialogs.saveAnswers.push_back(folder.filePath(QStringLiteral("earlier.bmp")));
                dialogs.messageAnswers.push_back(QMessageBox::Ok);
                break;
            default: break;
            }
            perform(act(kind));
        }
        // Any answer left over means the setup did not ask what this script expects; the assertion
        // ends only prepare, so callers check HasFatalFailure.
        ASSERT_TRUE(dialogs.messageAnswers.empty() && dialogs.saveAnswers.empty());
        // Clearing the logs leaves only the boxes and dialogs of the step under test.
        dialogs.messages.clear();
        dialogs.saveRequests.clear();
    }

    QString pathFor(Choice choice) const
    {
        return choice == Choice::MissingFolder ? folder.filePath(QStringLiteral("missing/picture.bmp"))
                                               : folder.filePath(QStringLiteral("picture.bmp"));
    }

    // Scripts the answers of one Save: Q1 if given, then the dialog's choice.
    void scriptSave(std::optional<QMessageBox::StandardButton> saveWhich, Choice choice)
    {
        if (saveWhich)
            dialogs.messageAnswers.push_back(*saveWhich);
        // The dialog opens when Q1 is not asked or is answered Yes or No; a Cancel to Q1 ends the
        // Save before any dialog.
        const bool dialogOpens = !saveWhich || *saveWhich == QMessageBox::Yes || *saveWhich == QMessageBox::No;
        if (dialogOpens) {
            dialogs.saveAnswers.push_back(choice == Choice::Cancel ? std::nullopt
                                                                   : std::optional<QString>(pathFor(choice)));
            // "Operation complete!" after a write, the error box after a failure.
            if (choice != Choice::Cancel)
                dialogs.messageAnswers.push_back(QMessageBox::Ok);
        }
    }

    // The file holds exactly the bitmap of `expected`, and independent readers agree.
    void expectFileShows(const QString& path, const Picture& expected)
    {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // 54 header bytes plus 500 rows of 1500 bytes (3 bytes per pixel, 1500 a multiple of 4 so
        // no row padding).
        EXPECT_EQ(QFileInfo(path).size(), 750054);
        EXPECT_EQ(contentsOf(path), bitmapOf(expected));
        // Qt and PIL read the file independently of our encoder, so a fault shared by encoder and
        // byte comparison still shows up.
        EXPECT_TRUE(PicturesEqual(expected, decodedByQt(path), "saved-read-by-qt"));
        EXPECT_TRUE(PicturesEqual(expected, decodedByPil(path), "saved-read-by-pil"));
    }

    // Each test gets a fresh folder, so files from one case never reach another.
    QTemporaryDir folder;
};

struct SaveCase {
    const char* name;
    std::vector<ActionKind> setup;
    std::optional<QMessageBox::StandardButton> saveWhich;  // Q1's answer; none: Q1 must not be asked
    Choice choice;
    Written written;
    // Whether the display shows the memory image after the Save, whatever the flag says.
    bool displayBecomesMemoryImage;
};

// Lets googletest print a case by its name.
void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<ActionKind> rendered = {ActionKind::ClickNew, ActionKind::ClickRenderToMemory};
const std::vector<ActionKind> renderedThenTested = {ActionKind::ClickNew, ActionKind::ClickRenderToMemory,
                                                    ActionKind::ClickTestRender};

// Each Q1 expectation must match the state the setup leaves: Q1 is present exactly when the
// display is not flagged as the memory image, which the test asserts.
const std::vector<SaveCase> saveCases = {
    {.name = "right after Render to Memory: no question, the display is written", .setup = rendered,
     .saveWhich = std::nullopt, .choice = Choice::Accept, .written = Written::DisplayBefore,
     .displayBecomesMemoryImage = false},
    {.name = "before any Render to Memory, No: the black start-up picture is written",
     .setup = {ActionKind::ClickNew, ActionKind::ClickTestRender}, .saveWhich = QMessageBox::No,
     .choice = Choice::Accept, .written = Written::MemoryImage, .displayBecomesMemoryImage = true},
    {.name = "Yes writes the picture on display", .setup = renderedThenTested, .saveWhich = QMessageBox::Yes,
     .choice = Choice::Accept, .written = Written::DisplayBefore, .displayBecomesMemoryImage = false},
    {.name = "No writes the memory image and shows it", .setup = renderedThenTested, .saveWhich = QMessageBox::No,
     .choice = Choice::Accept, .written = Written::MemoryImage, .displayBecomesMemoryImage = true},
    {.name = "Cancel saves nothing", .setup = renderedThenTested, .saveWhich = QMessageBox::Cancel,
     .choice = Choice::Accept, .written = Written::Nothing, .displayBecomesMemoryImage = false},
    {.name = "No, then the dialog cancelled: the memory image stays on display", .setup = renderedThenTested,
     .saveWhich = QMessageBox::No, .choice = Choice::Cancel, .written = Written::Nothing,
     .displayBecomesMemoryImage = true},
    {.name = "the dialog cancelled after Render to Memory", .setup = rendered, .saveWhich = std::nullopt,
     .choice = Choice::Cancel, .written = Written::Nothing, .displayBecomesMemoryImage = false},
    {.name = "the memory image shown after a test render still asks",
     .setup = {ActionKind::ClickNew, ActionKind::ClickRenderToMemory, ActionKind::ClickTestRender,
               ActionKind::ClickShowMemory},
     .saveWhich = QMessageBox::Yes, .choice = Choice::Accept, .written = Written::DisplayBefore,
     .displayBecomesMemoryImage = false},
    {.name = "a failed write after No keeps the copy and the flag", .setup = renderedThenTested,
     .saveWhich = QMessageBox::No, .choice = Choice::MissingFolder, .written = Written::Nothing,
     .displayBecomesMemoryImage = true},
    {.name = "a failed write right after Render to Memory", .setup = rendered, .saveWhich = std::nullopt,
     .choice = Choice::MissingFolder, .written = Written::Nothing, .displayBecomesMemoryImage = false},
};

class SaveCommand : public SaveClose, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCommand, AsksWritesAndReportsAsItShould)
{
    // Captured before Save so the expectations can refer to the pictures and flags as they were.
    const SaveCase& c = GetParam();
    prepare(c.setup);
    ASSERT_FALSE(HasFatalFailure());
    const Picture displayBefore = display();
    const Picture memory = pictures().MemoryImage;
    const bool savedBefore = pictures().MemoryImageSaved;
    const bool isMemoryBefore = pictures().DisplayIsMemoryImage;
    // Keeps the table honest: a case may expect Q1 only when the flag says the display is not the
    // memory image.
    ASSERT_EQ(c.saveWhich.has_value(), !isMemoryBefore);

    scriptSave(c.saveWhich, c.choice);
    click(form->Button4);

    std::vector<MessageBoxRequest> boxes;
    // Boxes come in this order: Q1, then either the completion box after a write or the error box
    // after a failed write.
    if (c.saveWhich)
        boxes.push_back(SaveWhichQuestion);
    if (c.written != Written::Nothing)
        boxes.push_back(OperationCompleteBox());
    if (c.choice == Choice::MissingFolder)
        boxes.push_back(ErrorBox("Datei " + pathFor(c.choice) + " kann nicht erstellt werden."));
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(boxes));
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.saveAnswers.empty()) << "unused answers";

    // Same rule as scriptSave: only a Cancel to Q1 keeps the dialog closed.
    const bool dialogOpened = !c.saveWhich || *c.saveWhich != QMessageBox::Cancel;
    ASSERT_EQ(dialogs.saveRequests.size(), dialogOpened ? 1u : 0u);
    if (dialogOpened) {
        EXPECT_EQ(dialogs.saveRequests[0].filters, SaveFilters);
        // None of these setups includes a Save, so no path has been accepted yet and the dialog
        // opens with an empty preset.
        EXPECT_EQ(dialogs.saveRequests[0].presetPath, QString());
    }

    const QString path = pathFor(Choice::Accept);
    if (c.written == Written::Nothing) {
        EXPECT_FALSE(QFileInfo::exists(path));
        // A failed write into the missing folder must leave no file there either.
        EXPECT_FALSE(QFileInfo::exists(pathFor(Choice::MissingFolder)));
    } else {
        expectFileShows(path, c.written == Written::MemoryImage ? memory : displayBefore);
    }
    // Answering No puts the memory image on display even when the dialog is then cancelled or the
    // write fails.
    EXPECT_TRUE(PicturesEqual(c.displayBecomesMemoryImage ? memory : displayBefore, display(), "save-display"));
    EXPECT_TRUE(PicturesEqual(memory, pictures().MemoryImage, "save-memory"));
    // The flag becomes true only through a write; otherwise it keeps its earlier value.
    EXPECT_EQ(pictures().MemoryImageSaved, c.written != Written::Nothing || savedBefore);
    // The flag stays unchanged even when the memory image is now on display, which is why a later
    // Save asks Q1 again.
    EXPECT_EQ(pictures().DisplayIsMemoryImage, isMemoryBefore);
}

INSTANTIATE_TEST_SUITE_P(SaveClose, SaveCommand, ::testing::ValuesIn(saveCases), NumberedCase);

TEST_F(SaveClose, TheQuestionHasFiveLinesBrokenByCarriageReturns)
{
    // After New alone the display is not the memory image, so Q1 is asked; Cancel ends the Save
    // without a dialog.
    prepare({ActionKind::ClickNew});
    scriptSave(QMessageBox::Cancel, Choice::Cancel);
    click(form->Button4);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString& text = dialogs.messages[0].text;
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_EQ(text.split(QLatin1Char('\r')),
              QStringList({"Current Image is not Memory Image!", "Save this Image instead?",
                           "[YES] = Save current Image", "[NO] = Save Memory Image", "[CANCEL] = Save nothing"}));
}

// Each Save after a No whose dialog was cancelled asks again, since the flag
// and not the picture decides.
TEST_F(SaveClose, TheQuestionComesBackAfterNoAndACancelledDialog)
{
    // Each attempt answers No and cancels the dialog, so nothing is written and the flag stays
    // false.
    prepare(renderedThenTested);
    for (int attempt = 0; attempt < 2; ++attempt) {
        scriptSave(QMessageBox::No, Choice::Cancel);
        click(form->Button4);
    }
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({SaveWhichQuestion, SaveWhichQuestion}));
    EXPECT_FALSE(pictures().MemoryImageSaved);
}

TEST_F(SaveClose, TheDialogOpensWithThePathAcceptedLast)
{
    prepare(rendered);
    const QString first = folder.filePath(QStringLiteral("first"));
    const QString failing = folder.filePath(QStringLiteral("missing/second.bmp"));
    // Accepted, cancelled, accepted but failing, cancelled: the presets show that a cancel keeps
    // the last accepted path and a failing path still becomes the preset.
    const std::vector<std::optional<QString>> answers = {first, std::nullopt, failing, std::nullopt};
    for (const std::optional<QString>& answer : answers) {
        dialogs.saveAnswers.push_back(answer);
        if (answer)
            dialogs.messageAnswers.push_back(QMessageBox::Ok);
        click(form->Button4);
    }
    std::vector<QString> presets;
    for (const ScriptedDialogs::SaveRequest& request : dialogs.saveRequests)
        presets.push_back(request.presetPath);
    EXPECT_EQ(presets, (std::vector<QString>{QString(), first, first, failing}));
    // The extensionless path is used as given.
    EXPECT_TRUE(QFileInfo(first).isFile()) << "no extension is added";
    EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral(".bmp")));
}

// A composition of all six styles, rendered to memory and saved under an
// icon's name: the file is still the bitmap, and two independent readers see
// the display pixel for pixel.
TEST_F(SaveClose, TheSavedFileReadsBackAsTheDisplay)
{
    const std::array<std::uint8_t, 6> styles = {Horizontal, Vertical, Diamond1, Diamond2, Diagonal1, Diagonal2};
    for (std::int32_t i = 0; i < 6; ++i) {
        // Box i = 0 spans (40, 30) to (130, 150); each next one moves 70 right and 60 down, grows
        // 20 wider and 10 lower.
        const std::int32_t left = 40 + 70 * i;
        const std::int32_t top = 30 + 60 * i;
        // For i from 0 to 5 the product stays below 0x1000000 (largest 0xBB7C3A at i = 5), so the
        // mask leaves it unchanged.
        const auto from = static_cast<TColor>(0x1F3F5F * (i + 1)) & 0xFFFFFF;
        addRecord({left, top, left + 90 + 20 * i, top + 120 - 10 * i, styles.at(i), from, 0xFFFFFF});
    }
    // No answer to Q1 is scripted, since Render to Memory leaves the display as the memory image
    // and Save goes straight to the dialog.
    prepare({ActionKind::ClickRenderToMemory});
    const QString path = folder.filePath(QStringLiteral("composition.ico"));
    dialogs.saveAnswers.push_back(path);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button4);
    EXPECT_TRUE(pictures().MemoryImageSaved);
    expectFileShows(path, display());
}

TEST_F(SaveClose, AnExistingFileIsReplacedWithoutAQuestion)
{
    prepare(rendered);
    const QString path = pathFor(Choice::Accept);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Larger than the 750054-byte bitmap, so equal contents afterwards prove the old file was
    // truncated, not overwritten in place.
    old.write(QByteArray(2'000'000, 'o'));
    old.close();
    scriptSave(std::nullopt, Choice::Accept);
    click(form->Button4);
    // No question about replacing the file: only the completion box.
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({OperationCompleteBox()}));
    EXPECT_EQ(contentsOf(path), bitmapOf(display()));
}

// Writing fails when the disk is full: the platform's write error reaches
// the error box, the flag keeps its value and nothing is reported done.
TEST_F(SaveClose, AFullDiskShowsTheWriteError)
{
    const QString disk = folder.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // A 64 KiB tmpfs cannot hold the 750054-byte bitmap, so the write runs out of space partway.
    TmpfsMount mount(disk, "size=64k");
    if (!mount.mounted()) {
        // Mounting needs privileges, so the test is skipped rather than failed where it cannot
        // mount.
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.failure() << "); that needs root";
    }
    prepare(rendered);
    const QString path = disk + QStringLiteral("/picture.bmp");
    dialogs.saveAnswers.push_back(path);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button4);
    // Only the error box, with the stream write error; no completion box follows.
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({ErrorBox(QStringLiteral("Stream-Write-Fehler."))}));
    EXPECT_FALSE(pictures().MemoryImageSaved);
    // No partial file or any other entry may remain on the full disk.
    EXPECT_TRUE(QDir(disk).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// How the user asks the window to close.
enum class Closing {
    // A click on Button7.
    CloseButton,
    // What the close box, the system menu and Alt+F4 deliver: a close request to the window.
    WindowCloseRequest,
};

struct CloseCase {
    const char* name;
    std::vector<ActionKind> setup;
    Closing closing;
    std::optional<QMessageBox::StandardButton> saveNow;    // Q2's answer; none: Q2 must not be asked
    std::optional<QMessageBox::StandardButton> saveWhich;  // Q1's answer, when Save asks it
    Choice choice;
    // Whether the window is hidden afterwards; the test reads this from isVisible.
    bool closes;
    // Whether picture.bmp is written, with the display as it was before closing.
    bool written;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

// The already-saved case's setup saves to earlier.bmp through prepare, which sets the saved flag
// so Q2 is not asked.
const std::vector<CloseCase> closeCases = {
    {.name = "no memory image: closes without a question",
     .setup = {ActionKind::ClickNew, ActionKind::ClickTestRender}, .closing = Closing::CloseButton,
     .saveNow = std::nullopt, .saveWhich = std::nullopt, .choice = Choice::Cancel, .closes = true, .written = false},
    {.name = "a memory image already saved: closes without a question",
     .setup = {ActionKind::ClickNew, ActionKind::ClickRenderToMemory, ActionKind::ClickSave},
     .closing = Closing::WindowCloseRequest, .saveNow = std::nullopt, .saveWhich = std::nullopt,
     .choice = Choice::Cancel, .closes = true, .written = false},
    {.name = "No closes without saving", .setup = rendered, .closing = Closing::WindowCloseRequest,
     .saveNow = QMessageBox::No, .saveWhich = std::nullopt, .choice = Choice::Cancel, .closes = true,
     .written = false},
    {.name = "Cancel keeps the window open", .setup = rendered, .closing = Closing::CloseButton,
     .saveNow = QMessageBox::Cancel, .saveWhich = std::nullopt, .choice = Choice::Cancel, .closes = false,
     .written = false},
    {.name = "Cancel keeps the window open, also from the close box", .setup = rendered,
     .closing = Closing::WindowCloseRequest, .saveNow = QMessageBox::Cancel, .saveWhich = std::nullopt,
     .choice = Choice::Cancel, .closes = false, .written = false},
    {.name = "Yes saves the memory image on display and closes", .setup = rendered, .closing = Closing::CloseButton,
     .saveNow = QMessageBox::Yes, .saveWhich = std::nullopt, .choice = Choice::Accept, .closes = true,
     .written = true},
    {.name = "Yes after a test render asks Q1; Cancel there still closes", .setup = renderedThenTested,
     .closing = Closing::WindowCloseRequest, .saveNow = QMessageBox::Yes, .saveWhich = QMessageBox::Cancel,
     .choice = Choice::Cancel, .closes = true, .written = false},
    {.name = "Yes, then the dialog cancelled, still closes", .setup = renderedThenTested,
     .closing = Closing::CloseButton, .saveNow = QMessageBox::Yes, .saveWhich = QMessageBox::Yes,
     .choice = Choice::Cancel, .closes = true, .written = false},
    {.name = "Yes, and a failed save keeps the window open", .setup = rendered,
     .closing = Closing::WindowCloseRequest, .saveNow = QMessageBox::Yes, .saveWhich = std::nullopt,
     .choice = Choice::MissingFolder, .closes = false, .written = false},
};

class CloseDecision : public SaveClose, public ::testing::WithParamInterface<CloseCase> {
protected:
    void requestClose(Closing closing)
    {
        switch (closing) {
        case Closing::CloseButton: click(form->Button7); break;
        case Closing::WindowCloseRequest: {
            // Sent to the window handle directly, as the platform does, without going through
            // Button7.
            QCloseEvent request;
            QCoreApplication::sendEvent(form->windowHandle(), &request);
            break;
        }
        }
    }
};

TEST_P(CloseDecision, AsksOnlyAboutAnUnsavedMemoryImage)
{
    const CloseCase& c = GetParam();
    // Setups that include Save are answered by prepare, so only the close itself is scripted
    // below.
    prepare(c.setup);
    ASSERT_FALSE(HasFatalFailure());
    const Picture displayBefore = display();

    if (c.saveNow)
        dialogs.messageAnswers.push_back(*c.saveNow);
    // Only a Yes to Q2 leads to a Save, so answers for Q1 and the dialog are queued only then.
    if (c.saveNow == QMessageBox::Yes)
        scriptSave(c.saveWhich, c.choice);
    requestClose(c.closing);

    std::vector<MessageBoxRequest> boxes;
    if (c.saveNow)
        boxes.push_back(SaveNowQuestion);
    // Q1 follows Q2 when the display is not the memory image, as after a test render.
    if (c.saveWhich)
        boxes.push_back(SaveWhichQuestion);
    if (c.written)
        boxes.push_back(OperationCompleteBox());
    // The error box appears only when a save was tried and its folder is missing.
    if (c.saveNow == QMessageBox::Yes && c.choice == Choice::MissingFolder)
        boxes.push_back(ErrorBox("Datei " + pathFor(c.choice) + " kann nicht erstellt werden."));
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(boxes));
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.saveAnswers.empty()) << "unused answers";
    // A visible form means the close was refused.
    EXPECT_EQ(form->isVisible(), !c.closes);
    if (c.written)
        expectFileShows(pathFor(Choice::Accept), displayBefore);
    else {
        // A No, a Cancel, a cancelled dialog or a failed write must not leave picture.bmp behind.
        EXPECT_FALSE(QFileInfo::exists(pathFor(Choice::Accept)));
    }
}

INSTANTIATE_TEST_SUITE_P(SaveClose, CloseDecision, ::testing::ValuesIn(closeCases), NumberedCase);

// After a failed save the memory image is still unsaved, so the next attempt
// to close asks again.
TEST_F(SaveClose, AfterAFailedSaveWhileClosingTheQuestionComesAgain)
{
    prepare(rendered);
    // Yes to Q2; with the display being the memory image no Q1 follows, and the save then fails on
    // the missing folder.
    dialogs.messageAnswers.push_back(QMessageBox::Yes);
    scriptSave(std::nullopt, Choice::MissingFolder);
    click(form->Button7);
    // A failed save refuses the close.
    ASSERT_TRUE(form->isVisible());
    EXPECT_FALSE(pictures().MemoryImageSaved);

    // Cleared so the next check sees only the second attempt's boxes.
    dialogs.messages.clear();
    dialogs.messageAnswers.push_back(QMessageBox::No);
    click(form->Button7);
    // Q2 is asked again because the flag is still false; No closes without saving.
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({SaveNowQuestion}));
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
