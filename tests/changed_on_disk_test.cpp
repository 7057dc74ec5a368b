// The attached composition file changed or removed by another program while
// it is open: no write to it overwrites that unasked, and every Cancel
// writes nothing.
#include "files/composition_file.h"
#include "support/disk_files.h"
#include "support/message_boxes.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The file every test opens: background 0xFF0000 and one rectangle named Sky.
const Composition Scenery{0xFF0000, {{"Sky", {0, 0, 500, 200, Vertical, 0xFF8000, 0xFFFFFF}}}};
// What the other program writes: a rectangle renamed, the background changed.
const Composition Edited{0x00FF00, {{"Sea", {0, 0, 500, 200, Vertical, 0xFF8000, 0xFFFFFF}}}};

// What happens to the file between opening it and the command.
enum class Disturbance {
    Rewritten,      // another program writes other bytes
    Deleted,        // it is removed
    Touched,        // only its times change
    SameBytesCopy,  // a checkout puts the same bytes in its place, a new file
};

// The three ways the attached file gets written: Ctrl+S, closing the window, and Ctrl+O, which
// first offers to save the edit.
enum class Command { Save, Close, Open };

// The boxes a row can expect, built by question(): unsaved changes, file changed on disk, file
// gone.
enum class Question { Unsaved, Changed, Gone };

// What the file holds after the command.
enum class Holds { OtherProgramsBytes, WindowsComposition, Nothing };

// One table row: the disturbance and command, the answers queued for message boxes and file
// dialogs in the order they are shown, the boxes expected, and what the file, the window and its
// attached path should be afterwards.
struct DiskCase {
    const char* name;
    Disturbance disturbance;
    Command command;
    std::vector<QMessageBox::StandardButton> answers;
    // std::nullopt stands for a cancelled file dialog.
    std::vector<std::optional<const char*>> files;  // the file dialog's answers, names in the folder
    std::vector<Question> asked;
    Holds holds;
    bool windowOpen;
    const char* attached;  // the file attached afterwards
};

// Lets gtest name each parameter by its description in test names and failure output.
void PrintTo(const DiskCase& c, std::ostream* out)
{
    *out << c.name;
}

using Button = QMessageBox::StandardButton;
// The on-disk boxes relabel Yes as Overwrite or Save Again and Save as Save As…, so these names
// follow what the user reads.
constexpr Button Yes = QMessageBox::Yes;
constexpr Button SaveAs = QMessageBox::Save;
constexpr Button Cancel = QMessageBox::Cancel;

// Changed bytes or a missing file make every write ask first, and every Cancel, a cancelled Save
// As dialog included, leaves the disk as the other program left it; new times or a new file with
// the same bytes ask nothing.
const std::vector<DiskCase> DiskCases = {
    {"Ctrl+S, Cancel: nothing is written", Disturbance::Rewritten, Command::Save, {Cancel}, {},
     {Question::Changed}, Holds::OtherProgramsBytes, true, "scenery.veltrane"},
    {"Ctrl+S, Overwrite: the window's composition is written", Disturbance::Rewritten, Command::Save, {Yes}, {},
     {Question::Changed}, Holds::WindowsComposition, true, "scenery.veltrane"},
    {"Ctrl+S, Save As: written under the other name only", Disturbance::Rewritten, Command::Save, {SaveAs},
     {"copy.veltrane"}, {Question::Changed}, Holds::OtherProgramsBytes, true, "copy.veltrane"},
    {"Ctrl+S, Save As, the dialog cancelled: nothing is written", Disturbance::Rewritten, Command::Save, {SaveAs},
     {std::nullopt}, {Question::Changed}, Holds::OtherProgramsBytes, true, "scenery.veltrane"},
    {"Close, Yes, then Cancel: the window stays open", Disturbance::Rewritten, Command::Close, {Yes, Cancel}, {},
     {Question::Unsaved, Question::Changed}, Holds::OtherProgramsBytes, true, "scenery.veltrane"},
    {"Close, Yes, then Save As cancelled: the window stays open", Disturbance::Rewritten, Command::Close,
     {Yes, SaveAs}, {std::nullopt}, {Question::Unsaved, Question::Changed}, Holds::OtherProgramsBytes, true,
     "scenery.veltrane"},
    {"Close, Yes, then Overwrite: written and closed", Disturbance::Rewritten, Command::Close, {Yes, Yes}, {},
     {Question::Unsaved, Question::Changed}, Holds::WindowsComposition, false, "scenery.veltrane"},
    {"Open over changed work, Yes, then Cancel: Open stops", Disturbance::Rewritten, Command::Open, {Yes, Cancel},
     {}, {Question::Unsaved, Question::Changed}, Holds::OtherProgramsBytes, true, "scenery.veltrane"},
    {"Open over changed work, Yes, then Overwrite: saved, then the dialog", Disturbance::Rewritten, Command::Open,
     {Yes, Yes}, {std::nullopt}, {Question::Unsaved, Question::Changed}, Holds::WindowsComposition, true,
     "scenery.veltrane"},
    {"the file deleted, Ctrl+S, Save Again: written anew", Disturbance::Deleted, Command::Save, {Yes}, {},
     {Question::Gone}, Holds::WindowsComposition, true, "scenery.veltrane"},
    {"the file deleted, Ctrl+S, Cancel: nothing is written", Disturbance::Deleted, Command::Save, {Cancel}, {},
     {Question::Gone}, Holds::Nothing, true, "scenery.veltrane"},
    {"the file deleted, Close, Yes, then Cancel: the window stays open", Disturbance::Deleted, Command::Close,
     {Yes, Cancel}, {}, {Question::Unsaved, Question::Gone}, Holds::Nothing, true, "scenery.veltrane"},
    {"the file touched: saved without a question", Disturbance::Touched, Command::Save, {}, {}, {},
     Holds::WindowsComposition, true, "scenery.veltrane"},
    {"the same bytes checked out anew: saved without a question", Disturbance::SameBytesCopy, Command::Save, {}, {},
     {}, Holds::WindowsComposition, true, "scenery.veltrane"},
};

// Each test starts with scenery.veltrane opened through Ctrl+O and edited once, then disturbs the
// file and runs a command, with dialogs answered from queues and recorded as they appear.
class ChangedOnDisk : public WindowFixture, public ::testing::WithParamInterface<DiskCase> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        scenery = path("scenery.veltrane");
        WriteCompositionFile(Scenery, scenery);
        // The file dialog that Ctrl+O brings up takes this queued answer.
        dialogs.fileAnswers.push_back(scenery);
        press(Qt::Key_O);
        ASSERT_EQ(form->compositionPath(), scenery);
        click(form->Button1);  // an edit, so that closing and opening offer to save
        // Drops what the open and the edit recorded, so each test compares only the dialogs its
        // own command brings up.
        dialogs.messages.clear();
        dialogs.fileRequests.clear();
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        // Keys go to the focused widget as a user's would, so shortcuts resolve from there; the
        // form takes them when nothing has focus.
        QTest::keyClick(focused ? focused : form.get(), key, modifiers);
    }

    void disturb(Disturbance disturbance)
    {
        // Read before any change, so SameBytesCopy puts back exactly the bytes that were opened.
        const QByteArray bytes = contentsOf(scenery);
        switch (disturbance) {
        case Disturbance::Rewritten:
            writeFile(scenery, FormatComposition(Edited));
            break;
        case Disturbance::Deleted:
            ASSERT_TRUE(QFile::remove(scenery));
            break;
        case Disturbance::Touched: {
            // Access and modification times both become one second past the epoch; the content
            // stays.
            const timespec times[2] = {{1, 0}, {1, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(scenery).constData(), times, 0), 0);
            break;
        }
        case Disturbance::SameBytesCopy: {
            // A copy renamed over the removed original gives a new file under the same name with
            // identical bytes.
            const QString copy = path("checkout.tmp");
            writeFile(copy, bytes);
            ASSERT_TRUE(QFile::remove(scenery));
            ASSERT_TRUE(QFile::rename(copy, scenery));
            break;
        }
        }
    }

    void run(Command command)
    {
        switch (command) {
        case Command::Save: press(Qt::Key_S); break;
        // Closes through the platform window, as the title bar would, so the window's own close
        // handling runs.
        case Command::Close: form->windowHandle()->close(); break;
        case Command::Open: press(Qt::Key_O); break;
        }
    }

    MessageBoxRequest question(Question kind) const
    {
        // The boxes show the path with the platform's separators.
        const QString shown = QDir::toNativeSeparators(scenery);
        // The changed and gone boxes share title, icon, buttons and Cancel as default; only the
        // text and the Yes label differ, and Save reads Save As… in both.
        const auto onDisk = [](const QString& text, const QString& firstButton) {
            return MessageBoxRequest{text,
                                     QStringLiteral("Composition Warning"),
                                     QMessageBox::Warning,
                                     QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel,
                                     QMessageBox::Cancel,
                                     {{QMessageBox::Yes, firstButton}, {QMessageBox::Save, QStringLiteral("Save &As…")}}};
        };
        switch (kind) {
        case Question::Unsaved:
            // The unsaved-changes box names only the file and keeps the standard Yes, No and
            // Cancel labels.
            return {QStringLiteral("The composition scenery.veltrane has unsaved changes. Save them now?"),
                    QStringLiteral("Composition Warning"), QMessageBox::Warning,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
        case Question::Changed:
            return onDisk(QStringLiteral("The composition file %1 has changed on disk since Veltrane last opened or "
                                         "saved it. Overwrite it with this composition, or save this composition "
                                         "under another name?")
                              .arg(shown),
                          QStringLiteral("&Overwrite"));
        case Question::Gone:
            return onDisk(QStringLiteral("The composition file %1 is no longer there: it was moved or deleted since "
                                         "Veltrane last opened or saved it. Save this composition there again, or "
                                         "under another name?")
                              .arg(shown),
                          QStringLiteral("&Save Again"));
        }
        return {};
    }

    QTemporaryDir folder;
    QString scenery;
};

TEST_P(ChangedOnDisk, NothingIsOverwrittenUnaskedAndCancelWritesNothing)
{
    const DiskCase& c = GetParam();
    // Captured before anything happens: the window must still show this at the end, and any file
    // written from it must hold it.
    const Composition shown = form->document().composition();
    disturb(c.disturbance);
    // The bytes after the disturbance, which a Cancel must leave as they are.
    const QByteArray before = contentsOf(scenery);
    // Queued before the command and consumed in order as each dialog appears.
    for (const Button answer : c.answers)
        dialogs.messageAnswers.push_back(answer);
    for (const std::optional<const char*>& file : c.files)
        dialogs.fileAnswers.push_back(file ? std::optional<QString>(path(*file)) : std::nullopt);

    run(c.command);

    std::vector<MessageBoxRequest> asked;
    for (const Question kind : c.asked)
        asked.push_back(question(kind));
    // Compared by description, in the order shown, so both the wording and the sequence of
    // questions count.
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes(asked));
    // A leftover answer means a dialog the row expected never came up.
    EXPECT_TRUE(dialogs.messageAnswers.empty() && dialogs.fileAnswers.empty()) << "a dialog was not shown";
    switch (c.holds) {
    case Holds::OtherProgramsBytes: EXPECT_EQ(contentsOf(scenery), before); break;
    case Holds::WindowsComposition: EXPECT_EQ(ReadCompositionFile(scenery), shown); break;
    case Holds::Nothing: EXPECT_FALSE(QFile::exists(scenery)); break;
    }
    EXPECT_EQ(form->isVisible(), c.windowOpen);
    EXPECT_EQ(form->compositionPath(), path(c.attached));
    // When Save As attached another file, that file holds the window's composition.
    if (c.attached != std::string("scenery.veltrane")) {
        EXPECT_EQ(ReadCompositionFile(path(c.attached)), shown);
    }
    EXPECT_EQ(form->document().composition(), shown);
}

// Runs the test once for each row of DiskCases.
INSTANTIATE_TEST_SUITE_P(Table, ChangedOnDisk, ::testing::ValuesIn(DiskCases));

// What this window wrote is its own: saving again asks nothing until another
// program writes the file.
TEST_F(ChangedOnDisk, OwnSavesAreKnownAndALaterChangeIsAskedAbout)
{
    // The file is as it was opened, so this save asks nothing.
    press(Qt::Key_S);
    click(form->Button1);
    // Follows the window's own write, which must not count as a change on disk.
    press(Qt::Key_S);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(ReadCompositionFile(scenery), form->document().composition());

    // Only another program's write makes the next save ask; Cancel then leaves Edited in the file.
    disturb(Disturbance::Rewritten);
    dialogs.messageAnswers.push_back(Cancel);
    press(Qt::Key_S);
    EXPECT_EQ(DescribeBoxes(dialogs.messages), DescribeBoxes({question(Question::Changed)}));
    EXPECT_EQ(ReadCompositionFile(scenery), Edited);
}

}  // namespace
