#pragma once

#include <QLineEdit>
#include <QStringView>

#include <cstdint>

class QToolButton;

// The value a spin box's text stands for: a decimal whole number with an
// optional sign that fits in 32 bits. Any other text reads as 0.
std::int32_t ReadSpinValue(QStringView text);

// A one-line number box with up and down arrows at its right edge. Unlike
// QSpinBox it keeps whatever the user types, also out of range or not a number
// at all, and brings the value into 0..500 only when the focus leaves it.
class SpinEdit : public QLineEdit {
    Q_OBJECT

public:
    static constexpr std::int32_t MinValue = 0;
    static constexpr std::int32_t MaxValue = 500;

    explicit SpinEdit(QWidget* parent = nullptr);

    // The text read by ReadSpinValue, not clamped.
    std::int32_t Value() const;
    // Shows the value clamped into MinValue..MaxValue and emits nothing; true
    // when that changed the text, so that the caller can run what a change
    // runs, inside its own step.
    bool setValue(std::int64_t value);
    // Shows exactly `value`, also outside MinValue..MaxValue, and emits
    // nothing; true when that changed the text. A record loaded from a file
    // may hold such a value, and showing it must not change it.
    bool showValue(std::int32_t value);
    // The user's setting of a value (an arrow, leaving the box, a screen
    // reader's value): as setValue, and reported by valueEdited when the text
    // changed.
    void editValue(std::int64_t value);
    // The user's step up or down from the value read, as an arrow makes it.
    void stepBy(int delta);
    // The user's replacing of the characters start..end, as a screen
    // reader's editing makes it: refused with a beep when the replacement
    // holds a character the box does not take, else reported as typing is.
    void editText(int start, int end, const QString& replacement);
    // Where the character at `offset` is drawn, in the box's coordinates.
    QRect characterRect(int offset) const;

signals:
    // Every change the user makes: typing, deleting, cutting, pasting, the
    // arrows and the clamping when the focus leaves. Carries Value().
    void valueEdited(int value);
    // A typed character the box does not take; it beeps as well.
    void keyRefused();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool takesCharacter(QChar character) const;
    void refuseKey();
    void announceValue();

    QToolButton* upButton_;
    QToolButton* downButton_;
};
