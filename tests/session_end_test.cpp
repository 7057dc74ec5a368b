#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

namespace {

class SessionEnd : public WindowFixture {};

// When the desktop session ends, the session manager's last word reaches the
// program as a quit event sent to the application object, which closes every
// window. The program agrees to end: it asks nothing, not even about a memory
// image that was never saved. (A test of its own: the quit event also ends
// the application's event loops for the rest of the process.)
TEST_F(SessionEnd, TheProgramEndsWithoutAskingAboutAnUnsavedMemoryImage)
{
    click(form->Button1);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    click(form->Button6);
    ASSERT_TRUE(pictures().MemoryImageExists);
    ASSERT_FALSE(pictures().MemoryImageSaved);
    dialogs.messages.clear();

    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(pictures().MemoryImageSaved);
}

}  // namespace
