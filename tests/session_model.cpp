#include "session_model.h"

#include "render/back_color.h"
#include "render/fills.h"
#include "render/overlay.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>
#include <stdexcept>

namespace {

constexpr GradientRect NewRecord{0, 0, 50, 50, 0, 0x000000, 0xFFFFFF};
const QString WindowTitle = QStringLiteral("Veltrane V1.0");
const QString MemoryWarning = QStringLiteral("Memory Warning");

constexpr std::array<FocusTarget, 14> TabOrder = {
    FocusTarget::List,       FocusTarget::New,        FocusTarget::Remove, FocusTarget::BoxX,
    FocusTarget::BoxY,       FocusTarget::RenderThis, FocusTarget::StyleGroup, FocusTarget::BoxW,
    FocusTarget::BoxH,       FocusTarget::TestRender, FocusTarget::Save,   FocusTarget::RenderToMemory,
    FocusTarget::Close,      FocusTarget::ShowMemory,
};

constexpr std::array<FocusTarget, 4> BoxTargets = {FocusTarget::BoxX, FocusTarget::BoxY, FocusTarget::BoxW,
                                                   FocusTarget::BoxH};

int boxOf(FocusTarget target)
{
    const auto found = std::find(BoxTargets.begin(), BoxTargets.end(), target);
    return found == BoxTargets.end() ? -1 : static_cast<int>(found - BoxTargets.begin());
}

// A decimal whole number with an optional sign that fits in 32 bits; any
// other text reads as 0.
std::int32_t readNumber(const QString& text)
{
    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    const auto asciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), asciiDigit))
        return 0;
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    if (digits.size() > 10)
        return 0;
    const std::int64_t magnitude = digits.toLongLong();
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(value);
}

// A record field is a 32-bit machine sum: it wraps around.
std::int32_t wrap32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool acceptsCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || QLocale().decimalPoint().contains(c);
}

// The records RenderRect cannot divide: width 0 in the styles whose percentages
// run over the width, height 0 in Vertical.
bool divisionFails(const GradientRect& record)
{
    const std::int64_t width = std::int64_t{record.Right} - record.Left;
    const std::int64_t height = std::int64_t{record.Bottom} - record.Top;
    switch (record.Style) {
    case 0:
    case 2:
    case 3:
        return width == 0;
    case 1:
        return height == 0;
    default:
        return false;
    }
}

LabelColors labelFor(TColor color)
{
    return {color, color ^ 0xFFFFFFu};
}

QString numbered(const char* prefix, int number)
{
    return QString::fromLatin1(prefix) + QString::number(number);
}

}  // namespace

QString describe(const SessionAction& action)
{
    QString text = describe(action.gesture);
    text += QStringLiteral(" (answers %1 %2").arg(action.questionChoices[0]).arg(action.questionChoices[1]);
    text += action.color ? QStringLiteral(", colour %1").arg(*action.color, 6, 16, QLatin1Char('0'))
                          : QStringLiteral(", no colour");
    text += action.saveTarget ? QStringLiteral(", file %1)").arg(static_cast<int>(*action.saveTarget))
                              : QStringLiteral(", no file)");
    return text;
}

SessionModel::SessionModel(const QDir& saveFolder, TColor faceColor, TColor textColor)
    : SessionModel(saveFolder, faceColor, textColor, false)
{
}

SessionModel::SessionModel(const QDir& saveFolder, TColor faceColor, TColor textColor, bool gradientsShown)
    : saveFolder_(saveFolder), display_(500, 500), gradientsShown_(gradientsShown)
{
    boxTexts_.fill(QStringLiteral("0"));
    groupCaption_ = QStringLiteral("Rect #");
    windowColors_ = {faceColor, textColor};
    fromLabel_ = toLabel_ = windowColors_;
    backLabel_ = labelFor(0x000000);
    FillWithBackColor(surface_, backColor());
    SetUpOverlayFont(surface_, backColor());
    background_ = display_;
    memory_ = display_;
    settled_ = snapshot();
}

QString SessionModel::pathFor(SaveTarget target) const
{
    switch (target) {
    case SaveTarget::File0: return saveFolder_.filePath(QStringLiteral("picture.bmp"));
    case SaveTarget::File1: return saveFolder_.filePath(QStringLiteral("picture without extension"));
    case SaveTarget::File2: return saveFolder_.filePath(QStringLiteral("picture.ico"));
    case SaveTarget::MissingFolder: return saveFolder_.filePath(QStringLiteral("missing/picture.bmp"));
    // The session's driver makes this folder before the first action.
    case SaveTarget::Folder: return saveFolder_.filePath(QStringLiteral("folder"));
    }
    return {};
}

std::vector<ExpectedDialog> SessionModel::apply(const SessionAction& action)
{
    if (!windowOpen_)
        throw std::logic_error("the window is closed");
    action_ = &action;
    questionsAsked_ = 0;
    shown_.clear();
    written_.clear();
    play(action.gesture);
    action_ = nullptr;
    return std::move(shown_);
}

void SessionModel::play(const UserAction& action)
{
    switch (action.kind) {
    case ActionKind::ClickNew: clickNew(); break;
    case ActionKind::ClickRemove: clickRemove(); break;
    case ActionKind::ChooseEntry: chooseEntry(action.target); break;
    case ActionKind::PressListKey: pressListKey(action.target); break;
    case ActionKind::TypeIntoBox: typeKeys(action.target, action); break;
    case ActionKind::PasteIntoBox: paste(action.target, action); break;
    case ActionKind::PressArrowKey:
    case ActionKind::ClickArrowButton:
        moveFocus(BoxTargets.at(static_cast<std::size_t>(action.target)));
        setBoxValue(action.target, std::int64_t{readNumber(boxTexts_[action.target])} + action.step);
        break;
    case ActionKind::ClickStyle:
        moveFocus(FocusTarget::StyleGroup, action.target);
        // The user's click on the item already selected runs nothing.
        setStyleItem(action.target);
        break;
    case ActionKind::ClickFrom: chooseColor(fromLabel_, &GradientRect::FromColor); break;
    case ActionKind::ClickTo: chooseColor(toLabel_, &GradientRect::ToColor); break;
    case ActionKind::ClickBackColor: clickBackColor(); break;
    case ActionKind::ClickRenderThis: clickRenderThis(); break;
    case ActionKind::ClickTestRender: clickTestRender(); break;
    case ActionKind::ClickRenderToMemory: clickRenderToMemory(); break;
    case ActionKind::ClickShowMemory: clickShowMemory(); break;
    case ActionKind::ClickSave:
        moveFocus(FocusTarget::Save);
        clickSave();
        break;
    case ActionKind::ClickClose:
        moveFocus(FocusTarget::Close);
        closeWindow();
        break;
    // The close box of the title bar takes no focus.
    case ActionKind::ClickCloseBox: closeWindow(); break;
    case ActionKind::PressSpace: {
        // Space clicks the focused button, which already has the focus.
        UserAction click = action;
        click.kind = clickOfFocusedButton();
        play(click);
        break;
    }
    // The picture takes no focus.
    case ActionKind::ClickPicture: clickPicture(action); break;
    case ActionKind::DragOnPicture:
    case ActionKind::CancelDragOnPicture: dragOnPicture(action); break;
    // Labels take no focus; the focus a box loses to another window comes
    // back to it unchanged.
    case ActionKind::ClickCaptionLabel:
    case ActionKind::SwitchWindow: break;
    case ActionKind::PressTab: tab(true); break;
    case ActionKind::PressBacktab: tab(false); break;
    // The context menu takes the focus while it is open and gives it back:
    // a box keeps what it holds.
    case ActionKind::Undo: undo(); break;
    case ActionKind::Redo: redo(); break;
    // The model keeps no composition files; sessions do not open any.
    case ActionKind::Open: throw std::logic_error("the session model does not open files");
    case ActionKind::QuickCommand: runQuickCommand(static_cast<QuickCommand>(action.target)); break;
    }
}

ActionKind SessionModel::clickOfFocusedButton() const
{
    switch (focus_) {
    case FocusTarget::New: return ActionKind::ClickNew;
    case FocusTarget::Remove: return ActionKind::ClickRemove;
    case FocusTarget::RenderThis: return ActionKind::ClickRenderThis;
    case FocusTarget::TestRender: return ActionKind::ClickTestRender;
    case FocusTarget::Save: return ActionKind::ClickSave;
    case FocusTarget::RenderToMemory: return ActionKind::ClickRenderToMemory;
    case FocusTarget::Close: return ActionKind::ClickClose;
    case FocusTarget::ShowMemory: return ActionKind::ClickShowMemory;
    default: throw std::logic_error("Space needs the focus on a push button");
    }
}

bool SessionModel::focusIsOnButton() const
{
    return focus_ != FocusTarget::List && focus_ != FocusTarget::StyleGroup && !focusIsInBox();
}

bool SessionModel::focusIsInBox() const
{
    return boxOf(focus_) >= 0;
}

// Leaving a box brings a value outside 0..500 to the nearer bound; labels and
// the picture take no focus, so they never get here.
void SessionModel::moveFocus(FocusTarget target, int styleItem)
{
    if (target == focus_ && (target != FocusTarget::StyleGroup || styleItem == focusedStyleItem_))
        return;
    const int leftBox = boxOf(focus_);
    focus_ = target;
    focusedStyleItem_ = styleItem;
    if (leftBox < 0)
        return;
    const std::int32_t value = readNumber(boxTexts_[leftBox]);
    if (value < 0 || value > 500)
        setBoxValue(leftBox, value);
}

void SessionModel::setBoxValue(int box, std::int64_t value)
{
    showBoxValue(box, static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 500)));
}

void SessionModel::showBoxValue(int box, std::int32_t value)
{
    const QString shown = QString::number(value);
    if (shown == boxTexts_[box])
        return;
    boxTexts_[box] = shown;
    boxChanged(box);
}

void SessionModel::boxChanged(int box)
{
    beginEvent();
    if (selection_ >= 0)
        writeBox(box);
    endEvent();
}

void SessionModel::writeBox(int box)
{
    nameStep(box < 2 ? "Move" : "Resize", box);
    GradientRect& record = table_[selection_];
    const auto value = [this](int b) { return std::int64_t{readNumber(boxTexts_[b])}; };
    switch (box) {
    case 0:
        record.Left = wrap32(value(0));
        record.Right = wrap32(value(2) + record.Left);
        break;
    case 1:
        record.Top = wrap32(value(1));
        record.Bottom = wrap32(value(3) + record.Top);
        break;
    case 2: record.Right = wrap32(value(2) + record.Left); break;
    case 3: record.Bottom = wrap32(value(3) + record.Top); break;
    }
    redrawOverlay();
}

// Every typed character the box takes and every deletion is one change.
void SessionModel::typeKeys(int box, const UserAction& action)
{
    moveFocus(BoxTargets.at(static_cast<std::size_t>(box)));
    QString& text = boxTexts_[box];
    bool allSelected = action.replaceText && !text.isEmpty();
    for (const QChar key : action.keys) {
        if (key == u'\b') {
            if (text.isEmpty())
                continue;
            if (allSelected)
                text.clear();
            else
                text.chop(1);
        } else if (!acceptsCharacter(key)) {
            continue;
        } else if (allSelected) {
            text = key;
        } else {
            text += key;
        }
        allSelected = false;
        boxChanged(box);
    }
}

// A paste is one change, whatever it holds: the box refuses only typed characters.
void SessionModel::paste(int box, const UserAction& action)
{
    moveFocus(BoxTargets.at(static_cast<std::size_t>(box)));
    QString& text = boxTexts_[box];
    text = action.replaceText ? action.keys : text + action.keys;
    boxChanged(box);
}

// The focus, when it is in the group, moves with the selected item.
void SessionModel::setStyleItem(int item)
{
    if (item == styleItem_ || item < 0 || item > 5)
        return;
    styleItem_ = item;
    if (focus_ == FocusTarget::StyleGroup)
        focusedStyleItem_ = item;
    styleChanged();
}

void SessionModel::styleChanged()
{
    beginEvent();
    if (selection_ >= 0) {
        nameStep("Restyle");
        table_[selection_].Style = static_cast<std::uint8_t>(styleItem_);
        redrawOverlay();
    }
    endEvent();
}

// Each control that changes runs its own handler, which writes into the
// selected record; the values loaded come from the copy. The boxes show the
// record's values as they are, also outside 0..500 (redo can leave such a
// value in a record whose box the focus has already left), so that loading
// never changes a record.
void SessionModel::load(GradientRect record)
{
    showBoxValue(0, record.Left);
    showBoxValue(1, record.Top);
    showBoxValue(2, wrap32(std::int64_t{record.Right} - record.Left));
    showBoxValue(3, wrap32(std::int64_t{record.Bottom} - record.Top));
    setStyleItem(record.Style);
    fromLabel_ = labelFor(record.FromColor);
    toLabel_ = labelFor(record.ToColor);
}

// With the gradients shown the outlines lie over a fresh render of the
// records that can be drawn, on the plain background colour.
void SessionModel::redrawOverlay()
{
    ++redraws_;
    outlinesShown_ = true;
    const std::span<const GradientRect> records(table_.data(), static_cast<std::size_t>(count_));
    if (!gradientsShown_) {
        RedrawOverlay(surface_, background_, records, backColor());
        return;
    }
    Picture under(500, 500);
    RasterSurface rendering(under);
    FillWithBackColor(rendering, backColor());
    for (const GradientRect& record : records)
        if (!divisionFails(record))
            RenderRect(rendering, record);
    RedrawOverlay(surface_, under, records, backColor());
}

bool SessionModel::renderRecord(const GradientRect& record)
{
    if (divisionFails(record)) {
        showError(QStringLiteral("Ungültige Gleitkommaoperation"));
        return false;
    }
    RenderRect(surface_, record);
    return true;
}

bool SessionModel::renderAllRecords()
{
    for (int slot = 0; slot < count_; ++slot)
        if (!renderRecord(table_[slot]))
            return false;
    return true;
}

void SessionModel::clickNew()
{
    moveFocus(FocusTarget::New);
    addRecord(NewRecord);
}

void SessionModel::addRecord(const GradientRect& record)
{
    if (count_ == SlotCount) {
        tell(std::nullopt, WindowTitle, QMessageBox::Information);
        return;
    }
    beginEvent();
    const int n = count_;
    nameStepAs(numbered("New Rect#", n));
    entries_.push_back(numbered("Rect#", n));
    table_[n] = record;
    selection_ = n;
    load(table_[n]);
    groupCaption_ = numbered("Rec #", n);
    count_ = n + 1;
    redrawOverlay();
    endEvent();
}

void SessionModel::clickRemove()
{
    moveFocus(FocusTarget::Remove);
    if (ask(QStringLiteral("Are you sure?"), QStringLiteral("Confirm Delete"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    if (selection_ < 0)
        return;
    beginEvent();
    nameStep("Remove");
    std::copy(table_.begin() + selection_ + 1, table_.begin() + count_, table_.begin() + selection_);
    entries_.erase(entries_.begin() + selection_);
    selection_ = -1;
    --count_;
    endEvent();
}

void SessionModel::chooseEntry(int entry)
{
    moveFocus(FocusTarget::List);
    selectEntry(entry);
}

void SessionModel::selectEntry(int entry)
{
    beginEvent();
    selection_ = entry;
    nameStep("Select");
    load(table_.at(static_cast<std::size_t>(entry)));
    groupCaption_ = numbered("Rec #", entry);
    redrawOverlay();
    endEvent();
}

// Up and Down choose the entry next to the selected one, Home and End the
// first and the last; past an end, or on the entry already selected, the key
// chooses nothing.
void SessionModel::pressListKey(int key)
{
    const int last = static_cast<int>(entries_.size()) - 1;
    constexpr int Up = 0, Down = 1, Home = 2, End = 3, PageUp = 4, PageDown = 5;
    int entry = selection_;
    switch (key) {
    case Up:
    case PageUp: entry = selection_ - 1; break;
    case Down:
    case PageDown: entry = selection_ + 1; break;
    case Home: entry = 0; break;
    case End: entry = last; break;
    }
    if (entry >= 0 && entry <= last && entry != selection_)
        chooseEntry(entry);
}

void SessionModel::chooseColor(LabelColors& label, TColor GradientRect::*field)
{
    if (selection_ < 0)
        return;
    GradientRect& record = table_[selection_];
    ExpectedDialog dialog;
    dialog.kind = ExpectedDialog::Kind::Color;
    dialog.colorPreset = record.*field;
    dialog.colorAnswer = action_->color;
    shown_.push_back(dialog);
    if (!action_->color)
        return;
    beginEvent();
    nameStep("Recolor");
    record.*field = *action_->color;
    label = labelFor(*action_->color);
    redrawOverlay();
    endEvent();
}

void SessionModel::clickBackColor()
{
    ExpectedDialog dialog;
    dialog.kind = ExpectedDialog::Kind::Color;
    dialog.colorPreset = backColor();
    dialog.colorAnswer = action_->color;
    shown_.push_back(dialog);
    if (!action_->color)
        return;
    beginEvent();
    nameStepAs(QStringLiteral("Back Color"));
    changeBackColor(*action_->color);
    redrawOverlay();
    endEvent();
}

void SessionModel::changeBackColor(TColor color)
{
    backLabel_ = labelFor(color);
    FillWithBackColor(surface_, backColor());
    surface_.font.color = backColor() ^ 0xFFFFFFu;
    background_ = display_;
}

void SessionModel::clickRenderThis()
{
    moveFocus(FocusTarget::RenderThis);
    if (selection_ < 0)
        return;
    outlinesShown_ = false;
    display_ = background_;
    renderRecord(table_[selection_]);
}

void SessionModel::clickTestRender()
{
    moveFocus(FocusTarget::TestRender);
    outlinesShown_ = false;
    FillWithBackColor(surface_, backColor());
    if (!renderAllRecords())
        return;
    displayIsMemoryImage_ = false;
    background_ = display_;
    reportDone();
}

void SessionModel::clickRenderToMemory()
{
    moveFocus(FocusTarget::RenderToMemory);
    if (memoryImageExists_ &&
        ask(QStringLiteral("Memory Image already exists! Overwrite?"), MemoryWarning, QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    outlinesShown_ = false;
    if (!renderAllRecords())
        return;
    memory_ = display_;
    memoryImageExists_ = true;
    displayIsMemoryImage_ = true;
    memoryImageSaved_ = false;
    reportDone();
}

void SessionModel::clickShowMemory()
{
    moveFocus(FocusTarget::ShowMemory);
    if (memoryImageExists_) {
        outlinesShown_ = false;
        display_ = memory_;
    } else
        tell(QStringLiteral("No Image rendered!"), QStringLiteral("Memory Error"), QMessageBox::Critical);
}

bool SessionModel::clickSave()
{
    if (!displayIsMemoryImage_) {
        const QMessageBox::StandardButton answer =
            ask(QStringLiteral("Current Image is not Memory Image!\rSave this Image instead?\r"
                               "[YES] = Save current Image\r[NO] = Save Memory Image\r[CANCEL] = Save nothing"),
                MemoryWarning, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel);
        if (answer == QMessageBox::No) {
            outlinesShown_ = false;
            display_ = memory_;
        }
        else if (answer != QMessageBox::Yes)
            return true;
    }
    ExpectedDialog dialog;
    dialog.kind = ExpectedDialog::Kind::SaveFile;
    dialog.presetPath = lastAcceptedPath_;
    if (action_->saveTarget)
        dialog.pathAnswer = pathFor(*action_->saveTarget);
    shown_.push_back(dialog);
    if (!dialog.pathAnswer)
        return true;
    lastAcceptedPath_ = *dialog.pathAnswer;
    const SaveTarget target = *action_->saveTarget;
    if (target == SaveTarget::MissingFolder || target == SaveTarget::Folder) {
        const QString shownPath = QDir::toNativeSeparators(lastAcceptedPath_);
        showError(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(shownPath));
        return false;
    }
    written_.push_back({lastAcceptedPath_, display_});
    memoryImageSaved_ = true;
    reportDone();
    return true;
}

void SessionModel::closeWindow()
{
    QMessageBox::StandardButton answer = QMessageBox::No;
    if (memoryImageExists_ && !memoryImageSaved_)
        answer = ask(QStringLiteral("Memory Image not save! Save now?"), MemoryWarning, QMessageBox::Warning,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    // A failed save keeps the window open; a cancelled one does not.
    if (answer == QMessageBox::Yes && !clickSave())
        return;
    if (answer == QMessageBox::Yes || answer == QMessageBox::No)
        windowOpen_ = false;
}

// The style group is one stop, entered at its selected item.
void SessionModel::tab(bool forward)
{
    const auto at = std::find(TabOrder.begin(), TabOrder.end(), focus_) - TabOrder.begin();
    const auto size = static_cast<std::ptrdiff_t>(TabOrder.size());
    const FocusTarget next = TabOrder[static_cast<std::size_t>((at + (forward ? 1 : size - 1)) % size)];
    moveFocus(next, next == FocusTarget::StyleGroup ? styleItem_ : 0);
}

QMessageBox::StandardButton SessionModel::ask(const QString& text, const QString& title, QMessageBox::Icon icon,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    std::vector<QMessageBox::StandardButton> choices;
    for (const QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (buttons.testFlag(button))
            choices.push_back(button);
    const unsigned choice = action_->questionChoices.at(questionsAsked_++);
    ExpectedDialog dialog;
    dialog.text = text;
    dialog.title = title;
    dialog.icon = icon;
    dialog.buttons = buttons;
    dialog.defaultButton = defaultButton;
    dialog.answer = choices[choice % choices.size()];
    shown_.push_back(dialog);
    return dialog.answer;
}

void SessionModel::tell(std::optional<QString> text, const QString& title, QMessageBox::Icon icon)
{
    ExpectedDialog dialog;
    dialog.text = std::move(text);
    dialog.title = title;
    dialog.icon = icon;
    shown_.push_back(dialog);
}

void SessionModel::reportDone()
{
    tell(QStringLiteral("Operation complete!"), QStringLiteral("System Result"), QMessageBox::Information);
}

// The error box adds a full stop when the message ends in a character that sorts after it.
void SessionModel::showError(const QString& message)
{
    const bool fullStop = !message.isEmpty() && message.back() > u'.';
    tell(fullStop ? message + u'.' : message, WindowTitle, QMessageBox::Critical);
}

std::optional<QString> SessionModel::undoStep() const
{
    if (stepsDone_ == 0)
        return std::nullopt;
    return steps_[stepsDone_ - 1].name;
}

std::optional<QString> SessionModel::redoStep() const
{
    if (stepsDone_ == steps_.size())
        return std::nullopt;
    return steps_[stepsDone_].name;
}

bool SessionModel::Snapshot::sameComposition(const Snapshot& other) const
{
    return records == other.records && entries == other.entries && background == other.background;
}

void SessionModel::beginEvent()
{
    if (eventDepth_++ > 0)
        return;
    named_ = false;
    stepName_.clear();
    stepBox_.reset();
}

// The step runs from the window as the previous event left it to now.
void SessionModel::endEvent()
{
    if (--eventDepth_ > 0)
        return;
    Snapshot now = snapshot();
    if (!now.sameComposition(settled_))
        record({settled_, now, stepName_, stepBox_, era_});
    settled_ = std::move(now);
}

void SessionModel::nameStep(const char* verb, std::optional<int> box)
{
    if (std::exchange(named_, true))
        return;
    stepName_ = QString::fromLatin1(verb) + u' ' + entries_.at(static_cast<std::size_t>(selection_));
    if (box)
        stepBox_ = BoxKey{*box, selection_};
}

void SessionModel::nameStepAs(const QString& name)
{
    if (std::exchange(named_, true))
        return;
    stepName_ = name;
}

SessionModel::Snapshot SessionModel::snapshot() const
{
    return {std::vector<GradientRect>(table_.begin(), table_.begin() + count_),
            entries_,
            backColor(),
            selection_,
            boxTexts_,
            styleItem_,
            fromLabel_,
            toLabel_,
            groupCaption_};
}

// Undo and redo set every control directly, run no change handler and redraw once.
void SessionModel::show(const Snapshot& shown)
{
    std::copy(shown.records.begin(), shown.records.end(), table_.begin());
    count_ = static_cast<int>(shown.records.size());
    entries_ = shown.entries;
    selection_ = shown.selection;
    boxTexts_ = shown.boxTexts;
    styleItem_ = shown.styleItem;
    if (focus_ == FocusTarget::StyleGroup)
        focusedStyleItem_ = styleItem_;
    fromLabel_ = shown.from;
    toLabel_ = shown.to;
    groupCaption_ = shown.groupCaption;
    if (shown.background != backColor())
        changeBackColor(shown.background);
    redrawOverlay();
}

// A box edit merges into the step before it when that step edits the same
// box of the same record in the same era; a merge that brings the
// composition back to where the step started leaves no step.
void SessionModel::record(Step step)
{
    steps_.resize(stepsDone_);
    if (cleanStep_ > static_cast<std::ptrdiff_t>(stepsDone_))
        cleanStep_ = -1;
    if (step.box && !steps_.empty() && steps_.back().box == step.box && steps_.back().era == step.era) {
        steps_.back().after = std::move(step.after);
        if (steps_.back().after.sameComposition(steps_.back().before)) {
            steps_.pop_back();
            --stepsDone_;
        }
        return;
    }
    steps_.push_back(std::move(step));
    if (steps_.size() > StepLimit) {
        steps_.erase(steps_.begin());
        cleanStep_ = cleanStep_ > 0 ? cleanStep_ - 1 : -1;
    }
    stepsDone_ = steps_.size();
}

void SessionModel::undo()
{
    if (stepsDone_ == 0)
        return;
    ++era_;
    --stepsDone_;
    show(steps_[stepsDone_].before);
    settled_ = snapshot();
}

void SessionModel::redo()
{
    if (stepsDone_ == steps_.size())
        return;
    ++era_;
    show(steps_[stepsDone_].after);
    ++stepsDone_;
    settled_ = snapshot();
}

bool SessionModel::offers(QuickCommand command) const
{
    const bool selected = selection_ >= 0;
    switch (command) {
    case QuickCommand::NewComposition:
    case QuickCommand::ShowGradients: return true;
    case QuickCommand::Duplicate:
    case QuickCommand::SwapColors: return selected;
    case QuickCommand::BringForward:
    case QuickCommand::BringToFront: return selected && selection_ < count_ - 1;
    case QuickCommand::SendBackward:
    case QuickCommand::SendToBack: return selected && selection_ > 0;
    }
    return false;
}

// A command not offered does nothing at all. One that is offered first
// brings a typed value outside 0..500 into range, as leaving the box does,
// in an event of its own; the focus stays where it is.
void SessionModel::runQuickCommand(QuickCommand command)
{
    if (!offers(command))
        return;
    const int box = boxOf(focus_);
    if (box >= 0) {
        const std::int32_t value = readNumber(boxTexts_[box]);
        if (value < 0 || value > 500)
            setBoxValue(box, value);
    }
    switch (command) {
    case QuickCommand::NewComposition: newComposition(); break;
    case QuickCommand::Duplicate: duplicate(); break;
    case QuickCommand::BringForward: moveInOrder(selection_ + 1, "Bring Forward"); break;
    case QuickCommand::SendBackward: moveInOrder(selection_ - 1, "Send Backward"); break;
    case QuickCommand::BringToFront: moveInOrder(count_ - 1, "Bring to Front"); break;
    case QuickCommand::SendToBack: moveInOrder(0, "Send to Back"); break;
    case QuickCommand::SwapColors: swapColors(); break;
    case QuickCommand::ShowGradients: toggleGradients(); break;
    }
}

// Asked as opening a file asks; the sessions answer No or Cancel. Then the
// window as it starts, but for the memory image and its flags, with a
// history of its own.
void SessionModel::newComposition()
{
    if (hasUnsavedChanges() &&
        ask(QStringLiteral("The composition has unsaved changes. Save them now?"),
            QStringLiteral("Composition Warning"), QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::No)
        return;
    count_ = 0;
    entries_.clear();
    selection_ = -1;
    boxTexts_.fill(QStringLiteral("0"));
    styleItem_ = 0;
    if (focus_ == FocusTarget::StyleGroup)
        focusedStyleItem_ = 0;
    fromLabel_ = toLabel_ = windowColors_;
    groupCaption_ = QStringLiteral("Rect #");
    changeBackColor(0x000000);
    redrawOverlay();
    steps_.clear();
    stepsDone_ = 0;
    cleanStep_ = 0;
    ++era_;
    settled_ = snapshot();
}

// The copy: 10 pixels right and down but not past 500, an edge already past
// it staying; the same size, style and colours; the name with " copy", at
// most 255 characters.
void SessionModel::duplicate()
{
    if (count_ == SlotCount) {
        tell(std::nullopt, WindowTitle, QMessageBox::Information);
        return;
    }
    const GradientRect original = table_[selection_];
    const auto shifted = [](std::int32_t edge) {
        return edge >= 500 ? edge : static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{edge} + 10, 500));
    };
    GradientRect copy = original;
    copy.Left = shifted(original.Left);
    copy.Top = shifted(original.Top);
    copy.Right = wrap32(std::int64_t{wrap32(std::int64_t{original.Right} - original.Left)} + copy.Left);
    copy.Bottom = wrap32(std::int64_t{wrap32(std::int64_t{original.Bottom} - original.Top)} + copy.Top);
    std::u32string name = (entries_[selection_] + QStringLiteral(" copy")).toStdU32String();
    if (name.size() > 255)
        name.resize(255);

    beginEvent();
    nameStep("Duplicate");
    const int n = count_;
    entries_.push_back(QString::fromStdU32String(name));
    table_[n] = copy;
    count_ = n + 1;
    selection_ = n;
    load(table_[n]);
    groupCaption_ = numbered("Rec #", n);
    redrawOverlay();
    endEvent();
}

void SessionModel::moveInOrder(int to, const char* verb)
{
    beginEvent();
    nameStep(verb);
    const int from = selection_;
    const GradientRect record = table_[from];
    const QString entry = entries_[from];
    const int direction = to > from ? 1 : -1;
    for (int slot = from; slot != to; slot += direction) {
        table_[slot] = table_[slot + direction];
        entries_[slot] = entries_[slot + direction];
    }
    table_[to] = record;
    entries_[to] = entry;
    selection_ = to;
    groupCaption_ = numbered("Rec #", to);
    redrawOverlay();
    endEvent();
}

void SessionModel::swapColors()
{
    beginEvent();
    nameStep("Swap Colors");
    GradientRect& record = table_[selection_];
    std::swap(record.FromColor, record.ToColor);
    fromLabel_ = labelFor(record.FromColor);
    toLabel_ = labelFor(record.ToColor);
    redrawOverlay();
    endEvent();
}

// A render or the memory image on display stays until the next change.
void SessionModel::toggleGradients()
{
    gradientsShown_ = !gradientsShown_;
    if (outlinesShown_)
        redrawOverlay();
}

// The picture's gestures as the user sees them, stated apart from the
// window's own geometry code so that a fault there shows as a disagreement.

namespace {

constexpr int Margin = 3;

std::int64_t within(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return std::clamp(value, low, high);
}

// Which of the two outline lines at `first` and `last` a press at `at`
// takes: those within the margin, the nearer of both, the later on a tie.
std::pair<bool, bool> nearLines(std::int64_t first, std::int64_t last, std::int64_t at)
{
    const std::int64_t toFirst = std::abs(at - first);
    const std::int64_t toLast = std::abs(at - last);
    if (toFirst <= Margin && toLast <= Margin)
        return {toFirst < toLast, toFirst >= toLast};
    return {toFirst <= Margin, toLast <= Margin};
}

}  // namespace

int SessionModel::topmostAt(int x, int y) const
{
    for (int slot = count_ - 1; slot >= 0; --slot) {
        const GradientRect& r = table_[slot];
        if (r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom)
            return slot;
    }
    return -1;
}

SessionModel::PressTarget SessionModel::pressTargetAt(int x, int y, bool shift) const
{
    if (shift)
        return {PressKind::Draw};
    if (selection_ >= 0) {
        const GradientRect& r = table_[selection_];
        const std::int64_t width = wrap32(std::int64_t{r.Right} - r.Left);
        const std::int64_t height = wrap32(std::int64_t{r.Bottom} - r.Top);
        const std::int64_t lastColumn = std::int64_t{r.Left} + width - 1;
        const std::int64_t lastRow = std::int64_t{r.Top} + height - 1;
        if (width > 0 && height > 0 && x >= std::int64_t{r.Left} - Margin && x <= lastColumn + Margin &&
            y >= std::int64_t{r.Top} - Margin && y <= lastRow + Margin) {
            const auto [left, right] = nearLines(r.Left, lastColumn, x);
            const auto [top, bottom] = nearLines(r.Top, lastRow, y);
            if (left || right || top || bottom)
                return {PressKind::Resize, selection_, left, top, right, bottom};
        }
    }
    const int slot = topmostAt(x, y);
    return slot >= 0 ? PressTarget{PressKind::Move, slot} : PressTarget{PressKind::Draw};
}

// As leaving the box does; the focus stays in it.
void SessionModel::bringTypedValueIntoRange()
{
    constexpr std::array<FocusTarget, 4> boxes = {FocusTarget::BoxX, FocusTarget::BoxY, FocusTarget::BoxW,
                                                  FocusTarget::BoxH};
    const int box = static_cast<int>(std::find(boxes.begin(), boxes.end(), focus_) - boxes.begin());
    if (box >= 4)
        return;
    const std::int32_t value = readNumber(boxTexts_[box]);
    if (value < 0 || value > 500)
        setBoxValue(box, value);
}

// A click selects the topmost record under the pointer as choosing its entry
// does; elsewhere it does nothing.
void SessionModel::clickPicture(const UserAction& action)
{
    PressTarget target = pressTargetAt(action.x, action.y, action.shift);
    if (target.kind == PressKind::Move) {
        bringTypedValueIntoRange();
        target = pressTargetAt(action.x, action.y, action.shift);
    }
    int slot = target.kind == PressKind::Move ? target.slot : topmostAt(action.x, action.y);
    if (slot < 0)
        return;
    if (target.kind != PressKind::Move) {
        bringTypedValueIntoRange();
        slot = topmostAt(action.x, action.y);
        if (slot < 0)
            return;
    }
    selectEntry(slot);
}

bool SessionModel::followPointer(const PressTarget& target, const GradientRect& atPress, std::int64_t dx,
                                 std::int64_t dy)
{
    std::int64_t left = atPress.Left;
    std::int64_t top = atPress.Top;
    std::int64_t width = wrap32(std::int64_t{atPress.Right} - atPress.Left);
    std::int64_t height = wrap32(std::int64_t{atPress.Bottom} - atPress.Top);
    // One axis of a resize: the far edge stays where it was, the near one goes
    // as far towards the pointer as keeps start in 0..500 and size in 1..500.
    const auto resize = [](std::int64_t& start, std::int64_t& size, std::int64_t way, bool nearEdge, bool farEdge) {
        if (way == 0)
            return;
        if (farEdge) {
            size = within(size + way, 1, 500);
        } else if (nearEdge) {
            const std::int64_t end = start + size;
            const std::int64_t lowest = std::max<std::int64_t>(0, end - 500);
            const std::int64_t highest = std::min<std::int64_t>(500, end - 1);
            if (lowest <= highest) {
                start = within(start + way, lowest, highest);
                size = end - start;
            } else {
                size = within(size - way, 1, 500);
                start = within(start + way, 0, 500);
            }
        }
    };
    if (target.kind == PressKind::Move) {
        if (dx != 0)
            left = within(left + dx, 0, 500);
        if (dy != 0)
            top = within(top + dy, 0, 500);
    } else {
        resize(left, width, dx, target.left, target.right);
        resize(top, height, dy, target.top, target.bottom);
    }
    GradientRect& record = table_[target.slot];
    const GradientRect followed{wrap32(left), wrap32(top), wrap32(left + width), wrap32(top + height), record.Style,
                                record.FromColor, record.ToColor};
    if (followed == record)
        return false;
    record = followed;
    const std::array<std::int64_t, 4> values = {left, top, width, height};
    for (int box = 0; box < 4; ++box)
        if (readNumber(boxTexts_[box]) != values[box])
            boxTexts_[box] = QString::number(values[box]);
    redrawOverlay();
    return true;
}

// Move and resize are one step from the press to the release; a cancelled
// one puts back what the press found. A draw adds its record at the release.
void SessionModel::dragOnPicture(const UserAction& action)
{
    PressTarget target = pressTargetAt(action.x, action.y, action.shift);
    GradientRect atPress;
    bool open = false;
    if (target.kind == PressKind::Move) {
        bringTypedValueIntoRange();
        target = pressTargetAt(action.x, action.y, action.shift);
    }
    if (target.kind == PressKind::Move) {
        beginEvent();
        open = true;
        selectEntry(target.slot);
        atPress = table_[target.slot];
    }
    // The pointer has gone the start-drag distance. A move brought the typed
    // value into range at its press, before the boxes showed the record it
    // took; they may show that record's own values, out of range as they are.
    if (target.kind != PressKind::Move)
        bringTypedValueIntoRange();
    if (target.kind == PressKind::Resize) {
        beginEvent();
        open = true;
        atPress = table_[target.slot];
    }
    if (open)
        for (const PicturePath& point : DragPath(action))
            followPointer(target, atPress, point.x - action.x, point.y - action.y);
    if (action.kind == ActionKind::CancelDragOnPicture) {
        if (open) {
            show(settled_);
            endEvent();
        }
        return;
    }
    if (target.kind == PressKind::Draw) {
        const auto edge = [](int value) { return std::clamp(value, 0, 500); };
        const int x1 = edge(action.x), x2 = edge(action.toX), y1 = edge(action.y), y2 = edge(action.toY);
        if (x1 == x2 || y1 == y2)
            return;
        GradientRect drawn{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 0, 0x000000,
                           0xFFFFFF};
        addRecord(drawn);
        return;
    }
    stepName_ = QString::fromLatin1(target.kind == PressKind::Move ? "Move " : "Resize ") +
                entries_.at(static_cast<std::size_t>(target.slot));
    named_ = true;
    stepBox_.reset();
    endEvent();
}
