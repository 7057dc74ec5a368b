#pragma once

#include "app/window_composition.h"
#include "model/gradient_rect.h"
#include "graphics/picture.h"
#include "graphics/raster_surface.h"
#include "support/user_action.h"

#include <QDir>
#include <QMessageBox>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Where an accepted save dialog points.
enum class SaveTarget { File0, File1, File2, MissingFolder, Folder };

// A user action of a session with the answers to the questions and dialogs
// it may bring up, which travel with it so that the same action always plays
// out the same way. A gesture alone gets the first answer to every question
// and cancels its dialogs.
struct SessionAction {
    // Not explicit, so that a script lists plain gestures among answered ones.
    SessionAction(UserAction action = {}) : gesture(std::move(action)) {}

    UserAction gesture;
    // One number per question, in the order the questions come; the answer is
    // the button with that number among the question's buttons, counted modulo.
    std::array<unsigned, 2> questionChoices = {0, 0};
    // Colour dialog: the accepted colour, or nothing for Cancel.
    std::optional<TColor> color;
    // Save dialog: the accepted path, or nothing for Cancel.
    std::optional<SaveTarget> saveTarget;
};

QString describe(const SessionAction& action);

// One modal box or dialog the window must show during an action, with the
// answer the user gives.
struct ExpectedDialog {
    enum class Kind { Message, Color, SaveFile };
    Kind kind = Kind::Message;

    // A message without text is one whose wording this test does not pin down
    // (the 52nd New's box, for one).
    std::optional<QString> text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    TColor colorPreset = 0;
    std::optional<TColor> colorAnswer;

    QString presetPath;
    std::optional<QString> pathAnswer;
};

// The controls that take the keyboard focus, in their Tab order. The style
// group is one stop; StyleGroup stands for whichever item has the focus.
enum class FocusTarget {
    List, New, Remove, BoxX, BoxY, RenderThis, StyleGroup, BoxW, BoxH,
    TestRender, Save, RenderToMemory, Close, ShowMemory,
};

struct WrittenFile {
    QString path;
    Picture picture;
};

// A reference model of everything the main window shows and keeps, written
// from the window's rules alone: the record table, the list, the controls with
// their nested change handlers, the focus, the flags and the three pictures.
// The pictures are drawn with the rendering library over the model's own
// copies, so the model knows every pixel of the display.
class SessionModel {
public:
    static constexpr int SlotCount = 51;

    // saveFolder holds the session's picture files; faceColour and textColour
    // are the window's own colours, which "From" and "To" show at start.
    SessionModel(const QDir& saveFolder, TColor faceColor, TColor textColor);
    // A window started after another: it shows the gradients while editing
    // when the one before did, as the setting is kept between runs.
    SessionModel(const QDir& saveFolder, TColor faceColor, TColor textColor, bool gradientsShown);
    SessionModel(const SessionModel&) = delete;
    SessionModel& operator=(const SessionModel&) = delete;

    // Plays one action and returns the dialogs it brings up, in order.
    std::vector<ExpectedDialog> apply(const SessionAction& action);

    QString pathFor(SaveTarget target) const;

    const std::array<GradientRect, SlotCount>& table() const { return table_; }
    int count() const { return count_; }
    const std::vector<QString>& entries() const { return entries_; }
    int selection() const { return selection_; }
    const std::array<QString, 4>& boxTexts() const { return boxTexts_; }
    int styleItem() const { return styleItem_; }
    const QString& groupCaption() const { return groupCaption_; }
    LabelColors fromLabel() const { return fromLabel_; }
    LabelColors toLabel() const { return toLabel_; }
    LabelColors backLabel() const { return backLabel_; }
    bool memoryImageSaved() const { return memoryImageSaved_; }
    bool memoryImageExists() const { return memoryImageExists_; }
    bool displayIsMemoryImage() const { return displayIsMemoryImage_; }
    const Picture& display() const { return display_; }
    const Picture& background() const { return background_; }
    const Picture& memory() const { return memory_; }
    FocusTarget focus() const { return focus_; }
    int focusedStyleItem() const { return focusedStyleItem_; }
    int redraws() const { return redraws_; }
    bool focusIsOnButton() const;
    bool focusIsInBox() const;
    bool windowOpen() const { return windowOpen_; }
    bool gradientsShown() const { return gradientsShown_; }
    // Whether the context menu offers the quick command (its key works).
    bool offers(QuickCommand command) const;
    // The composition differs from the one the history started with.
    bool hasUnsavedChanges() const { return cleanStep_ != static_cast<std::ptrdiff_t>(stepsDone_); }
    // The name of the step Undo or Redo would take back or bring back, as
    // the menu shows it after "Undo" or "Redo"; nothing when there is none.
    std::optional<QString> undoStep() const;
    std::optional<QString> redoStep() const;
    // The files written by the last action, in order.
    const std::vector<WrittenFile>& writtenFiles() const { return written_; }

private:
    // Undo is modelled here on its own rather than through the window's
    // CompositionHistory: the model is the oracle the window is checked
    // against, so it states from the user's side which step each action makes,
    // what it is called and when box edits merge, and a fault in the window's
    // history shows as a disagreement instead of being copied into the oracle.
    // What undo keeps of the window: the records in use with their entries,
    // the background and the selection, and what the controls show.
    struct Snapshot {
        std::vector<GradientRect> records;
        std::vector<QString> entries;
        TColor background = 0;
        int selection = -1;
        std::array<QString, 4> boxTexts;
        int styleItem = 0;
        LabelColors from;
        LabelColors to;
        QString groupCaption;

        bool sameComposition(const Snapshot& other) const;
    };
    struct BoxKey {
        int box = 0;
        int slot = 0;
        friend bool operator==(const BoxKey&, const BoxKey&) = default;
    };
    struct Step {
        Snapshot before;
        Snapshot after;
        QString name;
        std::optional<BoxKey> box;
        int era = 0;
    };
    static constexpr std::size_t StepLimit = 1000;

    TColor backColor() const { return backLabel_.background; }

    // One event of the window's event loop (a keystroke, a click): what it
    // changed of the composition becomes one step. Nested events are part of
    // the outer one.
    void beginEvent();
    void endEvent();
    // The first name in an event wins; steps are named after the selected entry.
    void nameStep(const char* verb, std::optional<int> box = std::nullopt);
    void nameStepAs(const QString& name);
    Snapshot snapshot() const;
    void show(const Snapshot& shown);
    void record(Step step);
    void undo();
    void redo();
    void changeBackColor(TColor color);

    void play(const UserAction& action);
    ActionKind clickOfFocusedButton() const;
    void moveFocus(FocusTarget target, int styleItem = 0);
    void setBoxValue(int box, std::int64_t value);
    void showBoxValue(int box, std::int32_t value);
    void boxChanged(int box);
    void writeBox(int box);
    void typeKeys(int box, const UserAction& action);
    void paste(int box, const UserAction& action);
    void setStyleItem(int item);
    void styleChanged();
    void load(GradientRect record);
    void redrawOverlay();
    // False when a record cannot be divided; the error box is then shown.
    bool renderRecord(const GradientRect& record);
    bool renderAllRecords();

    void clickNew();
    void addRecord(const GradientRect& record);
    void clickRemove();
    void chooseEntry(int entry);
    void selectEntry(int entry);

    // The picture's gestures: what a press takes, a click, and a drag that
    // ends at the release or is cancelled before it.
    enum class PressKind { None, Resize, Move, Draw };
    struct PressTarget {
        PressKind kind = PressKind::None;
        int slot = -1;
        bool left = false, top = false, right = false, bottom = false;
    };
    PressTarget pressTargetAt(int x, int y, bool shift) const;
    int topmostAt(int x, int y) const;
    void bringTypedValueIntoRange();
    void clickPicture(const UserAction& action);
    void dragOnPicture(const UserAction& action);
    // True when the record changed and the overlay was redrawn.
    bool followPointer(const PressTarget& target, const GradientRect& atPress, std::int64_t dx, std::int64_t dy);
    void pressListKey(int key);
    void chooseColor(LabelColors& label, TColor GradientRect::*field);
    void clickBackColor();
    void clickRenderThis();
    void clickTestRender();
    void clickRenderToMemory();
    void clickShowMemory();
    // False when writing the file failed.
    bool clickSave();
    void closeWindow();
    void tab(bool forward);
    void runQuickCommand(QuickCommand command);
    void newComposition();
    void duplicate();
    void moveInOrder(int to, const char* verb);
    void swapColors();
    void toggleGradients();

    QMessageBox::StandardButton ask(const QString& text, const QString& title, QMessageBox::Icon icon,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
    void tell(std::optional<QString> text, const QString& title, QMessageBox::Icon icon);
    void reportDone();
    void showError(const QString& message);

    QDir saveFolder_;
    std::array<GradientRect, SlotCount> table_{};
    int count_ = 0;
    std::vector<QString> entries_;
    int selection_ = -1;
    std::array<QString, 4> boxTexts_;
    int styleItem_ = 0;
    QString groupCaption_;
    LabelColors fromLabel_;
    LabelColors toLabel_;
    LabelColors backLabel_;
    bool memoryImageSaved_ = true;
    bool memoryImageExists_ = false;
    bool displayIsMemoryImage_ = false;
    Picture display_;
    RasterSurface surface_{display_};
    Picture background_;
    Picture memory_;
    FocusTarget focus_ = FocusTarget::List;
    int focusedStyleItem_ = 0;
    int redraws_ = 0;
    bool windowOpen_ = true;
    bool gradientsShown_ = false;
    // What "From" and "To" show at start.
    LabelColors windowColors_;
    // The display shows the outlines (not a render or the memory image).
    bool outlinesShown_ = true;
    // The step count at which the composition counts as saved; -1 once that
    // state is gone from the history, as QUndoStack forgets it.
    std::ptrdiff_t cleanStep_ = 0;
    QString lastAcceptedPath_;

    std::vector<Step> steps_;
    std::size_t stepsDone_ = 0;
    // Undo and redo start a new era: box edits merge only within one.
    int era_ = 0;
    Snapshot settled_;
    int eventDepth_ = 0;
    bool named_ = false;
    QString stepName_;
    std::optional<BoxKey> stepBox_;

    // While an action plays: its answers and the dialogs shown so far.
    const SessionAction* action_ = nullptr;
    std::size_t questionsAsked_ = 0;
    std::vector<ExpectedDialog> shown_;
    std::vector<WrittenFile> written_;
};
