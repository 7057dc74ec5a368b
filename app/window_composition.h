#pragma once

#include "model/composition.h"

#include <QString>

#include <array>

// The two colours of a colour label. "From" and "To" start in the window's
// own colours, which are not each other's inverse, so both are kept.
struct LabelColors {
    TColor background = 0;
    TColor text = 0;

    friend bool operator==(const LabelColors&, const LabelColors&) = default;
};

// What the editing controls show beside the document, text for text: a box
// may hold typed text that is out of range or no number at all, and undo
// brings that back too.
struct EditorView {
    std::array<QString, 4> boxTexts;  // X, Y, W, H
    int styleItem = 0;
    LabelColors from;
    LabelColors to;
    QString groupCaption;

    friend bool operator==(const EditorView&, const EditorView&) = default;
};

// One state of the window for undo: the document (the records with their
// list names, the background colour and the selection) and what the editing
// controls show. Undo and redo put a whole state back; only a change of
// `composition` makes a step.
struct WindowComposition {
    Composition composition;
    int selection = -1;
    EditorView view;

    friend bool operator==(const WindowComposition&, const WindowComposition&) = default;
};
