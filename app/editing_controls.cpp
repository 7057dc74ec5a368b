#include "app/editing_controls.h"

#include "app/color_label.h"
#include "app/composition_document.h"
#include "app/group_box.h"
#include "app/radio_group.h"
#include "app/spin_edit.h"
#include "graphics/color.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

QString slotCaption(int slot)
{
    return QStringLiteral("Rec #") + QString::number(slot);
}

}  // namespace

EditingControls::EditingControls(const CompositionDocument& document, const EditingWidgets& widgets,
                                 std::function<LabelColors()> windowColors, QObject* parent)
    : QObject(parent), document_(document), widgets_(widgets), windowColors_(std::move(windowColors))
{
    for (std::size_t box = 0; box < widgets_.boxes.size(); ++box)
        view_.boxTexts[box] = widgets_.boxes[box]->text();
    view_.styleItem = widgets_.style->ItemIndex();
    view_.groupCaption = widgets_.group->title();
    showAsAtStart();
    ShowColorInLabel(widgets_.back, document_.BackColor());
    followDocument();
    followUserInput();
}

// Adding to an empty list would select the new entry, removing the selected
// one would select a neighbour: the list shows the document's selection, as
// setting a list's selection from code runs no handler. The caption names
// the selected record; with none selected it keeps what it said.
void EditingControls::followDocument()
{
    connect(&document_, &CompositionDocument::recordsReplaced, this, &EditingControls::showEntries);
    connect(&document_, &CompositionDocument::recordAppended, this, [this](int slot) {
        widgets_.list->insertItem(slot, document_.name(slot));
        widgets_.list->setCurrentIndex(document_.selection());
    });
    connect(&document_, &CompositionDocument::recordRemoved, this, [this](int slot) {
        widgets_.list->removeItem(slot);
        widgets_.list->setCurrentIndex(document_.selection());
    });
    connect(&document_, &CompositionDocument::selectionChanged, this, [this](int slot) {
        widgets_.list->setCurrentIndex(slot);
        if (slot >= 0)
            showCaption(slotCaption(slot));
    });
    connect(&document_, &CompositionDocument::recordChanged, this, &EditingControls::showChangedRecord);
    connect(&document_, &CompositionDocument::backColorChanged, this,
            [this](TColor color) { ShowColorInLabel(widgets_.back, color); });
}

// What the user types or clicks is already on screen; it is only noted. A
// box tells the user's change before its text change, and the handler that
// the change runs ends its undo step: the text is noted first (this binding
// is connected before the handlers are).
void EditingControls::followUserInput()
{
    for (std::size_t box = 0; box < widgets_.boxes.size(); ++box) {
        SpinEdit* edit = widgets_.boxes[box];
        connect(edit, &SpinEdit::valueEdited, this, [this, box, edit] { view_.boxTexts[box] = edit->text(); });
        connect(edit, &SpinEdit::textChanged, this, [this, box](const QString& text) { view_.boxTexts[box] = text; });
    }
    connect(widgets_.style, &RadioGroup::currentIndexChanged, this, [this](int item) { view_.styleItem = item; });
}

void EditingControls::showEntries()
{
    widgets_.list->clear();
    for (int slot = 0; slot < document_.RectCount(); ++slot)
        widgets_.list->addItem(document_.name(slot));
    widgets_.list->setCurrentIndex(document_.selection());
}

void EditingControls::restore(const EditorView& view)
{
    for (std::size_t box = 0; box < widgets_.boxes.size(); ++box)
        showBoxText(static_cast<int>(box), view.boxTexts[box]);
    showStyleItem(view.styleItem);
    showLabelColors(widgets_.from, view.from);
    showLabelColors(widgets_.to, view.to);
    showCaption(view.groupCaption);
}

void EditingControls::showAsAtStart()
{
    for (int box = 0; box < static_cast<int>(widgets_.boxes.size()); ++box)
        showBoxValue(box, 0);
    showStyleItem(0);
    const LabelColors windowColors = windowColors_();
    showLabelColors(widgets_.from, windowColors);
    showLabelColors(widgets_.to, windowColors);
    showCaption(QStringLiteral("Rect #"));
}

bool EditingControls::showBoxValue(int box, std::int32_t value)
{
    return widgets_.boxes.at(static_cast<std::size_t>(box))->showValue(value);
}

bool EditingControls::showStyleItem(int item)
{
    if (!widgets_.style->setItemIndex(item))
        return false;
    view_.styleItem = item;
    return true;
}

void EditingControls::ShowColorInLabel(ColorLabel* label, TColor color)
{
    showLabelColors(label, {color, InvertColor(color)});
}

void EditingControls::showChangedRecord(int slot)
{
    if (slot != document_.selection())
        return;
    const GradientRect& record = document_.RectTable()[static_cast<std::size_t>(slot)];
    const std::array<std::int32_t, 4> fields = {record.Left, record.Top, SubtractWrapping(record.Right, record.Left),
                                                SubtractWrapping(record.Bottom, record.Top)};
    for (std::size_t box = 0; box < fields.size(); ++box) {
        SpinEdit* edit = widgets_.boxes[box];
        if (edit->Value() == fields[box])
            continue;
        const QSignalBlocker quiet(edit);
        edit->showValue(fields[box]);
        view_.boxTexts[box] = edit->text();
    }
    showStyleItem(record.Style);
    ShowColorInLabel(widgets_.from, record.FromColor);
    ShowColorInLabel(widgets_.to, record.ToColor);
}

// Set from code, the text is told to screen readers as a new value.
void EditingControls::showBoxText(int box, const QString& text)
{
    widgets_.boxes.at(static_cast<std::size_t>(box))->setText(text);
}

void EditingControls::showLabelColors(ColorLabel* label, LabelColors colors)
{
    label->setColor(colors.background);
    label->setTextColor(colors.text);
    if (label == widgets_.from)
        view_.from = colors;
    else if (label == widgets_.to)
        view_.to = colors;
}

void EditingControls::showCaption(const QString& caption)
{
    widgets_.group->setTitle(caption);
    view_.groupCaption = caption;
}
