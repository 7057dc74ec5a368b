#include "app/tform1.h"

#include "app/accessibility.h"
#include "app/application_title.h"
#include "app/record_list.h"
#include "files/file_version.h"
#include "model/composition.h"
#include "render/back_color.h"
#include "render/overlay.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace {

constexpr QPoint WindowPosition(196, 121);
constexpr QSize ClientSize(651, 513);

// Stand-ins of the same pixel sizes for the classic fonts: "MS Sans Serif"
// 8 pt is 11 pixels high, "Courier New" 12 pt is 16 pixels high at 96 dpi.
QFont windowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

QFont colorLabelFont()
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(16);
    return font;
}

template <typename Control>
Control* place(Control* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

QPushButton* makeButton(const char* caption, QWidget* parent, int left, int top, int width, int height)
{
    return place(new QPushButton(QString::fromUtf8(caption), parent), left, top, width, height);
}

QLabel* makeLabel(const char* caption, QWidget* parent, int left, int top, int width, int height)
{
    return place(new QLabel(QString::fromUtf8(caption), parent), left, top, width, height);
}

ColorLabel* makeColorLabel(const char* caption, QWidget* parent, int left, int top, int width, int height)
{
    auto* label = place(new ColorLabel(QString::fromUtf8(caption), parent), left, top, width, height);
    label->setFont(colorLabelFont());
    return label;
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      SavePictureDialog1(dialogs),
      ColorDialog1(dialogs),
      dialogs_(dialogs),
      guard_(dialogs),
      history_([this] { return currentComposition(); },
               [this](const WindowComposition& shown) { showComposition(shown); })
{
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(ApplicationTitle));
    setFont(windowFont());
    // The window is painted in the colour of button faces.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, colors.color(QPalette::Button));
    setPalette(colors);
    setAutoFillBackground(true);
    setFixedSize(ClientSize);
    move(WindowPosition);

    createControls();
    wireEvents();
    wirePictureGestures();
    setTabOrder();
    watchForSessionEnd();
    guard_.run([this] { FormCreate(this); });
    gradientsShown_ = editingSettings_.gradientsShown();
    createCompositionMenu();
    setAcceptDrops(true);
    connect(&history_.stack(), &QUndoStack::cleanChanged, this, &TForm1::updateTitle);
    // From here on every user event that changes the composition is an undo step.
    history_.settle();
    guard_.setObserver(&history_);
}

TForm1::~TForm1()
{
    // The undo stack signals once more while it is destroyed (clean again,
    // nothing to undo), after the members declared behind it are gone.
    QObject::disconnect(&history_.stack(), nullptr, nullptr, nullptr);
    guard_.setObserver(nullptr);
    guard_.run([this] { FormDestroy(this); });
}

void TForm1::createControls()
{
    Image1 = place(new PictureView(PictureSize, PictureSize, this), 8, 8, PictureSize, PictureSize);

    Label10 = makeColorLabel("Back Color", this, 528, 360, 100, 18);

    ComboBox1 = place(new RecordList(this), 520, 8, 121, 21);
    Button1 = makeButton("New", this, 520, 32, 57, 25);
    Button2 = makeButton("Remove", this, 584, 32, 57, 25);

    GroupBox1 = place(new GroupBox(QStringLiteral("Rect #"), this), 520, 64, 121, 289);
    Label2 = makeLabel("X:", GroupBox1, 8, 16, 10, 13);
    Label3 = makeLabel("Y:", GroupBox1, 8, 40, 10, 13);
    Label4 = makeLabel("W:", GroupBox1, 8, 80, 14, 13);
    Label5 = makeLabel("H:", GroupBox1, 8, 104, 11, 13);
    Label6 = makeColorLabel("From", GroupBox1, 8, 120, 40, 18);
    Label7 = makeColorLabel("To", GroupBox1, 88, 120, 20, 18);
    SpinEdit1 = place(new SpinEdit(GroupBox1), 24, 16, 73, 22);
    SpinEdit2 = place(new SpinEdit(GroupBox1), 24, 40, 73, 22);
    Button5 = makeButton("Render This", GroupBox1, 8, 256, 105, 25);
    const std::vector<std::string_view> styleItems(StyleItemTexts.begin(), StyleItemTexts.end());
    RadioGroup1 = place(new RadioGroup(QStringLiteral("Style"), styleItems, GroupBox1), 8, 136, 105, 113);

    // W and H belong to the window, not to the group box, and lie over it.
    SpinEdit3 = place(new SpinEdit(this), 544, 136, 73, 22);
    SpinEdit4 = place(new SpinEdit(this), 544, 160, 73, 22);
    SpinEdit3->raise();
    SpinEdit4->raise();

    Button3 = makeButton("Test Render", this, 520, 384, 121, 25);
    Button4 = makeButton("Save", this, 520, 480, 57, 25);
    Button6 = makeButton("Render to Memory", this, 520, 416, 121, 25);
    Button7 = makeButton("Close", this, 584, 480, 57, 25);
    Button8 = makeButton("Show Memory Image", this, 520, 448, 121, 25);
    const EditingWidgets widgets{ComboBox1, {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4}, RadioGroup1, Label6,
                                 Label7,    Label10,  GroupBox1};
    controls_ = new EditingControls(document_, widgets, [this] { return windowLabelColors(); }, this);
    // The picture under the outlines with the gradients shown is drawn again
    // only after the composition changed.
    connect(&document_, &CompositionDocument::compositionChanged, this, [this] { gradientsStale_ = true; });
    prepareForScreenReaders();
}

// The guard ends every error before it could reach Qt's signal delivery.
template <typename Control, typename Signal>
void TForm1::connectHandler(Control* control, Signal signal, Handler handler)
{
    connect(control, signal, this, [this, control, handler] { guard_.run([&] { (this->*handler)(control); }); });
}

// Only these events run handlers, and only the user's changes emit them
// (the list's activated, the boxes' valueEdited, the style group's
// currentIndexChanged). Changes that code makes to a box or the style group
// run their handler nested in the running handler (ShowRectInControls).
void TForm1::wireEvents()
{
    connectHandler(ComboBox1, &QComboBox::activated, &TForm1::ComboBox1Change);
    connectHandler(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    connectHandler(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    connectHandler(SpinEdit1, &SpinEdit::valueEdited, &TForm1::SpinEdit1Change);
    connectHandler(SpinEdit2, &SpinEdit::valueEdited, &TForm1::SpinEdit2Change);
    connectHandler(SpinEdit3, &SpinEdit::valueEdited, &TForm1::SpinEdit3Change);
    connectHandler(SpinEdit4, &SpinEdit::valueEdited, &TForm1::SpinEdit4Change);
    connectHandler(Label6, &ColorLabel::clicked, &TForm1::Label6Click);
    connectHandler(Label7, &ColorLabel::clicked, &TForm1::Label7Click);
    connectHandler(RadioGroup1, &RadioGroup::currentIndexChanged, &TForm1::RadioGroup1Click);
    connectHandler(Button5, &QPushButton::clicked, &TForm1::Button5Click);
    connectHandler(Label10, &ColorLabel::clicked, &TForm1::Label10Click);
    connectHandler(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    connectHandler(Button6, &QPushButton::clicked, &TForm1::Button6Click);
    connectHandler(Button8, &QPushButton::clicked, &TForm1::Button8Click);
    connectHandler(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    connectHandler(Button7, &QPushButton::clicked, &TForm1::Button7Click);
}

// SpinEdit3 and SpinEdit4 come after the whole group box; the style group is
// one stop, at its selected item.
void TForm1::setTabOrder()
{
    const std::vector<QWidget*> order = {
        ComboBox1, Button1,  Button2,  SpinEdit1, SpinEdit2, Button5, RadioGroup1->item(0),
        SpinEdit3, SpinEdit4, Button3, Button4,   Button6,   Button7, Button8,
    };
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    for (int item = 1; item < GradientStyleCount; ++item)
        QWidget::setTabOrder(RadioGroup1->item(item - 1), RadioGroup1->item(item));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    CloseAction action = CloseAction::Close;
    // A failure while closing (a failed save) keeps the window open.
    const bool finished = guard_.run([&] { FormClose(this, action); });
    if (finished && action == CloseAction::Close)
        event->accept();
    else
        event->ignore();
}

void TForm1::FormCreate(QObject*)
{
    pictures_.MemoryImage = Picture();
    pictures_.BackgroundImage = Picture();
    Image1->changePicture([this](RasterSurface& display) {
        FillWithBackColor(display, document_.BackColor());
        SetUpOverlayFont(display, document_.BackColor());
    });
    pictures_.MemoryImage = Image1->picture();
    pictures_.BackgroundImage = Image1->picture();
}

void TForm1::FormDestroy(QObject*)
{
    pictures_.MemoryImage = Picture();
    pictures_.BackgroundImage = Picture();
}
