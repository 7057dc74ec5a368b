/*
 * Checks what the window shows against a WindowShows: the document's records slot by slot, the
 * list's entries and selection, the text of the four boxes and the group's caption. `where` is
 * appended to every failure message.
 */
#include "support/window_scenario.h"

#include <QComboBox>
#include <QGroupBox>

#include <gtest/gtest.h>

void expectWindowShows(const WindowShows& expected, const TForm1& form, const std::string& where)
{
    const CompositionDocument& document = form.document();
    // A wrong record count stops the check, because the slot loop indexes the table up to the
    // expected count.
    ASSERT_EQ(document.RectCount(), expected.records.size()) << where;
    for (std::size_t slot = 0; slot < expected.records.size(); ++slot) {
        const GradientRect& actual = document.RectTable()[slot];
        const GradientRect& wanted = expected.records[slot];
        // The edges and style are streamed by hand for the failure message. The style is cast to
        // int so a byte value prints as a number.
        EXPECT_EQ(actual, wanted) << where << ", slot " << slot << ": " << actual.Left << ' ' << actual.Top << ' '
                                  << actual.Right << ' ' << actual.Bottom << " style " << int(actual.Style)
                                  << ", expected " << wanted.Left << ' ' << wanted.Top << ' ' << wanted.Right << ' '
                                  << wanted.Bottom << " style " << int(wanted.Style);
    }
    // As with the records, a wrong entry count stops the check before the entries are read by
    // index.
    ASSERT_EQ(form.ComboBox1->count(), static_cast<int>(expected.entries.size())) << where;
    for (std::size_t i = 0; i < expected.entries.size(); ++i)
        EXPECT_EQ(form.ComboBox1->itemText(static_cast<int>(i)).toStdString(), expected.entries[i])
            << where << ", entry " << i;
    EXPECT_EQ(form.ComboBox1->currentIndex(), expected.selected) << where;
    const std::array<const SpinEdit*, 4> boxes = {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4};
    for (std::size_t b = 0; b < boxes.size(); ++b)
        EXPECT_EQ(boxes[b]->text().toStdString(), expected.boxes[b]) << where << ", box " << "XYWH"[b];
    EXPECT_EQ(form.GroupBox1->title().toStdString(), expected.caption) << where;
}
