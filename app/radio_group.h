#pragma once

#include "app/handler_guard.h"

#include "app/group_box.h"

#include <functional>
#include <string_view>
#include <vector>

class QButtonGroup;
class QRadioButton;

// A captioned box of radio buttons in one column with exactly one item
// selected. Like a single control it is one stop in the Tab order: the
// selected item.
class RadioGroup : public GroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const std::vector<std::string_view>& items, HandlerGuard& guard,
               QWidget* parent = nullptr);

    int ItemIndex() const;
    // Selects the item; OnClick runs once, before this returns, only when the
    // selection changes.
    void setItemIndex(int index);
    // Selects the item and runs nothing: for putting back a state as it was.
    void restoreItemIndex(int index);
    QRadioButton* item(int index) const;

    // Runs when the selected item changes, by the user or by setItemIndex.
    std::function<void()> OnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeSelectedItemTheTabStop();
    void fireClick();

    HandlerGuard& guard_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
};
