#pragma once

#include "app/group_box.h"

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
    RadioGroup(const QString& caption, const std::vector<std::string_view>& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    // Selects the item and emits nothing; true when the selection changed, so
    // that the caller can run what a change runs, inside its own step. An
    // index outside the items changes nothing. When an item has the focus, the
    // selected item takes it, as after the user's choice.
    bool setItemIndex(int index);
    QRadioButton* item(int index) const;

signals:
    // The user selected another item (by mouse or arrow key).
    void currentIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeSelectedItemTheTabStop();

    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
};
