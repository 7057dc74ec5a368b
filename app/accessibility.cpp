#include "app/accessibility.h"

#include "app/color_label.h"
#include "app/record_list.h"
#include "app/spin_edit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {

// The text interface of one line of plain text that takes no cursor and no
// selection of its own; the spin box adds them.
class LineText : public QAccessibleTextInterface {
public:
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = line();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, shown.size());
        const qsizetype end = endOffset < 0 ? shown.size() : std::clamp<qsizetype>(endOffset, start, shown.size());
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(line().size()); }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

protected:
    virtual QString line() const = 0;
};

// A number box as a spin button: its value and range, its text as the user
// edits it, and stepping up and down. The arrows stay its children, buttons a
// screen reader can press.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public LineText,
                           public QAccessibleEditableTextInterface {
public:
    explicit SpinEditAccessible(SpinEdit* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
        default: return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& action) override
    {
        if (action == increaseAction())
            box()->stepBy(1);
        else if (action == decreaseAction())
            box()->stepBy(-1);
        else
            QAccessibleWidget::doAction(action);
    }

    // The value is what the text reads as, also outside the range while the
    // user types; a value set from outside is the user's, as an arrow's is.
    // It comes as any double: brought into range before it is made whole.
    QVariant currentValue() const override { return box()->Value(); }
    void setCurrentValue(const QVariant& value) override
    {
        const double requested = value.toDouble();
        if (std::isnan(requested))
            return;
        box()->editValue(std::llround(std::clamp<double>(requested, SpinEdit::MinValue, SpinEdit::MaxValue)));
    }
    QVariant maximumValue() const override { return SpinEdit::MaxValue; }
    QVariant minimumValue() const override { return SpinEdit::MinValue; }
    QVariant minimumStepSize() const override { return 1; }

    using LineText::text;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && box()->hasSelectedText()) {
            *startOffset = box()->selectionStart();
            *endOffset = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { box()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QRect characterRect(int offset) const override
    {
        const QRect inBox = box()->characterRect(offset);
        return inBox.isNull() ? inBox : inBox.translated(box()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inBox = box()->mapFromGlobal(point);
        return box()->rect().contains(inBox) ? box()->cursorPositionAt(inBox) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }

    void deleteText(int startOffset, int endOffset) override { box()->editText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { box()->editText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        box()->editText(startOffset, endOffset, text);
    }

protected:
    QString line() const override { return box()->text(); }

private:
    SpinEdit* box() const { return static_cast<SpinEdit*>(widget()); }
};

// A colour label stays a label out of the Tab order, but a screen reader can
// press it. The press is queued: the colour dialog it opens is modal, and the
// screen reader waits for its request to return. Like a click, it does
// nothing while a dialog or message box blocks the window.
class ColorLabelAccessible : public QAccessibleWidget {
public:
    explicit ColorLabelAccessible(ColorLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QMetaObject::invokeMethod(
            label(),
            [label = label()] {
                if (QApplication::activeModalWidget() == nullptr)
                    label->click();
            },
            Qt::QueuedConnection);
    }

private:
    ColorLabel* label() const { return static_cast<ColorLabel*>(widget()); }
};

// The list keeps its own name; the selected entry is its value, and its text
// for screen readers that read a combo box's text.
class RecordListAccessible : public QAccessibleWidget, public LineText {
public:
    explicit RecordListAccessible(RecordList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    using LineText::text;
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(type);
    }

    // The entries, as the drop-down shows them.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            QAccessibleWidget::doAction(action);
        else if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

protected:
    QString line() const override { return list()->currentText(); }

private:
    RecordList* list() const { return static_cast<RecordList*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Qt describes a plain top-level widget as a client area, which screen
    // readers announce as a filler instead of a window.
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("PictureView"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("SpinEdit"))
        return new SpinEditAccessible(static_cast<SpinEdit*>(widget));
    if (className == QLatin1String("ColorLabel"))
        return new ColorLabelAccessible(static_cast<ColorLabel*>(widget));
    if (className == QLatin1String("RecordList"))
        return new RecordListAccessible(static_cast<RecordList*>(widget));
    return nullptr;
}

// Qt moves the focus into a menu only when a key is pressed in it, and gives
// it back without telling screen readers: they would speak neither the item
// the keys act on nor the control the user is back in. A menu the mouse
// opens (on the button's press) keeps every item unchosen, as menus do.
class MenuFocus : public QObject {
public:
    explicit MenuFocus(QMenu& menu) : QObject(&menu) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = static_cast<QMenu*>(watched);
        if (event->type() == QEvent::Show && QGuiApplication::mouseButtons() == Qt::NoButton)
            QMetaObject::invokeMethod(menu, [menu] { activateFirstItem(*menu); }, Qt::QueuedConnection);
        else if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(menu, &tellFocusBack, Qt::QueuedConnection);
        return false;
    }

private:
    // Once the menu is up and a screen reader has heard it open, unless a key
    // pressed meanwhile has already made an item active.
    static void activateFirstItem(QMenu& menu)
    {
        if (!menu.isVisible() || menu.activeAction() != nullptr)
            return;
        const QList<QAction*> actions = menu.actions();
        const auto first = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return !action->isSeparator() && action->isVisible() && action->isEnabled();
        });
        if (first != actions.end())
            menu.setActiveAction(*first);
    }

    // Unless an item opened a dialog, which has the focus now.
    static void tellFocusBack()
    {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr || !focused->isActiveWindow())
            return;
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
};

}  // namespace

void InstallAccessibleInterfaces()
{
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(accessibleControl), true);
}

void FollowMenuWithFocus(QMenu& menu)
{
    menu.installEventFilter(new MenuFocus(menu));
}
