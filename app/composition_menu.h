#pragma once

#include "app/quick_commands.h"

#include <QMenu>
#include <QStringList>

class QUndoStack;

// The window's commands beyond its buttons as actions, each with its shortcut
// and a name that a screen reader speaks, and the context menu that offers
// them, followed by the three colour labels' commands for the keyboard. Each
// item has a letter of its own. Undo
// and Redo follow the undo stack: they name the step ("Undo Move Rect#3") and
// are disabled when there is none. "Open Recent" lists the files it is given,
// a missing one disabled.
class CompositionMenu : public QMenu {
    Q_OBJECT

public:
    // The actions are added to `window` as well, so their shortcuts work
    // while the menu is closed.
    CompositionMenu(const QUndoStack& stack, QWidget* window);

    QAction* openAction() const { return open_; }
    QMenu* recentMenu() const { return recent_; }
    QAction* saveAction() const { return save_; }
    QAction* saveAsAction() const { return saveAs_; }
    QAction* copyPictureAction() const { return copyPicture_; }
    QAction* exportPictureAction() const { return exportPicture_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* newCompositionAction() const { return newComposition_; }
    QAction* duplicateAction() const { return duplicate_; }
    QAction* orderAction(OrderMove move) const;
    // Duplicate, the four moves in the drawing order and Swap Colors.
    QList<QAction*> recordCommandActions() const;
    QAction* swapColorsAction() const { return swapColors_; }
    // Checkable: checked while the gradients are shown under the outlines.
    QAction* showGradientsAction() const { return showGradients_; }
    QAction* fromColorAction() const { return fromColor_; }
    QAction* toColorAction() const { return toColor_; }
    QAction* backColorAction() const { return backColor_; }

    // Fills "Open Recent" with these paths, newest first, and "Clear".
    void showRecent(const QStringList& paths);
    // Offers the commands on the selected rectangle that can do something:
    // none without one, and no move past either end of the drawing order.
    void offerRecordCommands(int selection, int count);

signals:
    void recentChosen(const QString& path);
    void recentCleared();

private:
    QAction* open_;
    QMenu* recent_;
    QAction* newComposition_;
    QAction* save_;
    QAction* saveAs_;
    QAction* copyPicture_;
    QAction* exportPicture_;
    QAction* undo_;
    QAction* redo_;
    QAction* duplicate_;
    QAction* bringForward_;
    QAction* sendBackward_;
    QAction* bringToFront_;
    QAction* sendToBack_;
    QAction* swapColors_;
    QAction* showGradients_;
    QAction* fromColor_;
    QAction* toColor_;
    QAction* backColor_;
};
