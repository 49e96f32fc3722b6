#include "ui/mixer/MixerDeskComponent.h"

#include "effects/EffectType.h"
#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/mixer/DeskRig.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/mixer/OpenMenu.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::MixerDeskComponent;
using ovra::ui::MixerStripRef;
using ovra::StripField;
using ovra::test::ComponentSnapshot;
using ovra::test::DeskRig;
using ovra::test::OpenMenu;
using ovra::test::UiDriver;

const MixerStripRef master{MixerStripRef::Master, -1};

// The channel strips the desk shows, left to right.
std::vector<MixerStripRef> shownRefs(MixerDeskComponent& desk)
{
    std::vector<MixerStripRef> refs;
    for (size_t k = 0; k < desk.poolSize(); ++k)
        if (desk.poolStrip(k).isVisible())
            refs.push_back(desk.poolStrip(k).ref());
    return refs;
}

juce::Point<int> inDesk(MixerDeskComponent& desk, const juce::Component& c, juce::Point<int> local)
{
    return desk.getLocalPoint(&c, local);
}
} // namespace

TEST(MixerDesk, TheConsoleScalesToTheDeskAndAddsASlotPerStripWidth)
{
    DeskRig rig;
    rig.sound(0, 2);
    struct Case
    {
        int w, h;
        float scale;
        int slots;
    };
    const Case cases[] = {{741, 1732, 1.0f, 1},
                          {1039, 1732, 1.0f, 2},
                          {1038, 1732, 1.0f, 1},
                          {741 * 2, 1686 + 46, 1.0f, 3},
                          {741, 889, 0.5f, 3}};
    for (const auto& c : cases)
    {
        rig.desk->setSize(c.w, c.h);
        EXPECT_FLOAT_EQ(rig.desk->layout().scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(rig.desk->slotCount(), c.slots) << c.w << "x" << c.h;
        EXPECT_EQ(rig.desk->poolSize(), static_cast<size_t>(std::min(c.slots, 3) + 1));
    }
    rig.desk->setSize(741, 1732);
    const auto one = ComponentSnapshot::renderAndWrite(*rig.desk, "mixer-desk-741x1732");
    EXPECT_EQ(rig.desk->masterStrip().getBounds(), juce::Rectangle<int>(67, 46, 308, 1686));
    EXPECT_EQ(rig.desk->stripArea().getBounds(), juce::Rectangle<int>(375, 46, 298, 1686));
    EXPECT_EQ(shownRefs(*rig.desk), (std::vector<MixerStripRef>{{MixerStripRef::Pad, 0}}));
    rig.desk->setSize(1039, 1732);
    ComponentSnapshot::renderAndWrite(*rig.desk, "mixer-desk-1039x1732");
    EXPECT_EQ(shownRefs(*rig.desk),
              (std::vector<MixerStripRef>{{MixerStripRef::Pad, 0}, {MixerStripRef::Pad, 1}}));
    EXPECT_EQ(rig.desk->poolStrip(1).getBounds(), juce::Rectangle<int>(298, 0, 298, 1686));
    EXPECT_TRUE(rig.desk->layout().overflowing);
    // The artwork is rescaled once for the size and shared by the strips.
    EXPECT_EQ(rig.desk->padBackground().getWidth(), 298);
    EXPECT_EQ(rig.desk->poolStrip(0).backgroundImage(), &rig.desk->padBackground());
    EXPECT_NE(ComponentSnapshot::colourAt(one, {100, 300}).getAlpha(), 0) << "the left panel is drawn";

    // Too small to draw: the header hides and nothing else changes.
    const auto slots = rig.desk->slotCount();
    rig.desk->setSize(741, 46);
    EXPECT_FALSE(rig.desk->header().isVisible());
    EXPECT_EQ(rig.desk->slotCount(), 0);
    EXPECT_EQ(rig.desk->poolSize(), static_cast<size_t>(std::min(slots, 3) + 1));
    rig.desk->setSize(0, 1732);
    EXPECT_FALSE(rig.desk->header().isVisible());
}

TEST(MixerDesk, AHugeDeskKeepsAStripPerChannelAndOneMore)
{
    DeskRig rig;
    rig.sound(0, 3);
    // 3840 x 47: a scale of 1/1686 fits some 21,700 slots.
    rig.desk->setSize(3840, 47);
    EXPECT_GT(rig.desk->slotCount(), 20000);
    EXPECT_EQ(rig.desk->poolSize(), 5u) << "four channels and one spare, not a strip per slot";
    EXPECT_EQ(rig.desk->shownCount(), 4);
    rig.desk->setSize(3840, 1732);
    EXPECT_EQ(rig.desk->poolSize(), 5u);
}

TEST(MixerDesk, TheEmptyConsoleSaysWhy)
{
    DeskRig rig;
    rig.fitSlots(3);
    EXPECT_EQ(rig.desk->emptyMessage(), "Load a sample onto a pad to see its channel");
    ComponentSnapshot::renderAndWrite(*rig.desk, "mixer-desk-empty");
    rig.sound(1, 1);
    rig.desk->refreshStrips();
    EXPECT_EQ(rig.desk->emptyMessage(), "");
    rig.model->setBankFilter(1);
    EXPECT_EQ(rig.desk->emptyMessage(), "No channels in bank B");
    EXPECT_EQ(rig.desk->header().bankText(), "B");
    rig.model->setBankFilter(ovra::ui::MixerViewModel::groupsOnly);
    EXPECT_EQ(rig.desk->emptyMessage(), "No group channels");
    EXPECT_EQ(rig.desk->header().bankText(), "Groups");
    rig.model->setBankFilter(ovra::ui::MixerViewModel::allPads);
    EXPECT_EQ(rig.desk->header().bankText(), "All");
}

TEST(MixerDesk, FortyChannelsInFiveSlotsScrollToThirtyFiveWithAThumbOfTheirShare)
{
    DeskRig rig;
    rig.sound(0, 31);
    rig.customiseGroups(8);
    rig.fitSlots(5);
    ASSERT_EQ(static_cast<int>(rig.desk->strips().size()) - 1, 40);
    ASSERT_EQ(rig.desk->slotCount(), 5);
    const auto bar = rig.desk->scrollBar();
    ASSERT_TRUE(bar.exists());
    EXPECT_FLOAT_EQ(bar.thumbWidth, std::max(5.0f / 40.0f * bar.bar.getWidth(), 3.0f * bar.bar.getHeight()));
    rig.desk->setScrollIndex(100);
    EXPECT_EQ(rig.desk->scrollIndex(), 35);
    EXPECT_FLOAT_EQ(rig.desk->scrollBar().thumb().getRight(), bar.bar.getRight());
    const auto image = ComponentSnapshot::renderAndWrite(*rig.desk, "mixer-desk-40-channels");
    const auto thumb = rig.desk->scrollBar().thumb().getCentre().toInt();
    EXPECT_EQ(ComponentSnapshot::colourAt(image, thumb), juce::Colour(0xFF2796DD));
    EXPECT_EQ(rig.desk->helpTargetAt(thumb.translated(0, -static_cast<int>(bar.bar.getHeight()) / 2 - 3)).id,
              "mixer.scroll")
        << "the help reaches four pixels above the bar";

    // The first strip in view stays in view when strips before it go; a new bank filter starts
    // from the first strip.
    rig.desk->setScrollIndex(12);
    const auto first = shownRefs(*rig.desk).front();
    for (int g = 1; g <= 8; ++g)
        rig.processor().getMixerGroups().setStripParam(g, StripField::fader, 1.0f);
    rig.desk->refreshStrips();
    EXPECT_EQ(shownRefs(*rig.desk).front(), first);
    rig.model->setBankFilter(2);
    EXPECT_EQ(rig.desk->scrollIndex(), 0);
    EXPECT_EQ(shownRefs(*rig.desk).front(), (MixerStripRef{MixerStripRef::Pad, 16}));
}

TEST(MixerDesk, StripsShowTheirChannelsValuesGroupsAndEffects)
{
    DeskRig rig;
    rig.sound(0, 2);
    rig.fitSlots(4);
    auto& groups = rig.processor().getMixerGroups();
    groups.setName(3, "Drums");
    rig.pad(0).setMixGroup(3);
    rig.pad(0).setStripEqLow(-5.0f);
    rig.pad(0).setVolume(0.4f);
    auto chain = rig.processor().getEffectsController().findChainTree(ovra::EffectChainTarget::Master, 0);
    ASSERT_TRUE(chain.isValid());
    juce::ValueTree reverb(ovra::ids::effectSlot);
    reverb.setProperty(ovra::ids::effectType, ovra::effectIdFromType(19), nullptr);
    juce::ValueTree plugin(ovra::ids::effectSlot);
    plugin.setProperty(ovra::ids::effectType, ovra::effectIdFromType(22), nullptr);
    chain.appendChild(reverb, nullptr);
    chain.appendChild(plugin, nullptr);
    rig.desk->refreshStrips();

    const auto pad0 = rig.desk->stripDisplay({MixerStripRef::Pad, 0});
    EXPECT_EQ(pad0.shortLabel, "A1");
    EXPECT_EQ(pad0.groupLabel, "3 - Drums");
    EXPECT_EQ(pad0.groupColour, ovra::ui::mixerGroupColour(3)) << "group 3 holds pads 0 and 2";
    EXPECT_EQ(pad0.values[StripField::eqLow], -5.0f);
    EXPECT_FLOAT_EQ(pad0.padVolume, 0.4f);
    EXPECT_FLOAT_EQ(rig.shown({MixerStripRef::Pad, 0})->knob(StripField::gain)->getValue(), 0.4f);
    EXPECT_EQ(rig.desk->stripDisplay({MixerStripRef::Pad, 1}).groupColour, 0u)
        << "a group of one pad has no colour";
    EXPECT_EQ(rig.desk->stripDisplay({MixerStripRef::Group, 3}).groupColour, ovra::ui::mixerGroupColour(3));
    EXPECT_EQ(rig.desk->stripDisplay(master).fxSummary, ovra::effectMenuName(19) + " > Hosted Plugin");

    // A group's own colour wins; a soloed pad silences the strips that are not soloed.
    groups.ensureGroup(3).setProperty(ovra::ids::groupColour, static_cast<juce::int64>(0xFF102030), nullptr);
    rig.processor().getSequencerState().setPadSoloed(2, true);
    rig.desk->refreshStrips();
    EXPECT_EQ(rig.desk->stripDisplay({MixerStripRef::Group, 3}).groupColour, 0xFF102030u);
    EXPECT_TRUE(rig.desk->stripDisplay({MixerStripRef::Pad, 1}).silenced);
    EXPECT_FALSE(rig.desk->stripDisplay({MixerStripRef::Pad, 2}).silenced);
    EXPECT_FALSE(rig.desk->stripDisplay({MixerStripRef::Group, 3}).silenced) << "its pad 2 is soloed";
    EXPECT_FALSE(rig.desk->stripDisplay(master).silenced);
    ComponentSnapshot::renderAndWrite(*rig.desk, "mixer-desk-values");
}

TEST(MixerDesk, TheDarkThemeSwapsTheArtworkStoresItselfAndKeepsTheScroll)
{
    DeskRig rig;
    rig.sound(0, 9);
    rig.fitSlots(3);
    rig.desk->setScrollIndex(4);
    const auto light = ComponentSnapshot::render(*rig.desk);
    const auto lightArt = rig.desk->padBackground().getPixelAt(20, 20);
    rig.desk->header().onTheme();
    EXPECT_TRUE(rig.dark);
    EXPECT_TRUE(rig.desk->isDarkMode());
    EXPECT_TRUE(rig.desk->header().isDarkMode());
    EXPECT_TRUE(rig.desk->poolStrip(0).isDarkMode());
    EXPECT_EQ(rig.desk->scrollIndex(), 4);
    EXPECT_LT(rig.desk->padBackground().getPixelAt(20, 20).getBrightness(), lightArt.getBrightness());
    const auto dark = ComponentSnapshot::renderAndWrite(*rig.desk, "mixer-desk-dark");
    const auto p = rig.desk->layout().stripsArea.getTopLeft().toInt().translated(30, 40);
    EXPECT_NE(ComponentSnapshot::colourAt(dark, p), ComponentSnapshot::colourAt(light, p));
}

TEST(MixerDesk, MenusActOnTheStripTheyWereOpenedForAndOnlyWhileItIsListed)
{
    ovra::test::LoadedFaceAssets assets;
    DeskRig rig;
    rig.sound(0, 5);
    rig.fitSlots(2);
    rig.desk->setVisible(true);
    auto ui = std::make_unique<UiDriver>(*rig.desk);
    auto& driver = *ui;

    // The group menu of pad 1, opened by a click on its group display.
    auto* strip = rig.shown({MixerStripRef::Pad, 1});
    ASSERT_NE(strip, nullptr);
    const auto lcd = strip->zoneBounds(ovra::ui::mixerstrip::Zone::GroupLcd).getCentre().toInt();
    driver.click(inDesk(*rig.desk, *strip, lcd));
    auto items = OpenMenu::items();
    ASSERT_EQ(items.size(), 32u);
    EXPECT_EQ(items[1].text, "2");
    EXPECT_TRUE(items[1].ticked) << "pad 1 feeds group 2";
    // The strip is re-pointed while the menu is open: the answer still moves pad 1.
    rig.desk->setScrollIndex(3);
    ASSERT_TRUE(OpenMenu::choose("7"));
    EXPECT_EQ(rig.log.joinIntoString("; "), "group 1 7");
    rig.log.clear();

    // In the machine's memory mode the menu offers groups 1 to 8.
    rig.sp1200Mode = 1;
    rig.desk->setScrollIndex(0);
    strip = rig.shown({MixerStripRef::Pad, 0});
    driver.click(inDesk(*rig.desk, *strip, lcd));
    EXPECT_EQ(OpenMenu::texts(), juce::StringArray({"1", "2", "3", "4", "5", "6", "7", "8"}));
    // The pad loses its sound while the menu is open: the answer does nothing.
    rig.pad(0).resetSampleInfo({});
    ASSERT_TRUE(OpenMenu::choose("3"));
    EXPECT_TRUE(rig.log.isEmpty()) << rig.log.joinIntoString("; ");

    // The effects menu lists the chain; a choice after its slot changed does nothing.
    auto chain = rig.pad(1).getTree().getOrCreateChildWithName(ovra::ids::effectChain, nullptr);
    juce::ValueTree slot(ovra::ids::effectSlot);
    slot.setProperty(ovra::ids::effectType, ovra::effectIdFromType(19), nullptr);
    slot.setProperty(ovra::ids::effectInstanceId, 41, nullptr);
    chain.appendChild(slot, nullptr);
    rig.desk->refreshStrips();
    strip = rig.shown({MixerStripRef::Pad, 1});
    const auto fx = strip->zoneBounds(ovra::ui::mixerstrip::Zone::Fx).getCentre().toInt();
    driver.click(inDesk(*rig.desk, *strip, fx));
    const auto reverb = ovra::effectMenuName(19);
    EXPECT_EQ(OpenMenu::texts(), juce::StringArray(reverb, "Open Effects Rack"));
    ASSERT_TRUE(OpenMenu::choose(reverb));
    EXPECT_EQ(rig.log.joinIntoString("; "), "slot 1 0");
    rig.log.clear();
    driver.click(inDesk(*rig.desk, *strip, fx));
    chain.getChild(0).setProperty(ovra::ids::effectInstanceId, 42, nullptr);
    ASSERT_TRUE(OpenMenu::choose(reverb));
    EXPECT_TRUE(rig.log.isEmpty()) << "the slot was replaced meanwhile";
    driver.click(inDesk(*rig.desk, *strip, fx));
    ASSERT_TRUE(OpenMenu::choose("Open Effects Rack"));
    EXPECT_EQ(rig.log.joinIntoString("; "), "rack 1");
    rig.log.clear();

    // The meter menu: channel and tap position stay with the strip across scrolling.
    const auto meter = strip->zoneBounds(ovra::ui::mixerstrip::Zone::Meter).getCentre().toInt();
    driver.click(inDesk(*rig.desk, *strip, meter));
    ASSERT_TRUE(OpenMenu::choose("Pre-fader"));
    driver.click(inDesk(*rig.desk, *strip, meter));
    ASSERT_TRUE(OpenMenu::choose("Left"));
    rig.desk->setScrollIndex(4);
    rig.desk->setScrollIndex(0);
    strip = rig.shown({MixerStripRef::Pad, 1});
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(rig.desk->isMeterPreFader({MixerStripRef::Pad, 1}));
    EXPECT_EQ(strip->meter().channel(), 1);

    // A menu still open when the desk goes is closed with it, and its answer finds nothing.
    driver.click(inDesk(*rig.desk, *strip, fx));
    ASSERT_NE(OpenMenu::window(), nullptr);
    ui.reset();
    rig.desk.reset();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(OpenMenu::window(), nullptr);
    EXPECT_TRUE(rig.log.isEmpty());
}

TEST(MixerDesk, TheBankAndExportMenusFollowTheFilterAndTheServices)
{
    ovra::test::LoadedFaceAssets assets;
    DeskRig rig;
    rig.sound(0, 12);
    rig.fitSlots(3);
    rig.desk->setVisible(true);
    UiDriver driver(*rig.desk);
    auto& header = rig.desk->header();
    const auto bank = header.elementBounds(ovra::ui::MixerHeaderComponent::Element::Bank).getCentre();
    driver.click(bank);
    EXPECT_EQ(OpenMenu::texts(), juce::StringArray({"Bank A", "Bank B", "Bank C", "Bank D", "All (32 pads)"}))
        << "no group is in use: no Groups entry";
    ASSERT_TRUE(OpenMenu::choose("Bank B"));
    EXPECT_EQ(rig.model->bankFilter(), 1);
    EXPECT_EQ(shownRefs(*rig.desk).front(), (MixerStripRef{MixerStripRef::Pad, 8}));
    rig.customiseGroups(1);
    driver.click(bank);
    auto items = OpenMenu::items();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(items[1].ticked);
    ASSERT_TRUE(OpenMenu::choose("Groups"));
    EXPECT_EQ(rig.model->bankFilter(), ovra::ui::MixerViewModel::groupsOnly);

    const auto exportButton =
        header.elementBounds(ovra::ui::MixerHeaderComponent::Element::Export).getCentre();
    driver.click(exportButton);
    ASSERT_TRUE(OpenMenu::choose("Stems"));
    driver.click(exportButton);
    ASSERT_TRUE(OpenMenu::choose("Master Mixdown"));
    EXPECT_EQ(rig.log.joinIntoString("; "), "stems; mixdown");
    rig.log.clear();
    auto services = rig.makeServices();
    services.exportStems = nullptr;
    rig.desk->setServices(ovra::test::scriptedDeskServices(services));
    driver.click(exportButton);
    EXPECT_EQ(OpenMenu::window(), nullptr) << "without stems Export exports the mixdown at once";
    EXPECT_EQ(rig.log.joinIntoString("; "), "mixdown");
    services.exportMixdown = nullptr;
    rig.desk->setServices(ovra::test::scriptedDeskServices(services));
    driver.click(exportButton);
    EXPECT_EQ(rig.log.joinIntoString("; "), "mixdown");
    OpenMenu::dismiss();
    rig.desk->removeFromDesktop();
}

TEST(MixerDesk, MetersRepaintOnlyThemselvesAndNothingTicksAtRest)
{
    ovra::test::LoadedFaceAssets assets;
    DeskRig rig;
    rig.sound(0, 3);
    rig.desk->setSize(1200, 889);
    UiDriver driver(*rig.desk);
    // The window's first paints are over once it painted, the window system's events for it
    // (its mapping and exposure) came through, and the desk stopped painting: three rounds of the
    // meters' poll (each followed by the window's paint of what was asked for) without one.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&rig] { return rig.desk->paintCount() >= 1; }, 30.0));
    ASSERT_TRUE(ovra::test::waitForWindowSystem());
    for (int settled = 0, last = -1; settled < 3;)
    {
        ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(ovra::ui::MixerMeterComponent::pollMs, 3));
        settled = rig.desk->paintCount() == last && last > 0 ? settled + 1 : 0;
        last = rig.desk->paintCount();
    }
    auto* strip = rig.shown({MixerStripRef::Pad, 2});
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->meter().isOpaque()) << "the meter draws the artwork behind it itself";

    // At rest: no reading moves, nothing paints.
    const int deskPaints = rig.desk->paintCount();
    const int stripPaints = strip->paintCount();
    const int masterPaints = rig.desk->masterStrip().paintCount();
    const int meterPaints = strip->meter().paintCount();
    // Fifteen polls of the meters, each followed by the window's round of paints.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(ovra::ui::MixerMeterComponent::pollMs, 15));
    EXPECT_EQ(strip->meter().paintCount(), meterPaints);
    EXPECT_EQ(rig.desk->masterStrip().paintCount(), masterPaints) << "the master's refresh draws nothing new";
    EXPECT_GT(rig.reads, 0) << "the meters poll";

    // Levels moving at every poll for thirty polls (and until the meter painted twice): the
    // meters repaint, nothing under them does.
    for (int step = 0; step < 30 || strip->meter().paintCount() - meterPaints < 2; ++step)
    {
        const float level = (step % 2) == 0 ? 0.9f : 0.05f;
        rig.levels[DeskRig::key({MixerStripRef::Pad, 2}, false)] = {level, false, level, level};
        const int read = rig.reads;
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.reads > read; }, 30.0)) << "the meters poll";
        ASSERT_LT(step, 900) << "the meter never painted the moving levels";
    }
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(ovra::ui::MixerMeterComponent::pollMs, 1));
    // Each meter paint that reached the strip or the desk would paint them too; the window may
    // still be exposed once by the display (a whole repaint, desk and strips alike).
    const int meterDelta = strip->meter().paintCount() - meterPaints;
    const int deskDelta = rig.desk->paintCount() - deskPaints;
    EXPECT_GE(meterDelta, 2) << "the meter followed the levels";
    EXPECT_LE(deskDelta, 1);
    EXPECT_LE(strip->paintCount() - stripPaints, deskDelta) << "the strip painted only with the whole window";

    // Hidden, the desk and its meters stop ticking.
    rig.desk->setVisible(false);
    EXPECT_FALSE(strip->meter().isPolling());
    const int reads = rig.reads;
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(ovra::ui::MixerMeterComponent::pollMs, 9));
    EXPECT_EQ(rig.reads, reads);
    rig.desk->setVisible(true);
    EXPECT_TRUE(strip->meter().isPolling());
    rig.desk->removeFromDesktop();
}

TEST(MixerDesk, AtRestTheTimerSlowsAndALevelOrThePlayButtonBringsItBack)
{
    ovra::test::LoadedFaceAssets assets;
    DeskRig rig;
    rig.sound(0, 3);
    bool playing = false;
    auto services = rig.makeServices();
    services.isPlaying = [&playing] { return playing; };
    services.togglePlay = [&playing] { playing = !playing; };
    rig.desk->setServices(ovra::test::scriptedDeskServices(std::move(services)));
    rig.desk->setSize(1200, 889);
    UiDriver driver(*rig.desk);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&rig] { return rig.desk->paintCount() >= 1; }, 30.0));
    EXPECT_EQ(rig.desk->timerInterval(), MixerDeskComponent::timerMs);
    // Stopped and silent: after a second of ticks the desk ticks at the rest rate, still polling.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&rig] { return rig.desk->timerInterval() == MixerDeskComponent::restTimerMs; }, 30.0));
    int reads = rig.reads;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.reads > reads; }, 30.0)) << "the meters poll";

    // A level comes up: the next tick reads it, the meter lights and the full rate is back.
    auto* strip = rig.shown({MixerStripRef::Pad, 2});
    ASSERT_NE(strip, nullptr);
    rig.levels[DeskRig::key({MixerStripRef::Pad, 2}, false)] = {0.5f, false, 0.5f, 0.5f};
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&] { return rig.desk->timerInterval() == MixerDeskComponent::timerMs; }, 30.0));
    EXPECT_GT(strip->meter().litSegmentCount(), 0);
    // Silent again, it rests again; playing, it keeps the full rate though every meter is dark.
    rig.levels.clear();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&rig] { return rig.desk->timerInterval() == MixerDeskComponent::restTimerMs; }, 30.0));
    driver.click(rig.desk->getLocalArea(&rig.desk->masterStrip(),
                                        rig.desk->masterStrip().zoneBounds(ovra::ui::MixerStripComponent::Zone::RunStop))
                     .getCentre()
                     .toInt());
    EXPECT_TRUE(playing);
    EXPECT_EQ(rig.desk->timerInterval(), MixerDeskComponent::timerMs) << "the press brings the full rate at once";
    const int ticks = rig.reads;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.reads > ticks + 40 * 5; }, 60.0));
    EXPECT_EQ(rig.desk->timerInterval(), MixerDeskComponent::timerMs);
    rig.desk->removeFromDesktop();
}

TEST(MixerDesk, DragsWheelsAndTheBarScrollByWholeStrips)
{
    DeskRig rig;
    rig.sound(0, 31);
    // Strips of under 24 pixels: 180 high gives a scale of 134 / 1686.
    rig.desk->setSize(300, 180);
    ASSERT_LT(298.0f * rig.desk->layout().scale, 24.0f);
    ASSERT_TRUE(rig.desk->layout().overflowing);
    UiDriver driver(*rig.desk);
    auto& peer = driver.peer();
    auto& first = rig.desk->poolStrip(0);
    const auto blank = inDesk(*rig.desk, first, {first.getWidth() / 2, first.getHeight() / 40});
    ASSERT_EQ(first.zoneAt(first.getLocalPoint(rig.desk.get(), blank).toFloat()),
              ovra::ui::mixerstrip::Zone::None);

    // 23 pixels do not pan; the 24th does, counted from the press: one strip per strip width.
    driver.press(blank.translated(30, 0));
    driver.dragTo(blank.translated(7, 0));
    EXPECT_EQ(rig.desk->scrollIndex(), 0);
    driver.dragTo(blank.translated(6, 0));
    EXPECT_EQ(rig.desk->scrollIndex(), 1) << "dragging left scrolls on";
    driver.release(blank.translated(6, 0));
    EXPECT_EQ(rig.desk->pressCount(), 0u);

    // A press on a mute button never pans, however far it goes.
    const auto mute =
        inDesk(*rig.desk, rig.desk->poolStrip(1),
               rig.desk->poolStrip(1).zoneBounds(ovra::ui::mixerstrip::Zone::Mute).getCentre().toInt());
    driver.press(mute);
    driver.dragTo(mute.translated(-100, 0));
    driver.release(mute.translated(-100, 0));
    EXPECT_EQ(rig.desk->scrollIndex(), 1);

    // Smooth wheels: every whole quarter is a strip, the rest is kept; a stepped wheel is one strip.
    const auto wheel = [&peer, blank](float dy, bool smooth)
    {
        juce::MouseWheelDetails details{0.0f, dy, false, smooth, false};
        peer.handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, blank.toFloat(),
                              juce::Time::currentTimeMillis(), details, 0);
        ovra::test::deliverQueuedMessages();
    };
    wheel(-0.2f, true);
    EXPECT_EQ(rig.desk->scrollIndex(), 1);
    wheel(-0.2f, true);
    EXPECT_EQ(rig.desk->scrollIndex(), 2) << "0.4: one strip, 0.15 kept";
    wheel(-0.1f, true);
    EXPECT_EQ(rig.desk->scrollIndex(), 3);
    wheel(0.5f, false);
    EXPECT_EQ(rig.desk->scrollIndex(), 2) << "a stepped wheel up is one strip back";
    wheel(0.6f, true);
    EXPECT_EQ(rig.desk->scrollIndex(), 0) << "two strips back, and no further";

    // The bar: a press jumps the thumb's centre there and a drag follows.
    const auto bar = rig.desk->scrollBar();
    const auto y = juce::roundToInt(bar.bar.getCentreY());
    driver.press({juce::roundToInt(bar.bar.getRight()) - 1, y});
    EXPECT_EQ(rig.desk->scrollIndex(), rig.desk->layout().lastScrollIndex(32));
    driver.dragTo({juce::roundToInt(bar.bar.getX()), y});
    EXPECT_EQ(rig.desk->scrollIndex(), 0);
    driver.release({juce::roundToInt(bar.bar.getX()), y});

    // The arrow keys step too, and a bank selected on the machine scrolls its first pad in.
    EXPECT_TRUE(rig.desk->keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(rig.desk->scrollIndex(), 1);
    EXPECT_FALSE(
        rig.desk->keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    rig.processor().getPadManager().setSelectedPad(17);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.desk->scrollIndex() == 16; }, 30.0));
}
