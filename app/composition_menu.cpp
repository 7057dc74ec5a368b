#include "app/composition_menu.h"

#include "app/accessibility.h"

#include <QUndoStack>

namespace {

// "&Undo" with the step's name after it; an ampersand in a list name is
// shown as itself, not taken as a mnemonic.
QString stepText(const char* command, const QString& step)
{
    QString text = QString::fromUtf8(command);
    if (!step.isEmpty())
        text += QLatin1Char(' ') + QString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// The desktop's keys for a command, and the one Linux desktops use where the
// platform names none (Qt's generic X11 theme has no Save As key).
QList<QKeySequence> keysFor(QKeySequence::StandardKey command, QKeyCombination usual)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (!keys.contains(QKeySequence(usual)))
        keys.append(QKeySequence(usual));
    return keys;
}

}  // namespace

CompositionMenu::CompositionMenu(const QUndoStack& stack, QWidget* window)
    : QMenu(window),
      open_(addAction(QStringLiteral("&Open…"))),
      saveAs_(addAction(QStringLiteral("Save Composition &As…"))),
      undo_(nullptr),
      redo_(nullptr),
      fromColor_(nullptr),
      toColor_(nullptr),
      backColor_(nullptr)
{
    addSeparator();
    undo_ = addAction(stepText("&Undo", stack.undoText()));
    redo_ = addAction(stepText("&Redo", stack.redoText()));
    addSeparator();
    fromColor_ = addAction(QStringLiteral("&From Color…"));
    toColor_ = addAction(QStringLiteral("&To Color…"));
    backColor_ = addAction(QStringLiteral("&Back Color…"));
    FollowMenuWithFocus(*this);
    setAccessibleName(QStringLiteral("Composition"));

    open_->setShortcuts(QKeySequence::Open);
    saveAs_->setShortcuts(keysFor(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    undo_->setShortcuts(QKeySequence::Undo);
    // Ctrl+Y redoes in many programs besides the desktop's own Ctrl+Shift+Z.
    redo_->setShortcuts(keysFor(QKeySequence::Redo, Qt::CTRL | Qt::Key_Y));
    open_->setToolTip(QStringLiteral("Open a composition file"));
    saveAs_->setToolTip(QStringLiteral("Save the composition to a file"));

    undo_->setEnabled(stack.canUndo());
    redo_->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undo_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::undoTextChanged, undo_,
            [this](const QString& step) { undo_->setText(stepText("&Undo", step)); });
    connect(&stack, &QUndoStack::redoTextChanged, redo_,
            [this](const QString& step) { redo_->setText(stepText("&Redo", step)); });
    window->addActions({open_, saveAs_, undo_, redo_});
}
