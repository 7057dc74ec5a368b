#pragma once

#include "app/color_label.h"
#include "app/composition_history.h"
#include "app/group_box.h"
#include "app/dialog_components.h"
#include "app/dialogs.h"
#include "app/handler_guard.h"
#include "app/picture_view.h"
#include "app/radio_group.h"
#include "app/spin_edit.h"
#include "model/composition_state.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class CompositionMenu;
class QComboBox;
class QLabel;
class QPushButton;

// What the close handler decides: the window closes, or it stays open.
enum class CloseAction { Close, StayOpen };

// The main window. It holds its controls under the project's names (Button1,
// SpinEdit1, ...; each declaration says its caption) and routes their events
// to the handlers named after control and event; the composition it works on
// is owned by the caller and outlives the window.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1(CompositionState& state, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    PictureView* Image1;
    ColorLabel* Label10;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    GroupBox* GroupBox1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    ColorLabel* Label6;
    ColorLabel* Label7;
    SpinEdit* SpinEdit1;
    SpinEdit* SpinEdit2;
    QPushButton* Button5;
    RadioGroup* RadioGroup1;
    SpinEdit* SpinEdit3;
    SpinEdit* SpinEdit4;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* Button8;
    SavePictureDialog SavePictureDialog1;
    ColorDialog ColorDialog1;

    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, CloseAction& Action);
    void FormDestroy(QObject* Sender);

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void ComboBox1Change(QObject* Sender);
    void SpinEdit1Change(QObject* Sender);
    void SpinEdit2Change(QObject* Sender);
    void SpinEdit3Change(QObject* Sender);
    void SpinEdit4Change(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void Label6Click(QObject* Sender);
    void Label7Click(QObject* Sender);

    void Button3Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button6Click(QObject* Sender);
    void Button8Click(QObject* Sender);
    void Label10Click(QObject* Sender);

    void Button4Click(QObject* Sender);
    void Button7Click(QObject* Sender);

    void ShowColorInLabel(ColorLabel* label, TColor colour);
    void ShowRectInControls(GradientRect record);
    void RenderAllToMemory();
    void ReportDone();

    // The background colour is the colour of the "Back Color" label.
    TColor BackColor() const { return Label10->color(); }

    // How often the outline overlay was rebuilt, for tests that count redraws.
    int overlayRedrawCount() const { return overlayRedraws_; }

    // Composition files and undo (tform1_files.cpp, tform1_history.cpp):
    // Open…, Save Composition As…, Undo and Redo, each also in the context menu.
    void openCompositionCommand();
    void saveCompositionAsCommand();
    void undoCommand();
    void redoCommand();
    // Opens a composition file given on the command line or dropped on the
    // window, after the question about unsaved changes. Runs in the handler
    // guard: a file that cannot be read shows the reader's message.
    void openCompositionFile(const QString& path);
    // The attached composition file; empty when none is attached.
    const QString& compositionPath() const { return compositionPath_; }
    const QUndoStack& undoStack() const { return history_.stack(); }
    const CompositionMenu& compositionMenu() const { return *menu_; }

    // The window's composition as one value, and showing one again exactly,
    // without running the controls' change handlers.
    WindowComposition currentComposition() const;
    void showComposition(const WindowComposition& shown);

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
    void connectClick(QPushButton* button, Handler handler);
    void connectClick(ColorLabel* label, Handler handler);

    int selectedSlot() const;
    void editSelectedRecord(const char* step, std::optional<int> box, const std::function<void(GradientRect&)>& edit);
    void chooseRecordColor(ColorLabel* label, TColor GradientRect::*colour);
    void showBackColor(TColor colour);
    void renderAllRecords();
    void redrawOverlay();
    void watchForSessionEnd();

    // Names the running event's undo step after the selected list entry.
    void nameStepOnSelected(const char* step, std::optional<int> box = std::nullopt);

    // The context menu, by right click, the Menu key and Shift+F10 (tform1_menu.cpp).
    void createCompositionMenu();
    void showCompositionMenu(const QPoint& globalPosition);
    // The list and the boxes: they handle context menus (and the boxes drops)
    // themselves, so the window watches their events first.
    std::array<QWidget*, 5> selfHandlingControls() const;
    bool showKeyboardMenu(QObject* watched, QEvent* event);

    // Composition files, the title and the unsaved-changes question (tform1_files.cpp).
    void openComposition(const QString& path);
    void showOpenedComposition(const Composition& opened);
    bool settleUnsavedComposition();
    bool takeCompositionDrop(QEvent* event);
    void saveComposition(const QString& path);
    void updateTitle();

    CompositionState& state_;
    Dialogs& dialogs_;
    HandlerGuard guard_;
    int overlayRedraws_ = 0;
    bool sessionEnding_ = false;
    // Every user event that changes the composition becomes an undo step here.
    CompositionHistory history_;
    // A child of the window; its actions carry the shortcuts.
    CompositionMenu* menu_ = nullptr;
    // The attached composition file: the one opened or saved last.
    QString compositionPath_;
};
