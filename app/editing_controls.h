#pragma once

#include "app/window_composition.h"
#include "model/gradient_rect.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

class ColorLabel;
class CompositionDocument;
class GroupBox;
class QComboBox;
class RadioGroup;
class SpinEdit;

// The window's controls that show the document: the list, the boxes, the
// style group, the colour labels and the group's caption.
struct EditingWidgets {
    QComboBox* list = nullptr;
    std::array<SpinEdit*, 4> boxes{};  // X, Y, W, H
    RadioGroup* style = nullptr;
    ColorLabel* from = nullptr;
    ColorLabel* to = nullptr;
    ColorLabel* back = nullptr;
    GroupBox* group = nullptr;
};

// Binds the editing controls to the document: each signal of the document
// reaches the controls that show it here, so that a typed value, a drag, a
// command, an undo and a file opened change them the same way. It also holds
// what the controls show beside the document (the box texts as typed, the
// style item, the label colours and the caption), which is what undo keeps.
// Code changes the controls only through it; the user's typing and clicks
// reach it through the controls' own signals.
class EditingControls : public QObject {
    Q_OBJECT

public:
    // `windowColors` gives "From" and "To" as they look with no record
    // shown: the window's own button face and text colours.
    EditingControls(const CompositionDocument& document, const EditingWidgets& widgets,
                    std::function<LabelColors()> windowColors, QObject* parent = nullptr);

    const EditorView& view() const { return view_; }
    // Shows `view` exactly; no change handler runs.
    void restore(const EditorView& view);
    // The boxes at 0, the first style, "From" and "To" in the window's
    // colours and the caption without a number, as the window starts.
    void showAsAtStart();

    // One step of loading a record: shows exactly `value` in `box` (0..3)
    // and tells whether that changed its text, so that the caller runs the
    // box's change handler as a change of it does.
    bool showBoxValue(int box, std::int32_t value);
    // Likewise for the style group; an item outside the group changes nothing.
    bool showStyleItem(int item);
    // The label's colour and, as its text colour, that colour inverted.
    void ShowColorInLabel(ColorLabel* label, TColor color);

private:
    void followDocument();
    void followUserInput();
    void showEntries();
    // Shows the selected record's fields where they differ: after a drag or
    // a command changed it, never after a typed value, which the box already
    // shows. The boxes do not tell screen readers each value meanwhile.
    void showChangedRecord(int slot);
    void showBoxText(int box, const QString& text);
    void showLabelColors(ColorLabel* label, LabelColors colors);
    void showCaption(const QString& caption);

    const CompositionDocument& document_;
    EditingWidgets widgets_;
    std::function<LabelColors()> windowColors_;
    EditorView view_;
};
