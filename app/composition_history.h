#pragma once

#include "app/handler_guard.h"
#include "app/window_composition.h"

#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>

// Which box of which record a step edits. Successive edits of the same box
// of the same record are one step, so that typing "700" and leaving the box
// (which makes it 500) is undone at once.
struct BoxEditKey {
    int box = 0;   // 0..3: X, Y, W, H
    int slot = 0;
    friend bool operator==(const BoxEditKey&, const BoxEditKey&) = default;
};

// The composition's undo history. It watches every user event through the
// handler guard and makes each event that changed the records, their names
// or the background one step on a QUndoStack, holding the window's
// composition from before and after the event. "Before" is the window as the
// previous event left it: by the time a handler runs, a box already shows the
// typed character and the list the chosen entry. Undo and redo show a
// snapshot again through `show`, which runs none of the controls' change
// handlers.
class CompositionHistory final : public UserEventObserver {
public:
    using Capture = std::function<WindowComposition()>;
    using Show = std::function<void(const WindowComposition&)>;

    // Steps kept; the oldest go first. Each holds two snapshots of a few kilobytes.
    static constexpr int StepLimit = 1000;

    CompositionHistory(Capture capture, Show show);

    // Takes the window as it is now as the state before the next event; the
    // window calls it once it is complete.
    void settle();

    const QUndoStack& stack() const { return stack_; }

    // Names the step the running event makes. The first name in an event
    // wins, so the handlers that loading a record runs nested inside New or a
    // selection do not rename it. A step with a box key merges into the step
    // before it when that edits the same box of the same record and no undo
    // or redo came between.
    void nameStep(const QString& text, std::optional<BoxEditKey> box = std::nullopt);

    // Records what the running event has changed so far as a step now, so
    // that the caller can mark it saved before the event ends.
    void recordStepNow();
    // Forgets every step: the window as it is now is where undo stops, and
    // it counts as saved. For a composition just opened from a file.
    void startAfresh();
    // The composition as it is now is the one in the attached file.
    void markSaved() { stack_.setClean(); }
    bool isSaved() const { return stack_.isClean(); }

    // A gesture on the picture spans many events and is one step, from the
    // event that opens it to the one that closes it. What the opening event
    // changed before it opens is a step of its own; the events in between
    // record nothing.
    void openGesture();
    // Inside the closing event: what the gesture changed is one step named
    // `text`; a gesture that changed nothing is none.
    void closeGesture(const QString& text);
    // Inside an event: the window is shown again as the opening event found
    // it, and no step is made.
    void cancelGesture();

    // Inside a user event: what they show is not recorded as a new step.
    // Neither does anything while a gesture is open.
    void undo();
    void redo();

    void userEventStarting() override;
    void userEventFinished() override;

private:
    Capture capture_;
    Show show_;
    QUndoStack stack_;
    // Undo and redo end merging: the next box edit is a step of its own.
    int mergeEra_ = 0;

    std::optional<WindowComposition> settled_;
    // The running event's step name.
    QString text_;
    std::optional<BoxEditKey> box_;
    bool named_ = false;
    bool replaying_ = false;
    bool gestureOpen_ = false;
};
