/*
 * Builds the window's composition menu and its actions, each with a shortcut, a tooltip and a
 * mnemonic letter. The actions are also added to the window, so their keys work while the menu is
 * closed. Undo and Redo are enabled and named from the QUndoStack's signals. offerRecordCommands
 * enables the rectangle commands from the selection and the record count. showRecent rebuilds the
 * Open Recent submenu and turns a click there into recentChosen or recentCleared.
 */
#include "app/composition_menu.h"

#include "app/accessibility.h"
#include "app/quick_commands.h"
#include "files/message_text.h"

#include <QFileInfo>
#include <QUndoStack>

namespace {

// An ampersand in a name is shown as itself, not taken as a mnemonic.
QString literal(const QString& text)
{
    // QMenu treats a single '&' as a mnemonic marker, so "A&B" must become "A&&B" to show as
    // written.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "&Undo" with the step's name after it, on one line whatever the name holds.
QString stepText(const char* command, const QString& step)
{
    QString text = QString::fromUtf8(command);
    // With no step the command stays plain, as "&Undo"; otherwise the name follows after a space.
    if (!step.isEmpty())
        text += QLatin1Char(' ') + literal(MessageText(step));
    return text;
}

// The desktop's keys for a command, and the one Linux desktops use where the
// platform names none (Qt's generic X11 theme has no Save As key).
QList<QKeySequence> keysFor(QKeySequence::StandardKey command, QKeyCombination usual)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    // A key the platform already binds is not added twice.
    if (!keys.contains(QKeySequence(usual)))
        keys.append(QKeySequence(usual));
    return keys;
}

}  // namespace

// The first five actions are created in the initializers, which run in declaration order. The rest
// start as null and are created in the body, so the separators fall between groups and the items
// appear in the order of the add calls.
CompositionMenu::CompositionMenu(const QUndoStack& stack, QWidget* window)
    : QMenu(window),
      open_(addAction(QStringLiteral("&Open…"))),
      recent_(addMenu(QStringLiteral("Open Rece&nt"))),
      newComposition_(addAction(QStringLiteral("New Co&mposition"))),
      save_(addAction(QStringLiteral("&Save Composition"))),
      saveAs_(addAction(QStringLiteral("Save Composition &As…"))),
      copyPicture_(nullptr),
      exportPicture_(nullptr),
      undo_(nullptr),
      redo_(nullptr),
      duplicate_(nullptr),
      bringForward_(nullptr),
      sendBackward_(nullptr),
      bringToFront_(nullptr),
      sendToBack_(nullptr),
      swapColors_(nullptr),
      showGradients_(nullptr),
      fromColor_(nullptr),
      toColor_(nullptr),
      backColor_(nullptr)
{
    addSeparator();
    copyPicture_ = addAction(QStringLiteral("&Copy Picture"));
    exportPicture_ = addAction(QStringLiteral("&Export Picture As…"));
    addSeparator();
    undo_ = addAction(stepText("&Undo", stack.undoText()));
    redo_ = addAction(stepText("&Redo", stack.redoText()));
    addSeparator();
    duplicate_ = addAction(QStringLiteral("&Duplicate Rectangle"));
    bringForward_ = addAction(QStringLiteral("Br&ing Forward"));
    sendBackward_ = addAction(QStringLiteral("Send Back&ward"));
    bringToFront_ = addAction(QStringLiteral("Brin&g to Front"));
    sendToBack_ = addAction(QStringLiteral("Send to Bac&k"));
    swapColors_ = addAction(QStringLiteral("Swa&p Colors"));
    addSeparator();
    showGradients_ = addAction(QStringLiteral("S&how Gradients While Editing"));
    showGradients_->setCheckable(true);
    addSeparator();
    fromColor_ = addAction(QStringLiteral("&From Color…"));
    toColor_ = addAction(QStringLiteral("&To Color…"));
    backColor_ = addAction(QStringLiteral("&Back Color…"));
    FollowMenuWithFocus(*this);
    setAccessibleName(QStringLiteral("Composition"));
    recent_->setAccessibleName(QStringLiteral("Open Recent"));

    open_->setShortcuts(QKeySequence::Open);
    save_->setShortcuts(QKeySequence::Save);
    // Ctrl+Shift+S is added only when the platform's Save As bindings lack it.
    saveAs_->setShortcuts(keysFor(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // A box keeps Ctrl+C for its own text; everywhere else it copies the picture.
    copyPicture_->setShortcuts(QKeySequence::Copy);
    exportPicture_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    undo_->setShortcuts(QKeySequence::Undo);
    // Ctrl+Y redoes in many programs besides the desktop's own Ctrl+Shift+Z.
    redo_->setShortcuts(keysFor(QKeySequence::Redo, Qt::CTRL | Qt::Key_Y));
    newComposition_->setShortcuts(QKeySequence::New);
    duplicate_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The Page keys serve keyboards where the brackets need AltGr.
    bringForward_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_BracketRight), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    sendBackward_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    bringToFront_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp)});
    sendToBack_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown)});
    swapColors_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    showGradients_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    newComposition_->setToolTip(QStringLiteral("Start an empty composition"));
    duplicate_->setToolTip(QStringLiteral("Add a copy of the selected rectangle, 10 pixels right and down"));
    bringForward_->setToolTip(QStringLiteral("Draw the selected rectangle one later, over the next one"));
    sendBackward_->setToolTip(QStringLiteral("Draw the selected rectangle one earlier, under the one before"));
    bringToFront_->setToolTip(QStringLiteral("Draw the selected rectangle last, over all others"));
    sendToBack_->setToolTip(QStringLiteral("Draw the selected rectangle first, under all others"));
    swapColors_->setToolTip(QStringLiteral("Exchange the From and To colours of the selected rectangle"));
    showGradients_->setToolTip(QStringLiteral("Show the rendered gradients under the outlines while editing"));
    open_->setToolTip(QStringLiteral("Open a composition file"));
    save_->setToolTip(QStringLiteral("Save the composition to its file"));
    saveAs_->setToolTip(QStringLiteral("Save the composition to a file"));
    copyPicture_->setToolTip(QStringLiteral("Copy the picture on display to the clipboard"));
    exportPicture_->setToolTip(QStringLiteral("Write the picture on display to a PNG or BMP file"));

    // The initial state is set once here; the connections below then keep it in step with the
    // stack.
    undo_->setEnabled(stack.canUndo());
    redo_->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undo_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo_, &QAction::setEnabled);
    // Each time the stack's next undo or redo step changes, the action's text is rebuilt from its
    // name.
    connect(&stack, &QUndoStack::undoTextChanged, undo_,
            [this](const QString& step) { undo_->setText(stepText("&Undo", step)); });
    connect(&stack, &QUndoStack::redoTextChanged, redo_,
            [this](const QString& step) { redo_->setText(stepText("&Redo", step)); });
    // The three colour actions are left out; they carry no shortcut.
    window->addActions({open_, newComposition_, save_, saveAs_, copyPicture_, exportPicture_, undo_, redo_, duplicate_,
                        bringForward_, sendBackward_, bringToFront_, sendToBack_, swapColors_, showGradients_});
    // With no paths the submenu holds only a disabled Clear.
    showRecent({});
    // Selection -1 of 0 records: every rectangle command starts disabled.
    offerRecordCommands(-1, 0);
}

void CompositionMenu::offerRecordCommands(int selection, int count)
{
    // Example: selection 2 with count 2 is past the end, so nothing is selected.
    const bool selected = selection >= 0 && selection < count;
    duplicate_->setEnabled(selected);
    swapColors_->setEnabled(selected);
    // Each move is enabled only when OrderTarget finds a place to move to for this selection and
    // count.
    for (const OrderMove move : {OrderMove::Forward, OrderMove::Backward, OrderMove::ToFront, OrderMove::ToBack})
        orderAction(move)->setEnabled(OrderTarget(selection, count, move).has_value());
}

QList<QAction*> CompositionMenu::recordCommandActions() const
{
    return {duplicate_, bringForward_, sendBackward_, bringToFront_, sendToBack_, swapColors_};
}

QAction* CompositionMenu::orderAction(OrderMove move) const
{
    switch (move) {
    case OrderMove::Forward: return bringForward_;
    case OrderMove::Backward: return sendBackward_;
    case OrderMove::ToFront: return bringToFront_;
    case OrderMove::ToBack: return sendToBack_;
    }
    // Reached only by a value outside the four enumerators.
    return nullptr;
}

void CompositionMenu::showRecent(const QStringList& paths)
{
    // Removes the previous entries, so repeated calls do not pile them up.
    recent_->clear();
    for (const QString& path : paths) {
        QAction* entry = recent_->addAction(literal(MessageText(path)));
        // A path that is no regular file right now, such as a missing file or a folder, stays
        // listed but cannot be chosen.
        entry->setEnabled(QFileInfo(path).isFile());
        // The path is captured by value, so the entry emits its own path when clicked.
        connect(entry, &QAction::triggered, this, [this, path] { emit recentChosen(path); });
    }
    // The separator is only there to keep paths apart from Clear.
    if (!paths.isEmpty())
        recent_->addSeparator();
    QAction* clear = recent_->addAction(QStringLiteral("&Clear"));
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, &CompositionMenu::recentCleared);
}
