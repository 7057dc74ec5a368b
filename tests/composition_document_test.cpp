/*
 * Drives CompositionDocument through table rows. Each row loads records and a selection with
 * replace, then connects a recorder that logs every signal as text, applies one change, and
 * compares the records, selection, background and exact signal log. The recorder is connected
 * after the setup replace, so only the change's own signals appear. A second table holds changes
 * with out-of-range slots or too many records; these must throw and leave both the document and
 * the log untouched. Together the rows fix the signal order: the record signal first, then
 * selectionChanged, then compositionChanged. Selection alone never counts as a change of the
 * composition.
 */
#include "app/composition_document.h"
#include "support/qt_test_application.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Limits for the row where moving a record overflows its right edge past 32 bits.
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// The four numbers are the left, top, right and bottom edges, followed by the style and the two
// colours, as the expected results show. For example, moving A's left to 100 gives right 150,
// which keeps A's width of 50.
const GradientRect A{10, 20, 60, 90, Horizontal, 0x000000, 0xFFFFFF};
const GradientRect B{100, 0, 150, 50, Diamond1, 0x0000FF, 0xFF0000};
const GradientRect C{0, 0, 500, 500, Vertical, 0x123456, 0x654321};

// Every signal the document emits, in order, as text.
void recordSignals(CompositionDocument& document, std::vector<std::string>& log)
{
    // Each lambda captures log by reference, so log must outlive the connections; in the tests
    // both live to the end of the same scope.
    QObject::connect(&document, &CompositionDocument::recordAppended,
                     [&log](int slot) { log.push_back("appended " + std::to_string(slot)); });
    QObject::connect(&document, &CompositionDocument::recordRemoved,
                     [&log](int slot) { log.push_back("removed " + std::to_string(slot)); });
    QObject::connect(&document, &CompositionDocument::recordChanged,
                     [&log](int slot) { log.push_back("changed " + std::to_string(slot)); });
    // recordsReplaced carries no slot, so it is logged as a bare word.
    QObject::connect(&document, &CompositionDocument::recordsReplaced, [&log] { log.push_back("replaced"); });
    QObject::connect(&document, &CompositionDocument::backColorChanged,
                     [&log](TColor color) { log.push_back("background " + std::to_string(color)); });
    QObject::connect(&document, &CompositionDocument::selectionChanged,
                     [&log](int slot) { log.push_back("selected " + std::to_string(slot)); });
    QObject::connect(&document, &CompositionDocument::compositionChanged,
                     [&log] { log.push_back("composition"); });
}

// One row: the starting document, one change, and everything the document must hold and emit
// afterwards. A selection of -1 means nothing is selected.
struct DocumentCase {
    const char* name;
    // The document before the change: its records (named Rect#0, Rect#1, ...)
    // and the selected slot.
    std::vector<GradientRect> records;
    int selection;
    // The change may make its own checks, such as the slot that appendRecord returns.
    std::function<void(CompositionDocument&)> change;
    std::vector<GradientRect> recordsAfter;
    int selectionAfter;
    TColor backgroundAfter;
    // Signals in the order they were emitted. An empty list means the change must emit nothing at
    // all.
    std::vector<std::string> signalsEmitted;
};

void PrintTo(const DocumentCase& c, std::ostream* out)
{
    *out << c.name;
}

// Names each record "Rect#" plus its slot, so setup and expected records match by name as well as
// by value. The background is black unless one is given.
Composition named(const std::vector<GradientRect>& records, TColor background = 0x000000)
{
    Composition composition{background, {}};
    for (std::size_t slot = 0; slot < records.size(); ++slot)
        composition.rectangles.push_back({"Rect#" + std::to_string(slot), records[slot]});
    return composition;
}

// In the wrap row, A is 50 wide, so moving its left to Max puts its right at Max + 50, which wraps
// in 32 bits to Min + 49. Background colours appear in the log in decimal: 0x808080 is 8421504 and
// 0xFF0000 is 16711680. Removing the selected slot emits "selected -1" between the removal and
// compositionChanged; removing while nothing is selected emits no selection signal. setRecordStyle
// takes 255 even though only six styles exist.
const DocumentCase DocumentCases[] = {
    {"append selects nothing", {A}, -1,
     [](CompositionDocument& d) { EXPECT_EQ(d.appendRecord(QStringLiteral("Rect#1"), B), 1); },
     {A, B}, -1, 0x000000, {"appended 1", "composition"}},
    {"remove moves the later records down and selects nothing", {A, B, C}, 1,
     [](CompositionDocument& d) { d.removeRecord(1); },
     {A, C}, -1, 0x000000, {"removed 1", "selected -1", "composition"}},
    {"remove with nothing selected", {A, B}, -1, [](CompositionDocument& d) { d.removeRecord(0); },
     {B}, -1, 0x000000, {"removed 0", "composition"}},
    {"X moves and keeps the width", {A}, 0, [](CompositionDocument& d) { d.moveRecordLeft(0, 100); },
     {{100, 20, 150, 90, Horizontal, 0x000000, 0xFFFFFF}}, 0, 0x000000, {"changed 0", "composition"}},
    {"Y moves and keeps the height", {A}, 0, [](CompositionDocument& d) { d.moveRecordTop(0, -5); },
     {{10, -5, 60, 65, Horizontal, 0x000000, 0xFFFFFF}}, 0, 0x000000, {"changed 0", "composition"}},
    {"X wraps the right edge at 32 bits", {A}, 0, [](CompositionDocument& d) { d.moveRecordLeft(0, Max); },
     {{Max, 20, Min + 49, 90, Horizontal, 0x000000, 0xFFFFFF}}, 0, 0x000000, {"changed 0", "composition"}},
    {"W resizes from the left edge", {A}, 0, [](CompositionDocument& d) { d.setRecordWidth(0, 700); },
     {{10, 20, 710, 90, Horizontal, 0x000000, 0xFFFFFF}}, 0, 0x000000, {"changed 0", "composition"}},
    {"H resizes from the top edge", {A}, 0, [](CompositionDocument& d) { d.setRecordHeight(0, 0); },
     {{10, 20, 60, 20, Horizontal, 0x000000, 0xFFFFFF}}, 0, 0x000000, {"changed 0", "composition"}},
    {"style", {A, B}, 1, [](CompositionDocument& d) { d.setRecordStyle(1, 255); },
     {A, {100, 0, 150, 50, 255, 0x0000FF, 0xFF0000}}, 1, 0x000000, {"changed 1", "composition"}},
    {"colours", {A}, 0,
     [](CompositionDocument& d) {
         // Each setter is a change of its own, so two setters give two pairs of "changed" and
         // "composition".
         d.setRecordFromColor(0, 0x00FF00);
         d.setRecordToColor(0, 0x0000FF);
     },
     {{10, 20, 60, 90, Horizontal, 0x00FF00, 0x0000FF}}, 0, 0x000000,
     {"changed 0", "composition", "changed 0", "composition"}},
    {"an edit that changes nothing signals nothing", {A}, 0,
     [](CompositionDocument& d) {
         // Each value already equals A's: left is 10, the width is 60 - 10 = 50, the style is
         // Horizontal, the to-colour is white, the background is black and slot 0 is already
         // selected. So none of these calls may emit a signal.
         d.moveRecordLeft(0, 10);
         d.setRecordWidth(0, 50);
         d.setRecordStyle(0, Horizontal);
         d.setRecordToColor(0, 0xFFFFFF);
         d.setBackColor(0x000000);
         d.select(0);
     },
     {A}, 0, 0x000000, {}},
    {"background", {A}, -1, [](CompositionDocument& d) { d.setBackColor(0x808080); },
     {A}, -1, 0x808080, {"background 8421504", "composition"}},
    {"selection alone is no change of the composition", {A, B}, -1,
     [](CompositionDocument& d) {
         // Selecting and then deselecting emits selectionChanged twice, but compositionChanged not
         // once.
         d.select(1);
         d.select(-1);
     },
     {A, B}, -1, 0x000000, {"selected 1", "selected -1"}},
    {"replace the records and the selection", {A}, 0,
     [](CompositionDocument& d) { d.replace(named({B, C}), 1); },
     {B, C}, 1, 0x000000, {"replaced", "selected 1", "composition"}},
    {"replace the background alone", {A}, 0, [](CompositionDocument& d) { d.replace(named({A}, 0xFF0000), 0); },
     {A}, 0, 0xFF0000, {"background 16711680", "composition"}},
    {"replace with the same signals nothing", {A}, 0, [](CompositionDocument& d) { d.replace(named({A}), 0); },
     {A}, 0, 0x000000, {}},
};

class DocumentChanges : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentChanges, ChangeWhatTheySayAndSignalIt)
{
    EnsureQtApplication();
    const DocumentCase& c = GetParam();
    CompositionDocument document;
    // This replace runs before recordSignals connects, so its signals never reach the log.
    document.replace(named(c.records), c.selection);
    std::vector<std::string> log;
    recordSignals(document, log);

    c.change(document);

    // The count is checked first, and the loop stops at the shorter list, so a wrong count is
    // reported once and RectTable is never read past RectCount.
    EXPECT_EQ(document.composition().rectangles.size(), c.recordsAfter.size());
    for (std::size_t slot = 0; slot < c.recordsAfter.size() && slot < document.RectCount(); ++slot)
        EXPECT_EQ(document.RectTable()[slot], c.recordsAfter[slot]) << "slot " << slot;
    // The document must hold the selection itself; after a removal it is -1, not the slot that
    // moved into place.
    EXPECT_EQ(document.selection(), c.selectionAfter);
    EXPECT_EQ(document.BackColor(), c.backgroundAfter);
    EXPECT_EQ(log, c.signalsEmitted);
}

INSTANTIATE_TEST_SUITE_P(Methods, DocumentChanges, ::testing::ValuesIn(DocumentCases));

// Names travel with their records as later records move down, and appendRecord accepts a name
// already in use. After slot 0 is removed the names read Rect#1 and Rect#2, and a second Rect#2 is
// appended at slot 2.
TEST(CompositionDocument, RemovingKeepsTheNamesWithTheirRecords)
{
    EnsureQtApplication();
    CompositionDocument document;
    document.replace(named({A, B, C}), -1);
    document.removeRecord(0);
    EXPECT_EQ(document.name(0), QStringLiteral("Rect#1"));
    EXPECT_EQ(document.name(1), QStringLiteral("Rect#2"));
    EXPECT_EQ(document.appendRecord(QStringLiteral("Rect#2"), A), 2);
    EXPECT_EQ(document.name(2), QStringLiteral("Rect#2"));
}

struct RefusedCase {
    const char* name;
    std::function<void(CompositionDocument&)> change;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

// Slots run from 0 to RectSlotCount - 1, so RectSlotCount itself is one past the last slot. In the
// full document used below, it is also the count that leaves no room for one more record.
const RefusedCase RefusedCases[] = {
    {"a 52nd record", [](CompositionDocument& d) { d.appendRecord(QStringLiteral("one too many"), A); }},
    {"removing a slot not in use", [](CompositionDocument& d) { d.removeRecord(RectSlotCount); }},
    {"editing slot -1", [](CompositionDocument& d) { d.moveRecordLeft(-1, 0); }},
    {"selecting a slot not in use", [](CompositionDocument& d) { d.select(RectSlotCount); }},
    {"replacing with 52 records",
     [](CompositionDocument& d) { d.replace(named(std::vector<GradientRect>(RectSlotCount + 1, A)), -1); }},
    {"replacing with a selection past the records", [](CompositionDocument& d) { d.replace(named({A}), 1); }},
};

class RefusedChanges : public ::testing::TestWithParam<RefusedCase> {};

// Out-of-range slots are faults of the caller: they throw before anything changes.
TEST_P(RefusedChanges, ThrowAndChangeNothing)
{
    EnsureQtApplication();
    CompositionDocument document;
    // The document starts full, with its own background and selection 3. Any partial change by a
    // refused call would show in one of the three comparisons below.
    const Composition full = named(std::vector<GradientRect>(RectSlotCount, B), 0x112233);
    document.replace(full, 3);
    std::vector<std::string> log;
    recordSignals(document, log);

    // Any exception type passes; only a call that returns normally fails here.
    EXPECT_ANY_THROW(GetParam().change(document));

    EXPECT_EQ(document.composition(), full);
    EXPECT_EQ(document.selection(), 3);
    // An empty log shows that no signal went out before the throw.
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, RefusedChanges, ::testing::ValuesIn(RefusedCases));

}  // namespace
