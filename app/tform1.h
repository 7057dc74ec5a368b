#pragma once

#include "app/color_label.h"
#include "app/composition_document.h"
#include "app/composition_history.h"
#include "app/dialog_components.h"
#include "app/dialogs.h"
#include "app/editing_controls.h"
#include "app/editing_settings.h"
#include "app/group_box.h"
#include "app/handler_guard.h"
#include "app/picture_view.h"
#include "app/quick_commands.h"
#include "app/radio_group.h"
#include "app/recent_compositions.h"
#include "app/spin_edit.h"
#include "app/window_pictures.h"
#include "files/composition_file.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CompositionMenu;
class FileVersion;
class QComboBox;
class QLabel;
class QPushButton;

// What the close handler decides: the window closes, or it stays open.
enum class CloseAction { Close, StayOpen };

// The main window. It holds its controls under the project's names (Button1,
// SpinEdit1, ...; each declaration says its caption) and routes their events
// to the handlers named after control and event. The handlers change the
// composition through its document; the editing controls follow it through
// their binding (EditingControls), the picture through its redraws.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, top left to bottom right as the window shows them (the
    // Tab order is in setTabOrder(), tform1.cpp).
    PictureView* Image1;      // the 500 × 500 picture being composed
    QComboBox* ComboBox1;     // the list of rectangles, "Rect#0", "Rect#1", ...
    QPushButton* Button1;     // "New"
    QPushButton* Button2;     // "Remove"
    GroupBox* GroupBox1;      // "Rect #", then "Rec #<n>" of the rectangle shown
    QLabel* Label2;           // "X:"
    SpinEdit* SpinEdit1;      // X, the left edge
    QLabel* Label3;           // "Y:"
    SpinEdit* SpinEdit2;      // Y, the top edge
    QLabel* Label4;           // "W:"
    SpinEdit* SpinEdit3;      // W, the width; a child of the window, lying over the group box
    QLabel* Label5;           // "H:"
    SpinEdit* SpinEdit4;      // H, the height; like W
    ColorLabel* Label6;       // "From", the first colour of the fill
    ColorLabel* Label7;       // "To", the last colour of the fill
    RadioGroup* RadioGroup1;  // "Style", the six fill styles
    QPushButton* Button5;     // "Render This"
    ColorLabel* Label10;      // "Back Color"
    QPushButton* Button3;     // "Test Render"
    QPushButton* Button6;     // "Render to Memory"
    QPushButton* Button8;     // "Show Memory Image"
    QPushButton* Button4;     // "Save"
    QPushButton* Button7;     // "Close"
    // Not shown until asked for:
    SavePictureDialog SavePictureDialog1;  // where "Save" writes the picture
    ColorDialog ColorDialog1;              // shared by "From", "To" and "Back Color"

    // The handlers, in the same order, each under its control.
    // The window: created, closed, destroyed (tform1.cpp; closing in tform1_save.cpp)
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, CloseAction& Action);
    void FormDestroy(QObject* Sender);
    // The rectangle list, an entry chosen by the user (tform1_editing.cpp)
    void ComboBox1Change(QObject* Sender);
    // "New" (tform1_editing.cpp)
    void Button1Click(QObject* Sender);
    // "Remove" (tform1_editing.cpp)
    void Button2Click(QObject* Sender);
    // X (tform1_editing.cpp)
    void SpinEdit1Change(QObject* Sender);
    // Y (tform1_editing.cpp)
    void SpinEdit2Change(QObject* Sender);
    // W (tform1_editing.cpp)
    void SpinEdit3Change(QObject* Sender);
    // H (tform1_editing.cpp)
    void SpinEdit4Change(QObject* Sender);
    // "From" (tform1_editing.cpp)
    void Label6Click(QObject* Sender);
    // "To" (tform1_editing.cpp)
    void Label7Click(QObject* Sender);
    // "Style" (tform1_editing.cpp)
    void RadioGroup1Click(QObject* Sender);
    // "Render This" (tform1_render.cpp)
    void Button5Click(QObject* Sender);
    // "Back Color" (tform1_render.cpp)
    void Label10Click(QObject* Sender);
    // "Test Render" (tform1_render.cpp)
    void Button3Click(QObject* Sender);
    // "Render to Memory" (tform1_render.cpp)
    void Button6Click(QObject* Sender);
    // "Show Memory Image" (tform1_render.cpp)
    void Button8Click(QObject* Sender);
    // "Save" (tform1_save.cpp)
    void Button4Click(QObject* Sender);
    // "Close" (tform1_save.cpp)
    void Button7Click(QObject* Sender);
    // The picture: the left button down, the pointer past the start-drag
    // distance, moving and released during the drag, a click, and a gesture
    // that Escape, a second button or a lost grab end (tform1_gestures.cpp)
    void Image1MouseDown(QObject* Sender, PicturePoint At, DrawAnywhere Shift);
    void Image1StartDrag(QObject* Sender, PicturePoint At);
    void Image1MouseMove(QObject* Sender, PicturePoint At);
    void Image1MouseUp(QObject* Sender, PicturePoint At);
    void Image1Click(QObject* Sender, PicturePoint At);
    void Image1EndDrag(QObject* Sender);

    // Routines the handlers share (tform1_editing.cpp, tform1_render.cpp).
    void ShowColorInLabel(ColorLabel* label, TColor color);
    // Loading a record into the editing controls: every box and the style
    // group whose shown value changes runs its change handler, nested in the
    // running handler. The one place that does so.
    void ShowRectInControls(GradientRect record);
    void RedrawOverlay();
    void RenderAllToMemory();
    void ReportDone();

    // The composition being edited, and the pictures and flags of the window.
    const CompositionDocument& document() const { return document_; }
    const WindowPictures& pictures() const { return pictures_; }

    // The context menu's commands, each with its key: composition files
    // (tform1_files.cpp), the picture for other programs (tform1_export.cpp)
    // and undo (tform1_history.cpp).
    void openCompositionCommand();        // "Open…"
    void saveCompositionCommand();        // "Save Composition"
    void saveCompositionAsCommand();      // "Save Composition As…"
    void copyPictureCommand();            // "Copy Picture"
    void exportPictureCommand();          // "Export Picture As…"
    void undoCommand();
    void redoCommand();
    // The quick commands (tform1_commands.cpp). The menu runs each after
    // bringTypedValueIntoRange(), as a user event of its own.
    void newCompositionCommand();         // "New Composition"
    void duplicateRectangleCommand();     // "Duplicate Rectangle"
    void orderCommand(OrderMove move);    // "Bring Forward" … "Send to Back"
    void swapColorsCommand();             // "Swap Colors"
    void showGradientsCommand(bool shown);  // "Show Gradients While Editing"
    bool gradientsShown() const { return gradientsShown_; }
    // Opens a composition file given on the command line or dropped on the
    // window, after the question about unsaved changes. Runs in the handler
    // guard: a file that cannot be read shows the reader's message.
    void openCompositionFile(const QString& path);
    // The attached file: a composition file, or a PNG picture that carried
    // the composition; empty when none is attached.
    const QString& compositionPath() const { return compositionPath_; }
    const QUndoStack& undoStack() const { return history_.stack(); }
    const CompositionMenu& compositionMenu() const { return *menu_; }

    // The document and what the controls show of it as one value, and
    // showing one again exactly, without running the controls' change handlers.
    WindowComposition currentComposition() const;
    void showComposition(const WindowComposition& shown);

signals:
    // The picture was rebuilt as the background with every outline and label on it.
    void overlayRedrawn();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    using Handler = void (TForm1::*)(QObject*);

    void createControls();
    void wireEvents();
    void setTabOrder();
    // The user's events: `signal` of `control` runs `handler` inside the handler guard.
    template <typename Control, typename Signal>
    void connectHandler(Control* control, Signal signal, Handler handler);
    void setBoxValue(int box, std::int32_t value, Handler handler);

    int selectedSlot() const { return document_.selection(); }
    template <typename Edit>
    void editSelectedRecord(const char* step, std::optional<int> box, Edit edit);
    void chooseRecordColor(TColor GradientRect::*color, void (CompositionDocument::*setColor)(int, TColor));
    void showBackColor();
    // New's message when all slots are in use.
    void tellTableFull();
    // "From" and "To" as they look with no record shown.
    LabelColors windowLabelColors() const;
    // The picture under the outlines while the gradients are shown: the
    // composition as Test Render draws it, drawn again once it changed.
    const Picture& gradientsPicture();
    // The selected record in the controls and the overlay, as choosing its
    // entry does, and a record added as "New" adds it (tform1_editing.cpp).
    void selectRecord(int slot);
    void addRecord(const GradientRect& record);
    void renderAllRecords(RasterSurface& display) const;
    void showMemoryImage();
    // The window's events that are no command: the Menu key and drops on the
    // list and the boxes, and the end of the desktop session (tform1_events.cpp).
    void watchForSessionEnd();

    // The picture's gestures (tform1_gestures.cpp): its events run the
    // Image1 handlers, its handles follow the selected record, and its
    // pointer shape says what a press would do.
    void wirePictureGestures();
    void showPressTargetCursor(PicturePoint at, DrawAnywhere drawAnywhere);
    PressTarget pressTargetAt(PicturePoint at, DrawAnywhere drawAnywhere) const;
    // A box holding a typed value outside 0..500 is brought into range as
    // leaving it does: the box's own change handler writes the value, so
    // that it joins the box's typing in one step. Before a click, a gesture
    // or a quick command.
    void bringTypedValueIntoRange();
    struct PictureDrag;
    void followPointer(const PictureDrag& drag, PicturePoint at);

    // What screen readers say of the picture and the colour labels
    // (tform1_screen_readers.cpp): set up once the controls exist, then told
    // after every change of the picture, the records or the selection.
    void prepareForScreenReaders();
    void updateScreenReaderTexts(PictureContent shown);

    // Names the running event's undo step after the selected list entry.
    void nameStepOnSelected(const char* step, std::optional<int> box = std::nullopt);

    // The context menu, by right click, the Menu key and Shift+F10 (tform1_menu.cpp).
    void createCompositionMenu();
    void connectQuickCommands();
    void showCompositionMenu(const QPoint& globalPosition);
    // The list and the boxes: they handle context menus (and the boxes drops)
    // themselves, so the window watches their events first.
    std::array<QWidget*, 5> selfHandlingControls() const;
    bool showKeyboardMenu(QObject* watched, QEvent* event);
    bool swallowKeyOfDisabledCommand(QEvent* event) const;

    // Composition files, the title and the unsaved-changes question (tform1_files.cpp).
    enum class UnsavedWork { AttachedFileOnly, AnyComposition };
    void openComposition(const QString& path);
    static void refuseSpecialFile(const QString& path);
    void showOpenedComposition(const Composition& opened);
    bool settleUnsavedComposition(UnsavedWork work);
    bool takeCompositionDrop(QEvent* event);
    void refuseSeveralFiles();
    // True when Save Composition writes to the attached file without asking
    // for a name: one is attached, and it is no picture.
    bool savesInPlace() const;
    // These two are false when the user cancelled and nothing was written.
    bool chooseAndSaveComposition();
    bool saveComposition(const QString& path);
    enum class ChangedFileAnswer { Overwrite, SaveElsewhere, Cancel };
    ChangedFileAnswer askWhenAttachedFileChanged();
    // The attached file, or the file just opened or saved, the version of
    // it that was read or written, and whether it is a composition file or
    // a picture carrying one.
    void attachComposition(const QString& path, const FileVersion& version, CompositionSource source);
    // No file attached any more, as at start.
    void detachComposition();
    void updateTitle();

    CompositionDocument document_;
    WindowPictures pictures_;
    // The gesture under way on the picture: what the press took, where, and
    // the record as the drag found it.
    struct PictureDrag {
        PressTarget target;
        PicturePoint press;
        GradientRect atPress;
        bool stepOpen = false;
    };
    PictureDrag pictureDrag_;
    Dialogs& dialogs_;
    HandlerGuard guard_;
    bool sessionEnding_ = false;
    // Every user event that changes the composition becomes an undo step here.
    CompositionHistory history_;
    // A child of the window; its actions carry the shortcuts.
    CompositionMenu* menu_ = nullptr;
    RecentCompositions recent_;
    EditingSettings editingSettings_;
    bool gradientsShown_ = false;
    Picture gradientsPicture_;
    // The composition changed since gradientsPicture_ was drawn.
    bool gradientsStale_ = true;
    // A child of the window; made with the controls it binds.
    EditingControls* controls_ = nullptr;
    // The attached composition file: the one opened or saved last, and what
    // it held then, so that a change by another program is not overwritten
    // unasked.
    // A PNG picture it was opened from is attached too, to name it in the
    // title and the recent files, but is never written to.
    QString compositionPath_;
    CompositionSource compositionSource_ = CompositionSource::CompositionFile;
    std::unique_ptr<FileVersion> compositionVersion_;
    // The size Export Picture As… offers: the last one chosen in this run.
    PictureDimensions exportSize_;
};
