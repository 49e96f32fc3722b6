/*
 * Drives a PadManager over a project tree and checks the tree, the objects built on it and the
 * calls its listeners get. Bank and selection changes are written at once but reach listeners only
 * when the message queue is pumped, while a rebuild calls them directly. Copy and swap are checked
 * for their refusals, swap also for the content it moves. The last tests hand replaced banks to a
 * RetireList and show what keeps them alive: a render still running, or an in-use test that
 * answers true.
 */
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using ovra::PadManager;
namespace ids = ovra::ids;

namespace
{
// Turns each callback into a line of text, so that comparing one vector checks the values, the
// order and the number of calls together.
struct RecordingListener : ovra::BankSwitchListener
{
    std::vector<juce::String> events;
    void bankChanged(int bank) override { events.push_back("bank " + juce::String(bank)); }
    void selectedPadChanged(int pad) override { events.push_back("pad " + juce::String(pad)); }
    void banksWillRebuild() override { events.push_back("will rebuild"); }
    void banksRebuilt(int bank) override { events.push_back("rebuilt " + juce::String(bank)); }
};

// Member order matters: the manager is built from root, so root comes first. The listener is
// destroyed before the manager, which is why the destructor body takes it off the list while both
// still exist.
struct ManagerFixture : ::testing::Test
{
    juce::ValueTree root{ids::projectState};
    PadManager manager{root};
    RecordingListener listener;

    ManagerFixture() { manager.addBankSwitchListener(&listener); }
    ~ManagerFixture() override { manager.removeBankSwitchListener(&listener); }
};
} // namespace

using PadManagerShape = ManagerFixture;
using PadManagerBanks = ManagerFixture;
using PadManagerTransfer = ManagerFixture;
using PadManagerRebuild = ManagerFixture;

TEST_F(PadManagerShape, NewProjectHasFourBanksOfEightPadsInOrder)
{
    ASSERT_EQ(root.getNumChildren(), 1);
    const auto pads = root.getChild(0);
    EXPECT_TRUE(pads.hasType(ids::pads));
    EXPECT_EQ(static_cast<int>(pads.getProperty(ids::activeBank)), 0);
    EXPECT_EQ(pads.getProperty(ids::midiTriggerMode), "bankRelative");
    EXPECT_EQ(manager.getMidiTriggerMode(), 0);
    ASSERT_EQ(pads.getNumChildren(), 4);
    for (int b = 0; b < 4; ++b)
    {
        const auto bank = pads.getChild(b);
        EXPECT_TRUE(bank.hasType(ids::bank));
        EXPECT_EQ(static_cast<int>(bank.getProperty(ids::bankIndex)), b);
        ASSERT_EQ(bank.getNumChildren(), 8);
        for (int p = 0; p < 8; ++p)
        {
            const auto pad = bank.getChild(p);
            EXPECT_TRUE(pad.hasType(ids::pad));
            EXPECT_EQ(static_cast<int>(pad.getProperty(ids::index)), p);
            // Channels count from 1 across all banks: bank 1, position 5 gives 1 * 8 + 5 + 1 = 14.
            EXPECT_EQ(static_cast<int>(pad.getProperty(ids::channelAssignment)), b * 8 + p + 1);
            EXPECT_EQ(&manager.padParameters(b, p).getTree(), &manager.padParameters(b * 8 + p).getTree());
            // ValueTree's == asks whether both handles refer to the same node, so a pad working on
            // an equal copy would fail.
            EXPECT_TRUE(manager.padParameters(b, p).getTree() == pad);
        }
    }
    EXPECT_TRUE(manager.isZeroCrossingSnapEnabled());
    EXPECT_TRUE(manager.isMakeupGainEnabled());
}

TEST_F(PadManagerShape, BuildingAgainChangesNothing)
{
    const auto before = root.toXmlString();
    // The tree is already complete, so neither a second manager nor a rebuild may add a node or
    // write a property; the XML text would show either.
    PadManager second(root);
    manager.rebuild();
    EXPECT_EQ(root.toXmlString(), before);
}

TEST_F(PadManagerShape, ExistingModeAndBankAreReadBack)
{
    juce::ValueTree other(ids::projectState);
    juce::ValueTree pads(ids::pads);
    pads.setProperty(ids::midiTriggerMode, "absolute", nullptr);
    // Bank 9 is beyond the last bank and reads back as 3.
    pads.setProperty(ids::activeBank, 9, nullptr);
    other.appendChild(pads, nullptr);
    PadManager loaded(other);
    EXPECT_EQ(loaded.getMidiTriggerMode(), 1);
    EXPECT_EQ(loaded.getActiveBank(), 3);

    // Mode 2 is neither 0 nor 1 and falls back to bankRelative. The local handle sees the write
    // because it shares its node with the tree the manager was given.
    loaded.setMidiTriggerMode(2);
    EXPECT_EQ(pads.getProperty(ids::midiTriggerMode), "bankRelative");
    EXPECT_EQ(loaded.getMidiTriggerMode(), 0);
}

TEST(PadNumbering, PadThirteenIsBankOnePositionFiveShownAsB6)
{
    // 13 / 8 is 1 with remainder 5; the display name uses the letter of bank 1 and counts
    // positions from 1, hence B6.
    EXPECT_EQ(ovra::bankOfPad(13), 1);
    EXPECT_EQ(ovra::positionOfPad(13), 5);
    EXPECT_EQ(ovra::padDisplayName(13), "B6");
    EXPECT_EQ(ovra::padDisplayName(0), "A1");
    EXPECT_EQ(ovra::padDisplayName(31), "D8");
}

TEST_F(PadManagerBanks, SetActiveBankClampsAndCycles)
{
    manager.setActiveBank(7);
    EXPECT_EQ(static_cast<int>(manager.getPadsTree().getProperty(ids::activeBank)), 3);
    // Cycling from bank 3 wraps to 0, whereas setting a bank out of range stops at the nearest
    // end.
    manager.cycleBank();
    EXPECT_EQ(manager.getActiveBank(), 0);
    manager.setActiveBank(-1);
    EXPECT_EQ(manager.getActiveBank(), 0);
}

TEST_F(PadManagerBanks, EveryChangeIsDeliveredInOrderAndNoChangeQueuesNothing)
{
    // Bank 0 is already active in a new project, so this call must leave no event behind.
    manager.setActiveBank(0);
    manager.setActiveBank(1);
    manager.setActiveBank(2);
    EXPECT_TRUE(listener.events.empty()); // queued, not yet delivered
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(listener.events, (std::vector<juce::String>{"bank 1", "bank 2"}));
}

TEST_F(PadManagerBanks, SelectionIsClampedAndCoalesced)
{
    manager.setSelectedPad(40);
    EXPECT_EQ(manager.getSelectedPad(), 31);
    manager.setSelectedPad(-3);
    EXPECT_EQ(manager.getSelectedPad(), 0);
    manager.setSelectedPad(9);
    ovra::test::deliverQueuedMessages();
    // Three selections give one event with the last pad. Bank changes differ: each of them is
    // delivered.
    EXPECT_EQ(listener.events, (std::vector<juce::String>{"pad 9"}));
}

TEST_F(PadManagerBanks, QueuedNotificationOutlivingTheManagerIsDropped)
{
    // Declared outside the block so that it outlives the manager and can show whether a late
    // delivery still reaches it.
    RecordingListener late;
    {
        juce::ValueTree other(ids::projectState);
        PadManager shortLived(other);
        shortLived.addBankSwitchListener(&late);
        shortLived.setActiveBank(2);
        shortLived.setSelectedPad(5);
    }
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(late.events.empty());
}

TEST_F(PadManagerBanks, ListenerRemovedByAnotherDuringDeliveryIsNotCalled)
{
    struct Remover : ovra::BankSwitchListener
    {
        PadManager* manager = nullptr;
        ovra::BankSwitchListener* victim = nullptr;
        void bankChanged(int) override { manager->removeBankSwitchListener(victim); }
    };
    Remover remover;
    remover.manager = &manager;
    remover.victim = &listener;
    // The fixture has already registered this listener. It is taken off and added again after the
    // remover, because the test needs the remover to be called first.
    manager.removeBankSwitchListener(&listener);
    manager.addBankSwitchListener(&remover);
    manager.addBankSwitchListener(&listener);
    manager.setActiveBank(1);
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(listener.events.empty());
    // The remover is a local and dies before the fixture's manager, so it must not stay
    // registered.
    manager.removeBankSwitchListener(&remover);
}

TEST_F(PadManagerTransfer, RefusalsChangeNothing)
{
    manager.padParameters(0).setPadName("keep");
    manager.padParameters(5).getTree().appendChild(juce::ValueTree(ids::padInstrument), nullptr);
    manager.padParameters(6).getTree().setProperty(ids::loading, true, nullptr);
    const auto before = root.toXmlString();

    // In turn: a pad onto itself, a source past 31, a negative target, then pad 5 with its
    // instrument child and pad 6 while loading, each as source and as target.
    const std::pair<int, int> refused[] = {{3, 3}, {32, 0}, {0, -1}, {0, 5}, {5, 0}, {6, 1}, {1, 6}};
    for (const auto& [from, to] : refused)
    {
        EXPECT_FALSE(manager.copyPad(from, to)) << from << "->" << to;
        EXPECT_FALSE(manager.swapPads(from, to)) << from << "<->" << to;
    }
    // Starts as true so that only a refusal seen on the other thread can make it false; join()
    // ensures the result is written before it is read.
    bool fromOtherThread = true;
    std::thread([&] { fromOtherThread = manager.copyPad(0, 1); }).join();
    EXPECT_FALSE(fromOtherThread);
    EXPECT_EQ(root.toXmlString(), before);
}

TEST_F(PadManagerTransfer, SwapExchangesContentIncludingMixGroups)
{
    // These references stay usable after the swap, which exchanges the content of the two pads and
    // not the objects.
    auto& a1 = manager.padParameters(0);
    auto& b1 = manager.padParameters(8);
    a1.resetSampleInfo("kick");
    a1.setMixGroup(20);
    b1.resetSampleInfo("snare");
    b1.setPadName("Snare");

    ASSERT_TRUE(manager.swapPads(0, 8));
    EXPECT_EQ(a1.getSampleId(), "snare");
    EXPECT_EQ(a1.getPadName(), "Snare");
    // Pad 8 never had its group set, so it brings its default, 8 + 1 = 9, along to pad 0.
    EXPECT_EQ(static_cast<int>(a1.getTree().getProperty(ids::mixGroup)), 9);
    EXPECT_EQ(b1.getSampleId(), "kick");
    EXPECT_EQ(static_cast<int>(b1.getTree().getProperty(ids::mixGroup)), 20);
    // Pad 0 had no name, so the swap has to remove "Snare" from pad 8 rather than leave it there.
    EXPECT_FALSE(b1.getTree().hasProperty(ids::padName));
}

TEST_F(PadManagerRebuild, ReplacesEveryObjectAndTellsListenersAroundIt)
{
    manager.setActiveBank(2);
    // Empties the queue first, so that the events seen later can only come from the rebuild.
    ovra::test::deliverQueuedMessages();
    listener.events.clear();
    // The old addresses are kept for comparison only and are not dereferenced after the rebuild.
    const auto* oldPad = &manager.padParameters(4);
    const auto* oldMulti = manager.bankMultiMode(1);

    manager.rebuild();

    EXPECT_NE(&manager.padParameters(4), oldPad);
    EXPECT_NE(manager.bankMultiMode(1), oldMulti);
    EXPECT_EQ(manager.getRebuildCount(), 1);
    EXPECT_EQ(listener.events, (std::vector<juce::String>{"will rebuild", "rebuilt 2"}));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(listener.events.size(), 2u); // no bankChanged from a rebuild
}

TEST_F(PadManagerRebuild, PartialRebuildSkipsUnknownBanks)
{
    const auto* bank0 = &manager.padParameters(0);
    const auto* bank1 = &manager.padParameters(8);
    manager.rebuildBanks({1, 5});
    EXPECT_EQ(&manager.padParameters(0), bank0);
    EXPECT_NE(&manager.padParameters(8), bank1);
    EXPECT_EQ(manager.getRebuildCount(), 1);
    // The number passed to banksRebuilt is the active bank, here 0, and not the bank that was
    // replaced, here 1. Bank 5 does not exist and is skipped.
    EXPECT_EQ(listener.events, (std::vector<juce::String>{"will rebuild", "rebuilt 0"}));
    EXPECT_EQ(manager.bankMultiMode(4), nullptr);
    EXPECT_EQ(manager.bankMultiMode(-1), nullptr);
}

TEST_F(PadManagerRebuild, LoadedPadsWithTwoBanksGetTheOtherTwo)
{
    juce::ValueTree loaded(ids::pads);
    loaded.setProperty(ids::activeBank, 1, nullptr);
    loaded.appendChild(juce::ValueTree(ids::bank), nullptr);
    loaded.appendChild(juce::ValueTree(ids::bank), nullptr);
    // Swapping the pads node under root does not move the manager to it; the rebuild below does
    // that and fills in banks 2 and 3.
    root.removeAllChildren(nullptr);
    root.appendChild(loaded, nullptr);

    manager.rebuild();

    ASSERT_EQ(loaded.getNumChildren(), 4);
    EXPECT_EQ(static_cast<int>(loaded.getChild(2).getProperty(ids::bankIndex)), 2);
    EXPECT_EQ(static_cast<int>(loaded.getChild(3).getProperty(ids::bankIndex)), 3);
    EXPECT_EQ(manager.getActiveBank(), 1);
    EXPECT_TRUE(manager.padParameters(31).getTree().getParent() == loaded.getChild(3));

    // The manager now listens to the loaded node.
    manager.setActiveBank(3);
    EXPECT_EQ(static_cast<int>(loaded.getProperty(ids::activeBank)), 3);
    EXPECT_EQ(manager.getActiveBank(), 3);
}

// A render that began before a rebuild may still read the old pads' mirrors: they must
// stay alive until that render has ended, and only then be freed.
TEST(PadManagerRetirement, ReplacedBanksLiveUntilTheRenderThatSawThemEnds)
{
    // Counters, list and manager are declared in this order because each is handed a pointer to
    // the one before; destruction in reverse keeps those pointers valid.
    ovra::RenderCounters counters;
    ovra::RetireList retireList(&counters, 0);
    juce::ValueTree root(ids::projectState);
    PadManager manager(root, &retireList);
    manager.padParameters(3).setVolume(0.5f);

    counters.enterRender(); // the audio thread is inside a block...
    const auto* seenByRender = &manager.padParameters(3);
    manager.rebuild();

    retireList.collectAndFree();
    // A full rebuild retires one entry per bank, and none may go while the render is still counted
    // as running.
    EXPECT_EQ(retireList.size(), 4);
    // ...and still reads what it fetched before the rebuild.
    EXPECT_EQ(seenByRender->mirror().getFloat(ovra::PadMirrorField::volume), 0.5f);
    EXPECT_FALSE(seenByRender->getTree().isValid()); // detached: the tree side is gone

    counters.exitRender();
    retireList.collectAndFree();
    EXPECT_EQ(retireList.size(), 0);
}

TEST(PadManagerRetirement, InUseTestKeepsABankTheEngineStillHolds)
{
    // Without render counters, only the in-use test can hold a bank back here.
    ovra::RetireList retireList(nullptr, 0);
    juce::ValueTree root(ids::projectState);
    PadManager manager(root, &retireList);
    const ovra::PadParameters* heldByVoice = &manager.padParameters(9);
    manager.setBankInUseTest(
        [&heldByVoice](const PadManager::Bank& bank)
        {
            for (const auto& pad : bank.pads)
                if (pad.get() == heldByVoice)
                    return true;
            return false;
        });

    manager.rebuildBanks({1});
    retireList.collectAndFree();
    EXPECT_EQ(retireList.size(), 1);

    heldByVoice = nullptr; // the voice let go
    retireList.collectAndFree();
    EXPECT_EQ(retireList.size(), 0);
}
