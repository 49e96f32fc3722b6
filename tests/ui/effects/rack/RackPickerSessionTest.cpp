/*
 * Drives a RackPickerSession through simulated clicks on a real picker and checks what reaches the
 * effect chain, the undo history and the session's owner. The fixture holds the picker in a host
 * window, the model that takes the effects, the plug-in settings and an owner that records its
 * callbacks in two lists. A test builds a session over these, opens it for a chain and slot, then
 * clicks a group and an entry. The outcome is read from the model, the recorded slots and the
 * picker's notice or visibility. One test has its owner open and close the picker instead, and the
 * last runs audio through a plug-in added this way.
 */
#include "ui/effects/rack/RackPickerSession.h"

#include "effectcontrol/EffectsController.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/AddEffectPickerModel.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "support/ProjectModel.h"
#include "support/TempFolder.h"
#include "support/SanitizerBuild.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

using ovra::EffectChainTarget;
using ovra::ui::RackPickerSession;
using Row = ovra::ui::EffectPickerComponent::DisplayRow;

namespace
{
// A window of its own: painted, as a desktop window must be.
struct PickerHost : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
};

// The member order matters, since members are built top to bottom and destroyed in reverse. The
// folder must exist before the settings that keep their file in it, and the host outlives the
// picker, its child.
struct PickerOnAChain : testing::Test
{
    PickerOnAChain()
    {
        host.setSize(600, 900);
        picker.setBounds(host.getLocalBounds());
        // The picker joins the host hidden, so a later isVisible() of true shows that it was
        // really opened.
        host.addChildComponent(picker);
        host.setVisible(true);
    }

    // A standalone rack offering every type; it writes down what it is told.
    struct Owner : RackPickerSession::Owner
    {
        // Holds the fixture by reference, so a test can change mixPlaying after the session was
        // built and the next isMixPlaying() call returns the new value.
        explicit Owner(PickerOnAChain& fixture) : t(fixture) {}
        bool isStandalone() const override { return true; }
        bool isMixPlaying() const override { return t.mixPlaying; }
        bool offersType(ovra::EffectType) const override { return true; }
        void effectAdded(int slot) override { t.added.push_back(slot); }
        void pickerClosed(int slot) override { t.closed.push_back(slot); }
        PickerOnAChain& t;
    };

    RackPickerSession::Services services() { return {model.effects, plugins, owner}; }

    // Row bounds are relative to the rows component, while the clicks are given in host
    // coordinates, hence the conversion. The offset counts from the row's top left corner: a row
    // at (0, 60) is clicked at (100, 80) of the rows component.
    juce::Point<int> at(const Row& r, juce::Point<int> inRow = {100, 20})
    {
        return host.getLocalPoint(&picker.getRowsComponent(), r.bounds.getPosition() + inRow);
    }
    const Row& row(int kind, const juce::String& text)
    {
        const int index = picker.rowIndexOf(kind, text);
        EXPECT_GE(index, 0) << text;
        // A missing row has already failed the expectation above, which doesn't stop the test. The
        // clamp to 0 keeps an index of -1 from turning into a huge size_t.
        return picker.getRows()[static_cast<size_t>(std::max(index, 0))];
    }
    // Opens the group with a click on its row, then clicks the entry twice (select, then pick).
    void pickTwice(const juce::String& group, const juce::String& entry)
    {
        ovra::test::UiDriver driver(host);
        // The group is clicked only while the entry isn't listed, so an entry already in view is
        // picked without touching its group.
        if (picker.rowIndexOf(Row::entry, entry) < 0)
            driver.click(at(row(Row::group, group)));
        driver.click(at(row(Row::entry, entry)));
        // The row is looked up afresh for each click, so a list laid out anew by the previous
        // click still gives the right point.
        driver.click(at(row(Row::entry, entry)));
    }
    juce::String undoName() { return model.history.getUndoManager().getUndoDescription(); }

    ovra::test::LoadedFaceAssets assets;
    ovra::test::TempFolder folder;
    ovra::PluginSettings plugins{folder.file("settings.xml")};
    ProjectModel model;
    PickerHost host;
    ovra::ui::EffectPickerComponent picker;
    bool mixPlaying = false;
    std::vector<int> added;
    std::vector<int> closed;
    Owner owner{*this};
};
} // namespace

TEST_F(PickerOnAChain, TwoClicksOnABuiltInAddItAtTheClickedSlot)
{
    RackPickerSession session(picker, services());
    session.openForSlot(EffectChainTarget::Pad, 4, 0);
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(session.insertSlot(), 0);
    ovra::test::ComponentSnapshot::renderAndWrite(host, "rack-picker-open");

    pickTwice("Reverb", ovra::effectMenuName(19));
    const auto slot = model.effects.findSlotAt(EffectChainTarget::Pad, 4, 0);
    ASSERT_TRUE(slot.isValid());
    EXPECT_EQ(slot.getProperty("effectType").toString(), "reverb");
    EXPECT_EQ(undoName(), "Add reverb");
    // Comparing the whole list also checks the count: a second callback for slot 0 would give {0,
    // 0} and fail.
    EXPECT_EQ(added, std::vector<int>{0});
    EXPECT_EQ(closed, std::vector<int>{0});
    EXPECT_FALSE(picker.isVisible());
    // With the picker closed there is no slot to insert at, which reads as -1.
    EXPECT_EQ(session.insertSlot(), -1);
}

// The chosen slot was filled meanwhile: the picker stays open for it and says so, until the
// search changes.
TEST_F(PickerOnAChain, ASlotTakenMeanwhileLeavesThePickerOpenWithANotice)
{
    RackPickerSession session(picker, services());
    session.openForSlot(EffectChainTarget::Master, 0, 2);
    ASSERT_NE(model.effects.addEffect(EffectChainTarget::Master, 0, ovra::EffectType::gain, 2), 0);
    // Counted after the competing gain was added, so that its own undo step is already included
    // and only a step made by the refused choice would change the number.
    const auto steps = model.history.getUndoManager().getUndoDescriptions().size();

    pickTwice("Delay / Time", ovra::effectMenuName(17));
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.noticeText, RackPickerSession::slotTakenNotice);
    EXPECT_EQ(session.insertSlot(), 2);
    EXPECT_EQ(model.history.getUndoManager().getUndoDescriptions().size(), steps);
    EXPECT_TRUE(added.empty());
    ovra::test::ComponentSnapshot::renderAndWrite(host, "rack-picker-slot-taken");
}

// A stored mix started while the picker was open: the choice only closes it.
TEST_F(PickerOnAChain, AChoiceWhileAMixPlaysOnlyClosesThePicker)
{
    RackPickerSession session(picker, services());
    session.openForSlot(EffectChainTarget::Group, 3, 1);
    // Set only after opening, so the session has to ask the owner at the moment of the choice.
    mixPlaying = true;
    pickTwice("Reverb", ovra::effectMenuName(19));
    EXPECT_FALSE(picker.isVisible());
    EXPECT_FALSE(model.effects.findSlotAt(EffectChainTarget::Group, 3, 1).isValid());
    EXPECT_EQ(closed, std::vector<int>{1});
    EXPECT_TRUE(added.empty());
}

TEST_F(PickerOnAChain, APluginGoneFromTheScanSaysRescanAndAddsNothing)
{
    juce::PluginDescription gone;
    gone.name = "Vanishing";
    gone.manufacturerName = "Acme";
    gone.pluginFormatName = "VST3";
    gone.fileOrIdentifier = "/plugins/vanishing.vst3";
    gone.uniqueId = 77;
    plugins.knownPlugins().addType(gone);

    RackPickerSession session(picker, services());
    session.openForSlot(EffectChainTarget::Pad, 0, 0);
    ovra::test::UiDriver driver(host);
    driver.click(at(row(Row::group, "Acme")));
    // The point is kept from before the removal, because looking the row up by name afterwards
    // could fail if the list had dropped it.
    const auto entry = at(row(Row::entry, "Vanishing"));
    driver.click(entry);
    // Falls between the click that selects and the click that picks, so the entry is chosen when
    // its plug-in is no longer known.
    plugins.knownPlugins().removeType(gone);
    driver.click(entry);
    EXPECT_EQ(picker.noticeText, RackPickerSession::pluginGoneNotice);
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(model.effects.findSlotAt(EffectChainTarget::Pad, 0, 0).isValid());
}

// A real effect plug-in from the plug-in section goes into the slot as a hosted effect.
TEST_F(PickerOnAChain, AScannedPluginFromThePluginSectionIsAddedAtTheSlot)
{
    const auto description = ovra::test::describeSafeFixture(ovra::test::gainFixture());
    ASSERT_TRUE(description.name.isNotEmpty());
    plugins.knownPlugins().addType(description);

    RackPickerSession session(picker, services());
    session.openForSlot(EffectChainTarget::Pad, 1, 3);
    // The group row is sought by the trimmed manufacturer name, so padding in the plug-in's own
    // description doesn't matter.
    pickTwice(description.manufacturerName.trim(), description.name);
    const auto slot = model.effects.findSlotAt(EffectChainTarget::Pad, 1, 3);
    ASSERT_TRUE(slot.isValid());
    EXPECT_EQ(slot.getProperty("effectType").toString(), "hostedPlugin");
    EXPECT_EQ(undoName(), "Add " + description.name);
    EXPECT_EQ(added, std::vector<int>{3});
}

// Stars reach the plug-in settings; the picker shows them at once; Escape closes it.
TEST_F(PickerOnAChain, AStarIsStoredAndEscapeDismisses)
{
    RackPickerSession session(picker, services());
    session.openForSlot(EffectChainTarget::Pad, 0, 5);
    ovra::test::UiDriver driver(host);
    driver.click(at(row(Row::group, "Reverb")));
    const auto parts = picker.entryParts(row(Row::entry, ovra::effectMenuName(19)));
    ASSERT_FALSE(parts.star.isEmpty());
    // The star's area is in the rows component's coordinates, like the row bounds, and needs the
    // same conversion.
    driver.click(host.getLocalPoint(&picker.getRowsComponent(), parts.star.getCentre()));
    EXPECT_TRUE(plugins.isFavourite(ovra::ui::builtInFavouriteGroup(), "reverb"));
    EXPECT_GE(picker.rowIndexOf(Row::entry, ovra::effectMenuName(19)), 0);

    picker.getSearchBox().grabKeyboardFocus();
    EXPECT_TRUE(picker.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(closed, std::vector<int>{5});
}

// An owner that opens the picker itself (the rack) says at each choice where it goes, and closes
// the picker its own way.
TEST_F(PickerOnAChain, AnOwnerThatOpensThePickerSaysWhereTheChoiceGoes)
{
    struct OpeningOwner final : Owner
    {
        using Owner::Owner;
        bool opensPicker() const override { return true; }
        RackPickerSession::Insertion insertion() const override { return shown; }
        void closePicker() override
        {
            ++closes;
            // From here insertion() reports no slot. The test still expects 6 in both lists, so
            // the session must not take the slot for its callbacks from insertion() after this
            // call.
            shown.slot = -1;
            t.picker.setVisible(false);
        }
        RackPickerSession::Insertion shown{EffectChainTarget::Group, 2, 6};
        int closes = 0;
    };
    OpeningOwner opening(*this);
    int& ownerCloses = opening.closes;
    RackPickerSession session(picker, {model.effects, plugins, opening});
    picker.open();
    // openForSlot was never called: the 6 can only come from the owner's insertion().
    EXPECT_EQ(session.insertSlot(), 6);
    pickTwice("Reverb", ovra::effectMenuName(19));
    EXPECT_EQ(model.effects.findSlotAt(EffectChainTarget::Group, 2, 6).getProperty("effectType").toString(), "reverb");
    EXPECT_EQ(ownerCloses, 1);
    EXPECT_EQ(added, std::vector<int>{6});
    EXPECT_EQ(closed, std::vector<int>{6});
    EXPECT_FALSE(picker.isVisible());
}

// ZamAutoSat (Debian's zam-plugins) chosen from "Plugin FX" goes into the slot, loads and plays.
TEST_F(PickerOnAChain, ASystemEffectChosenFromThePluginSectionLoadsAndPlays)
{
    const juce::File bundle("/usr/lib/vst3/ZamAutoSat.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
    if constexpr (ovra::test::addressSanitized)
    {
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    vst3.findAllTypesForFile(found, bundle.getFullPathName());
    ASSERT_FALSE(found.isEmpty());
    plugins.knownPlugins().addType(*found.getFirst());
    juce::AudioPluginFormatManager formats;
    // The format manager takes ownership of the format passed to it.
    formats.addFormat(new juce::VST3PluginFormat());
    juce::StringArray blacklist;
    ovra::DocumentContext context;
    context.formatManager = &formats;
    context.knownPlugins = &plugins.knownPlugins();
    context.blacklist = &blacklist;
    // The context points at objects local to this test, while the engine belongs to the fixture
    // and outlives them. That is why the effect is removed before the test ends.
    model.engine.attachDocumentContext(context);
    // The block size matches the 512 samples handed to process() below.
    model.engine.prepareToPlay(48000.0, 512);

    RackPickerSession session(picker, services());
    session.openForSlot(EffectChainTarget::Pad, 0, 1);
    pickTwice(found.getFirst()->manufacturerName.trim(), "ZamAutoSat");
    const auto slot = model.effects.findSlotAt(EffectChainTarget::Pad, 0, 1);
    ASSERT_TRUE(slot.isValid());
    // Goes through juce::int64 because that is the 64-bit type a juce::var converts to, and
    // int64_t can be a different type of the same size.
    const int64_t id = static_cast<juce::int64>(slot.getProperty("effectInstanceId"));
    // Looks the effect up on each call instead of keeping a pointer. It gives null while the chain
    // has no such effect, or if the effect found isn't a hosted one.
    const auto effect = [&] { return dynamic_cast<ovra::HostedEffect*>(model.engine.padEffectChain(0).findEffect(id)); };
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return effect() != nullptr && effect()->isLoaded(); }, 30.0));

    // A fixed seed gives the same noise on each run.
    juce::Random random(3);
    juce::AudioBuffer<float> buffer(2, 512);
    double energy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        // The buffer is refilled for each block because process() writes its output over the
        // input. The noise lies between -0.5 and 0.5: a random value of 0.75 becomes 0.25.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        effect()->process(buffer, 512, nullptr, nullptr);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
                energy += static_cast<double>(buffer.getSample(ch, i)) * buffer.getSample(ch, i);
            }
    }
    // The input alone sums to about 3400 (40 blocks of 512 samples on two channels, with a mean
    // square of 1/12), so 1.0 tells sound from near silence and leaves wide room for a change of
    // level.
    EXPECT_GT(energy, 1.0) << "the effect passes sound";
    // The engine lets go of it before the formats go.
    model.effects.removeEffect(EffectChainTarget::Pad, 0, id);
}
