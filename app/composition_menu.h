#pragma once

#include <QMenu>

class QUndoStack;

// The window's composition commands as actions, each with its shortcut and a
// name that a screen reader speaks, and the context menu that offers them,
// followed by the three colour labels' commands for the keyboard.
// Undo and Redo follow the undo stack: they name the step ("Undo Move
// Rect#3") and are disabled when there is none.
class CompositionMenu : public QMenu {
    Q_OBJECT

public:
    // The actions are added to `window` as well, so their shortcuts work
    // while the menu is closed.
    CompositionMenu(const QUndoStack& stack, QWidget* window);

    QAction* openAction() const { return open_; }
    QAction* saveAsAction() const { return saveAs_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* fromColorAction() const { return fromColor_; }
    QAction* toColorAction() const { return toColor_; }
    QAction* backColorAction() const { return backColor_; }

private:
    QAction* open_;
    QAction* saveAs_;
    QAction* undo_;
    QAction* redo_;
    QAction* fromColor_;
    QAction* toColor_;
    QAction* backColor_;
};
