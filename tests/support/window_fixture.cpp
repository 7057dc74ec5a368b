#include "support/window_fixture.h"

#include "support/qt_test_application.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

void WindowFixture::SetUp()
{
    EnsureQtApplication();
    form = std::make_unique<TForm1>(state, dialogs);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void WindowFixture::TearDown()
{
    form.reset();
}

void WindowFixture::click(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton);
}

void WindowFixture::typeInto(SpinEdit* box, const QString& keys)
{
    click(box);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, keys);
}

void WindowFixture::chooseListEntry(int index)
{
    QComboBox* list = form->ComboBox1;
    click(list);
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    popup->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_FALSE(popup->isVisible());
    ASSERT_TRUE(list->hasFocus());
}

void WindowFixture::clickStyle(int index)
{
    click(form->RadioGroup1->item(index));
}
