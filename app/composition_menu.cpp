#include "app/composition_menu.h"

#include "app/accessibility.h"
#include "files/message_text.h"

#include <QFileInfo>
#include <QUndoStack>

namespace {

// An ampersand in a name is shown as itself, not taken as a mnemonic.
QString literal(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "&Undo" with the step's name after it, on one line whatever the name holds.
QString stepText(const char* command, const QString& step)
{
    QString text = QString::fromUtf8(command);
    if (!step.isEmpty())
        text += QLatin1Char(' ') + literal(MessageText(step));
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
      recent_(addMenu(QStringLiteral("Open Rece&nt"))),
      save_(addAction(QStringLiteral("&Save Composition"))),
      saveAs_(addAction(QStringLiteral("Save Composition &As…"))),
      copyPicture_(nullptr),
      exportPicture_(nullptr),
      undo_(nullptr),
      redo_(nullptr),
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
    fromColor_ = addAction(QStringLiteral("&From Color…"));
    toColor_ = addAction(QStringLiteral("&To Color…"));
    backColor_ = addAction(QStringLiteral("&Back Color…"));
    FollowMenuWithFocus(*this);
    setAccessibleName(QStringLiteral("Composition"));
    recent_->setAccessibleName(QStringLiteral("Open Recent"));

    open_->setShortcuts(QKeySequence::Open);
    save_->setShortcuts(QKeySequence::Save);
    saveAs_->setShortcuts(keysFor(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // A box keeps Ctrl+C for its own text; everywhere else it copies the picture.
    copyPicture_->setShortcuts(QKeySequence::Copy);
    exportPicture_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    undo_->setShortcuts(QKeySequence::Undo);
    // Ctrl+Y redoes in many programs besides the desktop's own Ctrl+Shift+Z.
    redo_->setShortcuts(keysFor(QKeySequence::Redo, Qt::CTRL | Qt::Key_Y));
    open_->setToolTip(QStringLiteral("Open a composition file"));
    save_->setToolTip(QStringLiteral("Save the composition to its file"));
    saveAs_->setToolTip(QStringLiteral("Save the composition to a file"));
    copyPicture_->setToolTip(QStringLiteral("Copy the picture on display to the clipboard"));
    exportPicture_->setToolTip(QStringLiteral("Write the picture on display to a PNG or BMP file"));

    undo_->setEnabled(stack.canUndo());
    redo_->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undo_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::undoTextChanged, undo_,
            [this](const QString& step) { undo_->setText(stepText("&Undo", step)); });
    connect(&stack, &QUndoStack::redoTextChanged, redo_,
            [this](const QString& step) { redo_->setText(stepText("&Redo", step)); });
    window->addActions({open_, save_, saveAs_, copyPicture_, exportPicture_, undo_, redo_});
    showRecent({});
}

void CompositionMenu::showRecent(const QStringList& paths)
{
    recent_->clear();
    for (const QString& path : paths) {
        QAction* entry = recent_->addAction(literal(MessageText(path)));
        entry->setEnabled(QFileInfo(path).isFile());
        connect(entry, &QAction::triggered, this, [this, path] { emit recentChosen(path); });
    }
    if (!paths.isEmpty())
        recent_->addSeparator();
    QAction* clear = recent_->addAction(QStringLiteral("&Clear"));
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, &CompositionMenu::recentCleared);
}
