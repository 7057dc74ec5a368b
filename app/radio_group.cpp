#include "app/radio_group.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// QAbstractButton hands the Tab stop of an exclusive group to whichever item
// takes the focus, also one that is not selected (after Undo, say); the group
// then gives it back to its selected item.
class GroupItem final : public QRadioButton {
public:
    GroupItem(const QString& text, QWidget* parent, std::function<void()> focusTaken)
        : QRadioButton(text, parent), focusTaken_(std::move(focusTaken))
    {
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QRadioButton::focusInEvent(event);
        focusTaken_();
    }

private:
    std::function<void()> focusTaken_;
};

}  // namespace

RadioGroup::RadioGroup(const QString& caption, const std::vector<std::string_view>& items, QWidget* parent)
    : GroupBox(caption, parent), group_(new QButtonGroup(this))
{
    for (const std::string_view text : items) {
        auto* item = new GroupItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this,
                                   [this] { makeSelectedItemTheTabStop(); });
        group_->addButton(item, static_cast<int>(items_.size()));
        items_.push_back(item);
    }
    if (!items_.empty())
        items_.front()->setChecked(true);
    makeSelectedItemTheTabStop();
    // Only the user's changes arrive here: setItemIndex blocks the group's signals.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        makeSelectedItemTheTabStop();
        emit currentIndexChanged(id);
    });
}

int RadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

bool RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size()) || index == ItemIndex())
        return false;
    const bool focusInGroup = std::any_of(items_.begin(), items_.end(), [](QRadioButton* item) { return item->hasFocus(); });
    QRadioButton* selected = items_[static_cast<std::size_t>(index)];
    {
        const QSignalBlocker blocker(group_);
        selected->setChecked(true);
    }
    makeSelectedItemTheTabStop();
    // As the user's choice would: the focus moves with the selection.
    if (focusInGroup)
        selected->setFocus(Qt::OtherFocusReason);
    return true;
}

QRadioButton* RadioGroup::item(int index) const
{
    return items_.at(static_cast<std::size_t>(index));
}

// The items share the height below the caption evenly, as the classic
// radio group control arranges them.
void RadioGroup::resizeEvent(QResizeEvent* event)
{
    GroupBox::resizeEvent(event);
    if (items_.empty())
        return;
    const int count = static_cast<int>(items_.size());
    const int textHeight = QFontMetrics(font()).height();
    const int itemsArea = height() - textHeight - 5;
    const int itemHeight = itemsArea / count;
    const int topMargin = textHeight + 1 + (itemsArea % count) / 2;
    for (int i = 0; i < count; ++i)
        items_[static_cast<std::size_t>(i)]->setGeometry(8, topMargin + i * itemHeight, width() - 10, itemHeight);
}

// Tab enters the group at its selected item; the arrow keys move between items.
void RadioGroup::makeSelectedItemTheTabStop()
{
    for (QRadioButton* item : items_)
        item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}
