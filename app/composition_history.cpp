/*
 * Records each user event that changed the composition as one undo step holding snapshots from
 * before and after it. userEventStarting clears the step's name, and handlers name the step or
 * open, close or cancel a gesture. userEventFinished then compares a fresh capture with settled_,
 * the shared baseline, and pushes a step when they differ. After undo, redo or a cancel the next
 * finish only takes a new baseline.
 */
#include "app/composition_history.h"

#include <QUndoCommand>

#include <utility>

namespace {

// One step: the window's composition before and after it. The change is
// already on screen when the step is pushed, so the first redo does nothing.
class CompositionStep final : public QUndoCommand {
public:
    CompositionStep(const QString& text, WindowComposition before, WindowComposition after,
                    std::optional<BoxEditKey> box, int mergeEra, const CompositionHistory::Show& show)
        : QUndoCommand(text),
          before_(std::move(before)),
          after_(std::move(after)),
          box_(box),
          mergeEra_(mergeEra),
          show_(show)
    {
    }

    void undo() override { show_(before_); }

    void redo() override
    {
        // QUndoStack::push calls redo at once, and the change is already shown, so only later
        // redos show after_.
        if (std::exchange(firstRedo_, false))
            return;
        show_(after_);
    }

    // Qt merges only commands whose ids are equal and not -1, so only steps with a box key ever
    // merge.
    int id() const override { return box_ ? BoxEditId : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const CompositionStep*>(other);
        // Example: two edits of box 0 in slot 2 in era 5 merge; an undo between them raises the
        // era to 6 and keeps them apart.
        if (next->box_ != box_ || next->mergeEra_ != mergeEra_)
            return false;
        after_ = next->after_;
        // Typing a value and then the old one again leaves nothing to undo.
        setObsolete(after_.composition == before_.composition);
        return true;
    }

private:
    static constexpr int BoxEditId = 1;

    WindowComposition before_;
    WindowComposition after_;
    std::optional<BoxEditKey> box_;
    int mergeEra_;
    const CompositionHistory::Show& show_;
    bool firstRedo_ = true;
};

}  // namespace

CompositionHistory::CompositionHistory(Capture capture, Show show)
    : capture_(std::move(capture)), show_(std::move(show))
{
    // Qt accepts an undo limit only while the stack is empty, so it is set here before any push.
    stack_.setUndoLimit(StepLimit);
}

void CompositionHistory::nameStep(const QString& text, std::optional<BoxEditKey> box)
{
    if (std::exchange(named_, true))
        return;
    text_ = text;
    box_ = box;
}

void CompositionHistory::settle()
{
    settled_ = capture_();
}

void CompositionHistory::startAfresh()
{
    stack_.clear();
    gestureOpen_ = false;
    ++mergeEra_;
    settle();
    stack_.setClean();
}

void CompositionHistory::userEventStarting()
{
    replaying_ = false;
    text_.clear();
    box_.reset();
    named_ = false;
}

void CompositionHistory::userEventFinished()
{
    if (gestureOpen_)
        return;
    // The event ran an undo or redo: what it shows becomes the baseline, with no new step.
    if (std::exchange(replaying_, false))
        settle();
    else
        recordStepNow();
}

// A user event that changed nothing of the composition is no step.
void CompositionHistory::recordStepNow()
{
    WindowComposition now = capture_();
    // Before the first settle there is no baseline, so no step is made. Only the composition part
    // decides whether anything changed.
    if (settled_ && now.composition != settled_->composition)
        stack_.push(new CompositionStep(text_, std::move(*settled_), now, box_, mergeEra_, show_));
    settled_ = std::move(now);
}

void CompositionHistory::openGesture()
{
    recordStepNow();
    text_.clear();
    box_.reset();
    named_ = false;
    gestureOpen_ = true;
}

void CompositionHistory::closeGesture(const QString& text)
{
    if (!std::exchange(gestureOpen_, false))
        return;
    text_ = text;
    box_.reset();
    named_ = true;
}

void CompositionHistory::cancelGesture()
{
    if (!std::exchange(gestureOpen_, false))
        return;
    // openGesture left settled_ as the opening event's result; showing it again makes the closing
    // capture equal it, so no step follows.
    if (settled_)
        show_(*settled_);
}

void CompositionHistory::undo()
{
    if (gestureOpen_ || !stack_.canUndo())
        return;
    replaying_ = true;
    // Raising the era ends merging, so the next box edit becomes a step of its own.
    ++mergeEra_;
    stack_.undo();
}

void CompositionHistory::redo()
{
    if (gestureOpen_ || !stack_.canRedo())
        return;
    replaying_ = true;
    ++mergeEra_;
    stack_.redo();
}
