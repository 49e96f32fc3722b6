/*
 * Checks a mixer strip in MIDI assign mode: the address each tested control gets, what a press on
 * it does, and which help entry lies under a point. AssignStrip joins a strip to a controller and
 * a registry; the tests register addresses, send mouse input through UiDriver and read the strip's
 * targets, the controller and two counters. After a registration or a control change the queued
 * messages are delivered before the strip's summary is read. The help test uses a bare strip
 * without a controller.
 */
#include "ui/mixer/MixerStripComponent.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/TestControlTargets.h"
#include "ui/kit/MachineAssets.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ControlAddress;
using ovra::ui::MixerStripComponent;
using ovra::ui::MixerStripRef;
using ovra::StripField;
using ovra::test::UiDriver;
using DeskTier = ovra::assignTargets::DeskTier;
using Zone = MixerStripComponent::Zone;

// A pad strip on screen in assign mode over the real assign chain.
struct AssignStrip
{
    // The tier and size come before any press, because zoneCentre needs a strip that is laid out.
    // Delivering the messages last lets a test start with the switch to assign mode already
    // handled.
    AssignStrip()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        strip.setStrip(DeskTier::pad, {MixerStripRef::Pad, 4});
        strip.setSize(150, 1000);
        strip.onMuteClicked = [this] { ++mutes; };
        strip.onKnobDragStart = [this](StripField, float) { ++knobGestures; };
        strip.setMidiAssignController(&rig.controller);
        rig.controller.setAssignMode(true);
        ovra::test::deliverQueuedMessages();
    }
    // The body runs before any member is destroyed, so the strip lets go of the controller while
    // rig is still alive. Keep rig declared above strip, so that the strip is also destroyed
    // first.
    ~AssignStrip()
    {
        strip.setMidiAssignController(nullptr);
        ovra::ui::MachineAssets::releaseAll();
    }

    // Turns a press on the control at this address from a normal one into an assign one. The
    // messages are delivered here so that a caller can read the new summary at once.
    void registerTarget(const ControlAddress& address)
    {
        rig.registry.registerControl(ovra::test::testTargetOn(value, address.scope, address.id));
        ovra::test::deliverQueuedMessages();
    }
    juce::Point<int> zoneCentre(Zone zone) const { return strip.zoneBounds(zone).getCentre().toInt(); }

    ovra::test::AssignRig rig;
    MixerStripComponent strip;
    float value = 0.0f;
    int mutes = 0;
    int knobGestures = 0;
};
} // namespace

// One strip goes through the steps in order, each starting from what the last one left: pad 4,
// desk slot 3, group 7 without a slot, then the master with slot 5 already set.
TEST(MixerStripAssign, AddressesFollowTierReferenceAndDeskSlot)
{
    AssignStrip s;
    auto& strip = s.strip;
    EXPECT_EQ(strip.fader().target.address.toString(), "pad.4/stripFader");
    EXPECT_EQ(strip.knob(StripField::gain)->target.address.toString(), "pad.4/volume");
    EXPECT_EQ(strip.knob(StripField::eqHigh)->target.address.toString(), "pad.4/stripEqHi");
    EXPECT_EQ(strip.hotspot(Zone::Mute).target.address.toString(), "pad.4/mute");
    EXPECT_EQ(strip.hotspot(Zone::GroupUp).target.address.toString(), "pad.4/groupUp");
    EXPECT_FALSE(strip.hotspot(Zone::RunStop).target.address.isValid()) << "pads have no run/stop target";

    // Slot 3 replaces the scope pad.4 by desk.3 although the strip still shows pad 4, so these
    // addresses follow the place on the desk and not the pad. The gain's id changes too, from
    // volume to stripGain.
    strip.setDeskSlot(3);
    EXPECT_EQ(strip.fader().target.address.toString(), "desk.3/stripFader");
    EXPECT_EQ(strip.knob(StripField::gain)->target.address.toString(), "desk.3/stripGain");
    EXPECT_EQ(strip.hotspot(Zone::Solo).target.address.toString(), "desk.3/solo");

    // Slot 3 is still set when the group is chosen; -1 takes it away, and the scope comes from the
    // reference again, here group.7.
    strip.setStrip(DeskTier::group, {MixerStripRef::Group, 7});
    strip.setDeskSlot(-1);
    EXPECT_EQ(strip.knob(StripField::gain)->target.address.toString(), "group.7/stripGain");
    EXPECT_EQ(strip.hotspot(Zone::Solo).target.address.toString(), "group.7/solo");
    EXPECT_FALSE(strip.hotspot(Zone::GroupDown).target.address.isValid());

    strip.setDeskSlot(5);
    strip.setStrip(DeskTier::master, {MixerStripRef::Master, -1});
    EXPECT_EQ(strip.fader().target.address.toString(), "master/stripFader")
        << "the master never uses a desk slot";
    EXPECT_EQ(strip.knob(StripField::compressor)->target.address.toString(), "master/stripComp");
    EXPECT_EQ(strip.hotspot(Zone::RunStop).target.address.toString(), "app/runStop");
}

// The counters rise only when a press reaches the control itself, so an unchanged count shows that
// assign mode took the press.
TEST(MixerStripAssign, ClicksArmLearnRightClicksClearAndUnknownTargetsActAsUsual)
{
    AssignStrip s;
    UiDriver driver(s.strip);
    const auto mute = s.zoneCentre(Zone::Mute);
    const auto muteAddress = s.strip.hotspot(Zone::Mute).target.address;

    // Not registered: "no target yet", and the click toggles mute as usual.
    EXPECT_EQ(s.strip.hotspot(Zone::Mute).target.summary, "no target yet");
    driver.click(mute);
    EXPECT_EQ(s.mutes, 1);

    s.registerTarget(muteAddress);
    EXPECT_EQ(s.strip.hotspot(Zone::Mute).target.summary, "unbound");
    driver.click(mute);
    EXPECT_EQ(s.mutes, 1) << "a registered button arms learning instead";
    EXPECT_TRUE(s.rig.controller.isArmed(muteAddress));
    EXPECT_EQ(s.strip.hotspot(Zone::Mute).target.state, 2);
    // The armed target takes this control change, number 20, hence the summary CC 20. A failure
    // ends the test here, because the clearing below needs a binding to clear.
    ASSERT_TRUE(s.rig.sendControlChange(20));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(s.strip.hotspot(Zone::Mute).target.summary, "CC 20");
    EXPECT_EQ(s.strip.hotspot(Zone::Mute).target.state, 1);

    // A right click, or Ctrl+click (the right click here), clears the bindings and never toggles.
    s.rig.controller.targetClicked(s.strip.fader().target.address);
    driver.rightClick(mute);
    EXPECT_EQ(s.rig.controller.bindingSummary(muteAddress), "unbound");
    EXPECT_EQ(s.mutes, 1);
    driver.ctrlClick(mute);
    EXPECT_EQ(s.mutes, 1);

    // A knob: a registered address takes the press (no gesture), a double-click keeps the value.
    auto& eq = *s.strip.knob(StripField::eqLow);
    // 4.0 differs from the band's reset value of 0, so a double-click that reset the knob would
    // show.
    eq.setValue(4.0, juce::dontSendNotification);
    const auto knob = driver.centreOf(eq);
    driver.click(knob);
    EXPECT_EQ(s.knobGestures, 1) << "an unknown knob target passes the press to the knob";
    s.registerTarget(eq.target.address);
    driver.doubleClick(knob);
    EXPECT_EQ(eq.getValue(), 4.0) << "no reset in assign mode";
    EXPECT_EQ(s.knobGestures, 1);
    EXPECT_TRUE(s.rig.controller.isArmed(eq.target.address));

    // Off assign mode every press goes to the controls again.
    s.rig.controller.setAssignMode(false);
    driver.click(mute);
    EXPECT_EQ(s.mutes, 2);
    // badges holds the strip drawn with assign mode off: it is the picture without badges that
    // shown is compared with.
    const auto badges = ovra::test::ComponentSnapshot::renderAndWrite(s.strip, "mixer-strip-assign-off");
    s.rig.controller.setAssignMode(true);
    ovra::test::deliverQueuedMessages();
    const auto shown = ovra::test::ComponentSnapshot::renderAndWrite(s.strip, "mixer-strip-assign");
    const auto at = s.strip.zoneBounds(Zone::Mute).getCentre().toInt();
    EXPECT_NE(ovra::test::ComponentSnapshot::colourAt(shown, at),
              ovra::test::ComponentSnapshot::colourAt(badges, at))
        << "assign mode draws the badges";
}

// At 100 x 1000 a point reads as a share of the strip: {40, 79} is 40 % across and 7.9 % down, on
// the gain knob.
TEST(MixerStripAssign, HelpNamesTheControlUnderThePoint)
{
    ovra::ui::MachineAssets::ensureLoaded();
    MixerStripComponent strip;
    strip.setSize(100, 1000);
    struct Case
    {
        DeskTier tier;
        int index;
        juce::Point<int> p;
        const char* id;
    };
    // Ids ending in #12 carry the group's index unchanged; the parts named mixer.strip and
    // mixer.master carry none. An empty id means that there is no help at that point.
    const Case cases[] = {{DeskTier::group, 12, {40, 79}, "mixer.group.gain#12"},
                          {DeskTier::group, 12, {40, 258}, "mixer.strip.eq-hi"},
                          {DeskTier::group, 12, {62, 700}, "mixer.group.fader#12"},
                          {DeskTier::group, 12, {30, 870}, "mixer.group.mute#12"},
                          {DeskTier::group, 12, {80, 30}, "mixer.group.number#12"},
                          {DeskTier::group, 12, {25, 700}, "mixer.strip.meter"},
                          {DeskTier::pad, 3, {80, 30}, "mixer.strip.number"},
                          {DeskTier::pad, 3, {80, 80}, "mixer.strip.fx"},
                          {DeskTier::pad, 3, {40, 167}, "mixer.strip.comp"},
                          {DeskTier::pad, 3, {50, 500}, "mixer.strip.group-lcd"},
                          {DeskTier::pad, 3, {5, 990}, ""},
                          {DeskTier::master, -1, {50, 175}, "mixer.master.trim"},
                          {DeskTier::master, -1, {50, 277}, "mixer.master.comp"},
                          {DeskTier::master, -1, {50, 370}, "mixer.master.fx"},
                          {DeskTier::master, -1, {25, 700}, "mixer.master.meter"},
                          {DeskTier::master, -1, {50, 885}, "mixer.master.run-stop"},
                          {DeskTier::master, -1, {80, 30}, ""}};
    for (const auto& c : cases)
    {
        strip.setStrip(c.tier, {c.tier == DeskTier::master  ? MixerStripRef::Master
                                : c.tier == DeskTier::group ? MixerStripRef::Group
                                                            : MixerStripRef::Pad,
                                c.index});
        EXPECT_EQ(strip.helpTargetAt(c.p).id, c.id) << c.p.toString();
    }
    strip.setStrip(DeskTier::group, {MixerStripRef::Group, 12});
    const auto gain = strip.helpTargetAt({40, 79});
    const auto* knob = strip.knob(StripField::gain);
    EXPECT_EQ(gain.area.getCentre(), knob->getBounds().getCentre());
    // A knob's bounds can be larger than what it draws: a box of 42 pixels at a size scale of 0.5
    // shows 21. The margin of 1.5 leaves room for whole-pixel rounding.
    EXPECT_NEAR(gain.area.getWidth(), knob->getWidth() * knob->sizeScale(), 1.5) << "the knob's visible area";
    ovra::ui::MachineAssets::releaseAll();
}
