#include "app/composition_menu.h"
#include "app/tform1.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QShortcut>

void TForm1::createCompositionMenu()
{
    menu_ = new CompositionMenu(history_.stack(), this);
    const auto runGuarded = [this](QAction* action, void (TForm1::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] { guard_.run([&] { (this->*command)(); }); });
    };
    runGuarded(menu_->openAction(), &TForm1::openCompositionCommand);
    runGuarded(menu_->saveAction(), &TForm1::saveCompositionCommand);
    runGuarded(menu_->saveAsAction(), &TForm1::saveCompositionAsCommand);
    runGuarded(menu_->copyPictureAction(), &TForm1::copyPictureCommand);
    runGuarded(menu_->exportPictureAction(), &TForm1::exportPictureCommand);
    runGuarded(menu_->undoAction(), &TForm1::undoCommand);
    runGuarded(menu_->redoAction(), &TForm1::redoCommand);
    connectQuickCommands();
    connect(menu_, &CompositionMenu::recentChosen, this, &TForm1::openCompositionFile);
    connect(menu_, &CompositionMenu::recentCleared, this, [this] {
        recent_.clear();
        menu_->showRecent({});
    });
    // A file may have gone since the list was made: it shows disabled.
    connect(menu_->recentMenu(), &QMenu::aboutToShow, this, [this] { menu_->showRecent(recent_.paths()); });
    menu_->showRecent(recent_.paths());
    // The colour labels take no focus: the keyboard's way to them. A click
    // on a label runs its handler in the guard; so does this.
    connect(menu_->fromColorAction(), &QAction::triggered, Label6, &ColorLabel::click);
    connect(menu_->toColorAction(), &QAction::triggered, Label7, &ColorLabel::click);
    connect(menu_->backColorAction(), &QAction::triggered, Label10, &ColorLabel::click);
    // Without a selected rectangle From and To have no colour to choose; the
    // menu says so rather than offering an item that does nothing.
    const auto offerRecordColors = [this](int slot) {
        menu_->fromColorAction()->setEnabled(slot >= 0);
        menu_->toColorAction()->setEnabled(slot >= 0);
    };
    connect(&document_, &CompositionDocument::selectionChanged, this, offerRecordColors);
    offerRecordColors(document_.selection());

    // Shift+F10 opens the menu from the keyboard as the Menu key does; under
    // X11 only the Menu key comes as a context menu event.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        QWidget* focused = focusWidget() ? focusWidget() : Image1;
        showCompositionMenu(focused->mapToGlobal(QPoint(0, focused->height())));
    });
    // A box offers its editing menu on a right click, but the Menu key is
    // caught before the list or a box sees it.
    for (QWidget* control : selfHandlingControls())
        control->installEventFilter(this);
}

std::array<QWidget*, 5> TForm1::selfHandlingControls() const
{
    return {ComboBox1, SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
}

void TForm1::showCompositionMenu(const QPoint& globalPosition)
{
    menu_->exec(globalPosition);
}

// A right click on the picture (or anywhere the click is not taken by a
// control of its own) and the Menu key on a button or a style item.
void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    showCompositionMenu(event->globalPos());
}

bool TForm1::showKeyboardMenu(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() != QContextMenuEvent::Keyboard)
        return false;
    auto* control = static_cast<QWidget*>(watched);
    showCompositionMenu(control->mapToGlobal(QPoint(0, control->height())));
    return true;
}

// A typed value outside 0..500 is brought into range first, in a user event
// of its own as leaving the box makes it; then the command runs.
void TForm1::connectQuickCommands()
{
    const auto runSettled = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [this, command](bool checked) {
            bringTypedValueIntoRange();
            guard_.run([&] { command(checked); });
        });
    };
    runSettled(menu_->newCompositionAction(), [this](bool) { newCompositionCommand(); });
    runSettled(menu_->duplicateAction(), [this](bool) { duplicateRectangleCommand(); });
    for (const OrderMove move : {OrderMove::Forward, OrderMove::Backward, OrderMove::ToFront, OrderMove::ToBack})
        runSettled(menu_->orderAction(move), [this, move](bool) { orderCommand(move); });
    runSettled(menu_->swapColorsAction(), [this](bool) { swapColorsCommand(); });
    menu_->showGradientsAction()->setChecked(gradientsShown_);
    runSettled(menu_->showGradientsAction(), [this](bool checked) { showGradientsCommand(checked); });

    const auto offer = [this] { menu_->offerRecordCommands(document_.selection(), document_.RectCount()); };
    connect(&document_, &CompositionDocument::selectionChanged, this, offer);
    connect(&document_, &CompositionDocument::recordAppended, this, offer);
    connect(&document_, &CompositionDocument::recordRemoved, this, offer);
    connect(&document_, &CompositionDocument::recordsReplaced, this, offer);
    offer();
}

// The key of an entry not offered does nothing, also where the control would
// take it for one of its own: the list reads Ctrl+Page Up as Page Up.
bool TForm1::swallowKeyOfDisabledCommand(QEvent* event) const
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* action : menu_->recordCommandActions())
        if (!action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    return false;
}
