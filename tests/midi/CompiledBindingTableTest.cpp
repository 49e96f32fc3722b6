/*
 * Checks the table that maps MIDI messages to controls and routes, and how the router replaces it.
 * The first test pins the bit layout of entries and route words and the position formula; the
 * others send edits through the router and read the published table back. An edit that changes
 * something publishes a new table, and the old one is kept until a render can no longer be reading
 * it. Tests in the middle build on earlier edits to the same router, so their steps cannot be
 * reordered.
 */
#include "midi/MidiRouter.h"

#include <gtest/gtest.h>

#include <thread>

using ovra::BindingClass;
using ovra::BindingMode;
using ovra::CompiledBindingTable;
using ovra::MidiRouter;
using ovra::RelativeEncoding;
using ovra::RouteKind;

namespace
{
// Entries made here differ only in their id, so comparing the whole word tells which binding is
// stored.
CompiledBindingTable::Entry entryFor(int id)
{
    return CompiledBindingTable::packEntry(id, BindingMode::absolute7Bit, RelativeEncoding::twosComplement,
                                           0);
}

MidiRouter::BindingEdit bindingEdit(int slot, BindingClass bindingClass, int channel, int number, int id)
{
    return {slot, static_cast<uint8_t>(bindingClass), channel, number, entryFor(id)};
}
} // namespace

TEST(CompiledBindingTable, EntriesAndRouteWordsPackTheirFieldsInPlace)
{
    const auto entry =
        CompiledBindingTable::packEntry(77, BindingMode::relative, RelativeEncoding::binaryOffset, 5);
    // The id 77 is the 0x4D at the low end, and the flags 5 are the 05 in the second byte from the
    // top. A changed layout fails here even if packing and unpacking still agree with each other.
    EXPECT_EQ(entry, 0x0105'0202'0000'004Dull);
    EXPECT_EQ(CompiledBindingTable::entryId(entry), 77);
    EXPECT_EQ(CompiledBindingTable::entryMode(entry), BindingMode::relative);
    EXPECT_EQ(CompiledBindingTable::entryEncoding(entry), RelativeEncoding::binaryOffset);
    EXPECT_EQ(CompiledBindingTable::entryFlags(entry), 5);
    EXPECT_TRUE(CompiledBindingTable::isBound(entry));

    EXPECT_EQ(CompiledBindingTable::packRoute(RouteKind::padTriggerAndControls, 0xFF, 0), 0x04FF);
    // The low byte holds 5, the kind starts at bit 8 and the last argument at bit 11: 3 x 2048 + 2
    // x 256 + 5 = 0x1A05.
    EXPECT_EQ(CompiledBindingTable::packRoute(RouteKind::instrument, 5, 3), 0x1A05);
    // ((slot x 5 + class) x 2048) + (channel - 1) x 128 + number; unnumbered classes use 0.
    EXPECT_EQ(CompiledBindingTable::position(2, BindingClass::controlChange, 3, 7), (11u * 2048) + 256 + 7);
    EXPECT_EQ(CompiledBindingTable::position(0, BindingClass::pitchBend, 1, 99), 4u * 2048);
    // Out-of-range arguments are clamped: slot 9 to 7, channel 0 to 1 and number 200 to 127.
    EXPECT_EQ(CompiledBindingTable::position(9, BindingClass::note, 0, 200),
              CompiledBindingTable::position(7, BindingClass::note, 1, 127));
}

TEST(CompiledBindingTable, EditsStoreValidItemsAndReportTheInvalidOnes)
{
    MidiRouter router;
    EXPECT_EQ(router.getTable().routeWord(3, 5), CompiledBindingTable::defaultRouteWord);

    MidiRouter::TableEdit programChange;
    programChange.bindings.push_back(bindingEdit(1, BindingClass::programChange, 2, 99, 4));
    EXPECT_TRUE(router.editTable(programChange));
    EXPECT_EQ(router.getTable().entryAt(1, BindingClass::programChange, 2, 0), entryFor(4))
        << "stored at number 0";

    MidiRouter::TableEdit badNote;
    // Notes end at 127, so this binding is refused rather than clamped as position() would do.
    badNote.bindings.push_back(bindingEdit(0, BindingClass::note, 1, 128, 5));
    const auto* before = &router.getTable();
    EXPECT_FALSE(router.editTable(badNote));
    EXPECT_EQ(&router.getTable(), before) << "nothing valid publishes nothing";

    MidiRouter::TableEdit mixed;
    // Slot 9 does not exist, which makes the edit return false although its binding is stored.
    // False therefore means that something was refused, not that nothing changed.
    mixed.clearBindingSlots.push_back(9);
    mixed.bindings.push_back(bindingEdit(0, BindingClass::controlChange, 16, 13, 6));
    EXPECT_FALSE(mixed.bindings.empty());
    EXPECT_FALSE(router.editTable(mixed));
    EXPECT_EQ(router.getTable().entryAt(0, BindingClass::controlChange, 16, 13), entryFor(6))
        << "valid items still count";

    MidiRouter::TableEdit routes;
    // Slot 12 ends up in slot 7 and channel 0 in channel 1, where the route is read back below.
    routes.routes.push_back({12, 0, static_cast<uint8_t>(RouteKind::padTrigger), 0xFF, 1});
    EXPECT_TRUE(router.editTable(routes)) << "route edits are clamped, never refused";
    EXPECT_EQ(router.getTable().routeWord(7, 1),
              CompiledBindingTable::packRoute(RouteKind::padTrigger, 0xFF, 1));

    MidiRouter::TableEdit reset;
    reset.resetRouteSlots.push_back(7);
    reset.clearBindingSlots.push_back(0);
    EXPECT_TRUE(router.editTable(reset));
    EXPECT_EQ(router.getTable().routeWord(7, 1), CompiledBindingTable::defaultRouteWord);
    EXPECT_EQ(router.getTable().entryAt(0, BindingClass::controlChange, 16, 13), 0u);
    EXPECT_EQ(router.getTable().entryAt(1, BindingClass::programChange, 2, 0), entryFor(4))
        << "other slots stay";
}

TEST(CompiledBindingTable, TheIndexListsEveryLocationOfAControlInTableOrder)
{
    MidiRouter router;
    MidiRouter::TableEdit edit;
    edit.bindings.push_back(bindingEdit(3, BindingClass::controlChange, 1, 20, 9));
    // Added out of order on purpose. The index sorts by slot, then class, then channel: in slot 0
    // the note on channel 16 comes before the pitch bend on channel 4 because the note class is
    // lower.
    edit.bindings.push_back(bindingEdit(0, BindingClass::pitchBend, 4, 0, 9));
    edit.bindings.push_back(bindingEdit(0, BindingClass::note, 16, 36, 9));
    edit.bindings.push_back(bindingEdit(0, BindingClass::note, 1, 40, 2));
    ASSERT_TRUE(router.editTable(edit));
    const auto& index = router.getTable().index;
    ASSERT_EQ(index.count(9), 1u);
    const std::vector<ovra::BindingLocation> expected{{0, BindingClass::note, 16, 36},
                                                      {0, BindingClass::pitchBend, 4, 0},
                                                      {3, BindingClass::controlChange, 1, 20}};
    EXPECT_EQ(index.at(9), expected);
    EXPECT_EQ(index.at(2).size(), 1u);
    EXPECT_TRUE(router.getTable().indexed);
}

TEST(CompiledBindingTable, AReplacedTableLivesUntilItsDelayPassedAndTheRenderEnded)
{
    MidiRouter router;
    ovra::RenderCounters counters;
    router.setRenderCounters(&counters);
    counters.enterRender(); // a render is running while the table is replaced

    MidiRouter::TableEdit edit;
    edit.bindings.push_back(bindingEdit(0, BindingClass::note, 1, 36, 1));
    ASSERT_TRUE(router.editTable(edit));
    ASSERT_EQ(router.retiredTableCount(), 1);

    // The time is passed in, so the test need not wait out the delay. At now + 60000 the delay is
    // long over, and only the running render still holds the table.
    const uint64_t now = ovra::Retirer::nowMs();
    router.releaseRetiredTables(now + 3999);
    EXPECT_EQ(router.retiredTableCount(), 1) << "not before 4000 ms";
    router.releaseRetiredTables(now + 60'000);
    EXPECT_EQ(router.retiredTableCount(), 1) << "not while the render that could read it runs";
    counters.exitRender();
    router.releaseRetiredTables(now + 60'000);
    EXPECT_EQ(router.retiredTableCount(), 0);
    // The counters are declared after the router and so destroyed first; clearing the pointer
    // keeps the router from outliving what it points to.
    router.setRenderCounters(nullptr);
}
