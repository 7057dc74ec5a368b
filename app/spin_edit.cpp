#include "app/spin_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

constexpr int ArrowButtonWidth = 16;

QToolButton* makeArrowButton(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(arrow == Qt::UpArrow ? QStringLiteral("Increase by 1") : QStringLiteral("Decrease by 1"));
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

}  // namespace

std::int32_t ReadSpinValue(QStringView text)
{
    qsizetype position = 0;
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')))
        position = 1;
    if (position == text.size())
        return 0;
    // Magnitudes are collected in 64 bits and given up as soon as they cannot
    // be a 32-bit value, so no digit string can overflow.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; position < text.size(); ++position) {
        const char16_t unit = text[position].unicode();
        if (unit < u'0' || unit > u'9')
            return 0;
        magnitude = magnitude * 10 + (unit - u'0');
        if (magnitude > limit)
            return 0;
    }
    if (negative)
        return static_cast<std::int32_t>(-magnitude);
    return magnitude < limit ? static_cast<std::int32_t>(magnitude) : 0;
}

SpinEdit::SpinEdit(QWidget* parent)
    : QLineEdit(QStringLiteral("0"), parent),
      upButton_(makeArrowButton(Qt::UpArrow, this)),
      downButton_(makeArrowButton(Qt::DownArrow, this))
{
    setTextMargins(0, 0, ArrowButtonWidth, 0);
    // textEdited comes from the user only (typing, deleting, cutting, pasting);
    // changes from code go through setValue, which emits nothing.
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(Value()); });
    // Setting the text from code clears the modified flag before the change
    // is signalled. Such a change (a load, an arrow, the clamping, undo) is
    // told to screen readers as a new value; the user's typing is told by
    // the text itself, so it is not spoken twice.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!isModified())
            announceValue();
    });
    // Pressing an arrow puts the focus into this box first, as a click into it would.
    for (QToolButton* button : {upButton_, downButton_})
        connect(button, &QToolButton::pressed, this, [this] {
            if (!hasFocus())
                setFocus(Qt::MouseFocusReason);
        });
    connect(upButton_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(downButton_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

std::int32_t SpinEdit::Value() const
{
    return ReadSpinValue(text());
}

bool SpinEdit::setValue(std::int64_t value)
{
    return showValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, MinValue, MaxValue)));
}

bool SpinEdit::showValue(std::int32_t value)
{
    const QString shown = QString::number(value);
    if (shown == text())
        return false;
    setText(shown);
    return true;
}

// Undo and Redo keys take back the box's own typing while it has any; with
// nothing of its own to undo or redo, the box lets them through to the
// window's shortcuts.
bool SpinEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && !isUndoAvailable()) ||
            (key->matches(QKeySequence::Redo) && !isRedoAvailable())) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        return;
    case Qt::Key_Down:
        stepBy(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        refuseKey();
        return;
    default:
        break;
    }
    // Shortcuts (Ctrl+V, Alt+...) and control characters (Backspace, Delete,
    // Escape) are editing keys; only printable characters are checked.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut) {
        const QString typed = event->text();
        const bool refused = std::any_of(typed.begin(), typed.end(),
                                         [this](QChar character) { return character.isPrint() && !takesCharacter(character); });
        if (refused) {
            refuseKey();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a menu taking the focus is not leaving the box: the
    // focus comes back here when the window is active again.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const std::int32_t value = Value();
    if (value < MinValue || value > MaxValue)
        editValue(value);
}

void SpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int frame = 1;
    const int upHeight = (height() - 2 * frame) / 2;
    const int left = width() - frame - ArrowButtonWidth;
    upButton_->setGeometry(left, frame, ArrowButtonWidth, upHeight);
    downButton_->setGeometry(left, frame + upHeight, ArrowButtonWidth, height() - 2 * frame - upHeight);
}

bool SpinEdit::takesCharacter(QChar character) const
{
    if ((character >= QLatin1Char('0') && character <= QLatin1Char('9')) || character == QLatin1Char('+') ||
        character == QLatin1Char('-'))
        return true;
    return locale().decimalPoint().contains(character);
}

void SpinEdit::refuseKey()
{
    QApplication::beep();
    emit keyRefused();
}

void SpinEdit::stepBy(int delta)
{
    editValue(std::int64_t{Value()} + delta);
}

// Reported like typing, and only when the text changes.
void SpinEdit::editValue(std::int64_t value)
{
    if (setValue(value))
        emit valueEdited(Value());
}

// Selecting the range and inserting over it is an edit of the user's, as a
// paste is: it emits textEdited and joins the box's own undo.
void SpinEdit::editText(int start, int end, const QString& replacement)
{
    if (!std::all_of(replacement.begin(), replacement.end(), [this](QChar character) { return takesCharacter(character); })) {
        refuseKey();
        return;
    }
    const int length = static_cast<int>(text().size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    setSelection(start, end - start);
    insert(replacement);
}

// Measured from the cursor, which QLineEdit places after scrolling the text.
QRect SpinEdit::characterRect(int offset) const
{
    const QString shown = text();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics = fontMetrics();
    const QRect cursor = cursorRect();
    const int textLeft = cursor.center().x() - metrics.horizontalAdvance(shown.left(cursorPosition()));
    return QRect(textLeft + metrics.horizontalAdvance(shown.left(offset)), cursor.top(),
                 metrics.horizontalAdvance(shown.at(offset)), cursor.height());
}

void SpinEdit::announceValue()
{
    QAccessibleValueChangeEvent event(this, Value());
    QAccessible::updateAccessibility(&event);
}
