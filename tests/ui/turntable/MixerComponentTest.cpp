/*
 * Checks the mixer side of the turntable: where its controls lie at a given size, what pointer
 * gestures do to the view model, and what the waveform shows of the model's sound. Positions are
 * written in the artwork's design units and turned into whole pixels through the component's own
 * layout, so fader levels inside the travel are compared with a small tolerance. Gestures go in
 * through the window and their results are read back from the model. The waveform tests set fields
 * of the model rig instead and then have the mixer look again, by a direct call or by the model's
 * notification.
 */
#include "TouchPointers.h"
#include "TurntableModelRig.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/turntable/MixerComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using MixerHit = ovra::ui::turntable::MixerComponent::MixerHit;
using ovra::ui::turntable::MixerComponent;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// The mixer side at the size the deck gives it in an 1317 x 839 window, over the model.
struct MixerRig
{
    MixerRig()
    {
        mixer.setViewModel(model.model.get());
        // The width just decides the scale here: 355 / 1344 is 0.26414, 839 / 3172 is 0.26450. One
        // design unit is then about 0.264 pixels, which the one-pixel tolerances below build on.
        mixer.setSize(355, 839);
    }

    // A design point of the artwork in the mixer's pixels.
    juce::Point<int> at(float x, float y) const { return mixer.toComponent(x, y).roundToInt(); }

    // Puts a mono sine into the model's buffer and has the mixer read it. The wave has peaks well
    // away from zero, so a later silent sound in the same buffer can be told from it. The length
    // is a field of its own beside the buffer, and a test may change it alone.
    void showSound(int samples)
    {
        model.sound.setSize(1, samples);
        for (int i = 0; i < samples; ++i)
            model.sound.setSample(0, i, std::sin(0.01f * static_cast<float>(i)));
        model.sampleLength = samples;
        mixer.refreshFromModel();
    }

    ovra::test::LoadedFaceAssets assets;
    ovra::test::TurntableModelRig model;
    // Declared last, so it is destroyed first, while the model it was given still exists.
    MixerComponent mixer;
};

TEST(TurntableMixer, LayoutFollowsTheSmallerScaleAndANullSizeKeepsNothingToHit)
{
    MixerRig rig;
    EXPECT_NEAR(rig.mixer.layoutScale(), 355.0f / 1344.0f, 1e-6f);
    rig.mixer.setSize(2 * 839, 839);
    EXPECT_NEAR(rig.mixer.layoutScale(), 839.0f / 3172.0f, 1e-6f)
        << "twice as wide as high: the height decides";
    // The artwork is centred across the spare width: it takes about 355.5 of the 1678 pixels,
    // which leaves an origin near x 661.
    EXPECT_NEAR(rig.mixer.layoutOrigin().x, (2.0f * 839.0f - 1344.0f * rig.mixer.layoutScale()) / 2.0f,
                1e-3f);
    EXPECT_EQ(rig.mixer.layoutOrigin().y, 0.0f);
    const auto waveformBefore = rig.mixer.waveform().getBounds();

    // With no width the scale is 0, and a division by it would follow in any mapping from pixels
    // back to the artwork. Hit test, help and paint must therefore stop early.
    rig.mixer.setSize(0, 839);
    EXPECT_EQ(rig.mixer.layoutScale(), 0.0f);
    EXPECT_EQ(rig.mixer.waveform().getBounds(), waveformBefore) << "the previous layout stays";
    EXPECT_EQ(rig.mixer.hitTestControl(rig.mixer.knobCentre(0)).kind, MixerHit::none);
    EXPECT_TRUE(rig.mixer.helpTargetAt(rig.mixer.knobCentre(0)).id.isEmpty());
    // The image starts fully transparent, so an alpha of 0 in its middle shows that paint left it
    // alone.
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    rig.mixer.paint(g);
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0) << "nothing painted";
}

TEST(TurntableMixer, ControlsAreFoundWhereTheArtworkHasThem)
{
    MixerRig rig;
    // Channel and band stay 0 for hits that have none, such as the curve knob, the crossfader and
    // a miss. The second upfader is told from the first by its channel alone.
    const struct
    {
        float x;
        float y;
        int kind;
        int channel;
        int band;
    } cases[] = {
        {493, 257, MixerHit::eqKnob, 0, 0},      {493, 423, MixerHit::eqKnob, 0, 1},   {493, 584, MixerHit::eqKnob, 0, 2},
        {848, 257, MixerHit::eqKnob, 1, 0},      {849, 424, MixerHit::eqKnob, 1, 1},   {847, 585, MixerHit::eqKnob, 1, 2},
        {660, 2444, MixerHit::curveKnob, 0, 0},  {417, 2000, MixerHit::upfader, 0, 0}, {929, 1700, MixerHit::upfader, 1, 0},
        {600, 2884, MixerHit::crossfader, 0, 0}, {660, 1500, MixerHit::none, 0, 0},    {100, 100, MixerHit::none, 0, 0}};
    for (const auto& c : cases)
    {
        const auto hit = rig.mixer.hitTestControl(rig.at(c.x, c.y));
        EXPECT_EQ(hit.kind, c.kind) << c.x << ", " << c.y;
        EXPECT_EQ(hit.channel, c.channel) << c.x << ", " << c.y;
        EXPECT_EQ(hit.band, c.band) << c.x << ", " << c.y;
    }
    // Help ids count the channels from 1 where a hit counts them from 0: the upfader at x 929 is
    // channel 1 in the table and #2 here.
    EXPECT_EQ(rig.mixer.helpTargetAt(rig.at(929, 2000)).id, "turntable.mixer.level#2");
    EXPECT_EQ(rig.mixer.helpTargetAt(rig.at(493, 423)).id, "turntable.mixer.eq-mid#1");
    EXPECT_EQ(rig.mixer.helpTargetAt(rig.at(847, 585)).id, "turntable.mixer.eq-low#2");
    EXPECT_EQ(rig.mixer.helpTargetAt(rig.at(660, 2444)).id, "turntable.mixer.cf-curve");
    EXPECT_EQ(rig.mixer.helpTargetAt(rig.at(700, 1100)).id, "turntable.mixer.waveform");
    EXPECT_EQ(rig.mixer.helpTargetAt(rig.at(700, 2800)).id, "turntable.mixer.crossfader");
    // At this scale h is 21 and the downward shift is 9 pixels, so the help area is a 42 pixel
    // square whose middle lies 9 pixels below the knob's centre. Each part is rounded by itself;
    // rounding a sum could differ by a pixel.
    const int h = juce::roundToInt(80.0f * rig.mixer.layoutScale());
    const auto centre = rig.mixer.knobCentre(0);
    EXPECT_EQ(rig.mixer.helpTargetAt(centre).area,
              juce::Rectangle<int>(centre.x - h,
                                   centre.y + juce::roundToInt(35.0f * rig.mixer.layoutScale()) - h, 2 * h,
                                   2 * h));
}

TEST(TurntableMixer, FoldedItsLowerPartStandsRightOfItsUpperPartAndEveryControlWorksThere)
{
    // The size the deck gives the folded mixer side in an upright 700 x 1000 window.
    MixerRig rig;
    rig.mixer.setFolded(true);
    rig.mixer.setSize(549, 353);
    const auto& place = rig.mixer.placement();
    ASSERT_TRUE(place.folded);
    // Two parts of 1344 design units stand side by side, with 2 pixels kept for the gap. The
    // height needed is that of the taller lower part, 3172 - 1440 = 1732. Here 547 / 2688 = 0.2035
    // is just under 353 / 1732 = 0.2038, so the width decides.
    EXPECT_NEAR(rig.mixer.layoutScale(), std::min(547.0f / 2688.0f, 353.0f / 1732.0f), 1e-6f);
    EXPECT_NEAR(place.lower.getX(), place.upper.getRight() + 2.0f, 1e-3f);
    EXPECT_EQ(place.lower.getY(), place.upper.getY());
    EXPECT_TRUE(rig.mixer.getLocalBounds().toFloat().contains(place.upper.getUnion(place.lower)));

    const struct
    {
        float x;
        float y;
        int kind;
        int channel;
        int band;
    } cases[] = {
        {493, 257, MixerHit::eqKnob, 0, 0},      {847, 585, MixerHit::eqKnob, 1, 2},   {660, 2444, MixerHit::curveKnob, 0, 0},
        {417, 2000, MixerHit::upfader, 0, 0},    {929, 1700, MixerHit::upfader, 1, 0}, {600, 2884, MixerHit::crossfader, 0, 0},
        {660, 1500, MixerHit::none, 0, 0},       {100, 100, MixerHit::none, 0, 0}};
    for (const auto& c : cases)
    {
        const auto p = rig.at(c.x, c.y);
        EXPECT_EQ(rig.mixer.hitTestControl(p).kind, c.kind) << c.x << ", " << c.y;
        EXPECT_EQ(rig.mixer.hitTestControl(p).channel, c.channel) << c.x << ", " << c.y;
        // Design y 1440 is the fold: a point above it has to land in the upper part, one below it
        // in the lower part.
        EXPECT_TRUE((c.y < 1440.0f ? place.upper : place.lower).contains(p.toFloat())) << c.x << ", " << c.y;
    }
    EXPECT_TRUE(place.upper.contains(rig.mixer.waveform().getBounds().toFloat()));
    EXPECT_EQ(rig.mixer.helpTargetAt(rig.at(700, 1100)).id, "turntable.mixer.waveform");

    UiDriver driver(rig.mixer);
    auto& model = *rig.model.model;
    driver.click(rig.at(417, 1683));
    EXPECT_FLOAT_EQ(model.upfaderLevel(0), 1.0f);
    driver.click(rig.at(929, 2382));
    EXPECT_FLOAT_EQ(model.upfaderLevel(1), 0.0f);
    driver.press(rig.at(929, 2382));
    // Half of the 638 unit travel above its zero point at y 2354 asks for 0.5. A fader takes its
    // level from where the pointer is, so the press at 2382, which gave 0, leaves no offset
    // behind.
    driver.dragTo(rig.at(929, 2354 - 0.5f * 638));
    // The tolerance is the level of one pixel, about 0.008 at this scale, because the target point
    // is rounded to a pixel.
    EXPECT_NEAR(model.upfaderLevel(1), 0.5f, 1.0f / (638.0f * rig.mixer.layoutScale()));
    driver.release(rig.at(929, 2354 - 0.5f * 638));
    driver.click(rig.at(50, 2884));
    EXPECT_FLOAT_EQ(model.crossfaderPosition(), 0.0f);
    driver.click(rig.at(1110, 2884));
    EXPECT_NEAR(model.crossfaderPosition(), 1.0f, 1.0f / (883.0f * rig.mixer.layoutScale()));
    model.setEqGain(0, 0, 0.8f);
    const auto knob = rig.mixer.knobCentre(0);
    driver.press(knob);
    driver.dragTo(knob.translated(0, 100));
    // A knob's full range is 200 screen pixels whatever the scale: 100 down takes 100 / 200 off
    // 0.8.
    EXPECT_FLOAT_EQ(model.eqGain(0, 0), 0.3f);
    driver.release(knob.translated(0, 100));

    // Unfolded again, the picture stands whole.
    rig.mixer.setFolded(false);
    EXPECT_FALSE(rig.mixer.isFolded());
    // The size is still 549 x 353, so the whole height of 3172 units must now fit into 353 pixels,
    // and the scale falls from about 0.20 to 0.11.
    EXPECT_NEAR(rig.mixer.layoutScale(), 353.0f / 3172.0f, 1e-6f);
}

TEST(TurntableMixer, FadersJumpToThePressAndKnobsFollowTheWholeDistanceFromIt)
{
    MixerRig rig;
    UiDriver driver(rig.mixer);
    auto& model = *rig.model.model;
    // Starts away from both ends, so that the 1.0 below can come from the click alone.
    model.setUpfaderLevel(0, 0.3f);
    driver.click(rig.at(417, 1683));
    EXPECT_FLOAT_EQ(model.upfaderLevel(0), 1.0f) << "the top edge asks for about 1.053";
    driver.click(rig.at(929, 2382));
    EXPECT_FLOAT_EQ(model.upfaderLevel(1), 0.0f) << "the bottom edge asks for about -0.053";
    // The crossfader runs 883 units up to x 1110, so its zero is at x 227. At x 50 it asks for
    // about -0.2, which is held at 0.
    driver.click(rig.at(50, 2884));
    EXPECT_FLOAT_EQ(model.crossfaderPosition(), 0.0f);
    // At design x 1110 the crossfader asks for exactly 1.0 (the pointer's pixel rounds).
    driver.click(rig.at(1110, 2884));
    EXPECT_NEAR(model.crossfaderPosition(), 1.0f, 1.0f / (883.0f * rig.mixer.layoutScale()));

    const auto knob = rig.mixer.knobCentre(3);
    driver.press(knob);
    // From 0.5, 300 pixels up ask for 2.0 and are held at 1. The 40 pixels sideways count for
    // nothing.
    driver.dragTo(knob.translated(40, -300));
    EXPECT_FLOAT_EQ(model.eqGain(1, 0), 1.0f);
    driver.dragTo(knob.translated(0, -200));
    EXPECT_FLOAT_EQ(model.eqGain(1, 0), 1.0f) << "300 up, 100 back: asks for 1.5";
    // The gain is worked out anew from the press: 0.5 + 20 / 200 = 0.6. Were it summed from move
    // to move and clamped each time, the way back from 300 to 20 would have pulled it down to 0.
    driver.dragTo(knob.translated(0, -20));
    EXPECT_FLOAT_EQ(model.eqGain(1, 0), 0.6f);
    driver.release(knob.translated(0, -20));
    EXPECT_EQ(rig.mixer.dragCount(), 0);

    // Knobs 0 to 2 are the bands of channel 0, 3 to 5 those of channel 1, and 6 is the crossfader
    // curve.
    const auto curve = rig.mixer.knobCentre(6);
    driver.press(curve);
    EXPECT_FLOAT_EQ(model.crossfaderCurve(), 1.0f) << "a knob does not move on the press";
    driver.dragTo(curve.translated(0, 100));
    EXPECT_FLOAT_EQ(model.crossfaderCurve(), 0.5f);
    driver.release(curve.translated(0, 100));
}

TEST(TurntableMixer, DoubleClickResetsAnEqKnobOnly)
{
    MixerRig rig;
    UiDriver driver(rig.mixer);
    auto& model = *rig.model.model;
    model.setEqGain(0, 2, 0.9f);
    model.setCrossfaderCurve(0.2f);
    ovra::test::doubleClickAt(rig.mixer, rig.mixer.knobCentre(2));
    // The middle of the range is an EQ knob's rest value.
    EXPECT_FLOAT_EQ(model.eqGain(0, 2), 0.5f);
    ovra::test::doubleClickAt(rig.mixer, rig.mixer.knobCentre(6));
    EXPECT_FLOAT_EQ(model.crossfaderCurve(), 0.2f);

    ovra::test::AssignRig assign;
    rig.mixer.setMidiAssignController(&assign.controller);
    assign.controller.setAssignMode(true);
    model.setEqGain(0, 2, 0.9f);
    ovra::test::doubleClickAt(rig.mixer, rig.mixer.knobCentre(2));
    EXPECT_FLOAT_EQ(model.eqGain(0, 2), 0.9f) << "assign mode: nothing";
    assign.controller.setAssignMode(false);
    // The assign rig is declared after the mixer and so is destroyed before it. The mixer must let
    // go of the controller first, or it would keep a pointer to a dead object.
    rig.mixer.setMidiAssignController(nullptr);
}

TEST(TurntableMixer, TwoPointersDragTwoControlsAndEachReleaseEndsItsOwn)
{
    MixerRig rig;
    UiDriver driver(rig.mixer);
    ovra::test::TouchPointers fingers(rig.mixer);
    auto& model = *rig.model.model;
    fingers.down(0, rig.at(417, 2354));
    EXPECT_NEAR(model.upfaderLevel(0), 0.0f, 0.01f);
    const auto knob = rig.mixer.knobCentre(3);
    fingers.down(1, knob);
    EXPECT_EQ(rig.mixer.dragCount(), 2);
    fingers.move(1, knob.translated(0, -50));
    EXPECT_FLOAT_EQ(model.eqGain(1, 0), 0.75f);
    // y 2035 is 319 units above the zero point, half the travel. The knob's finger is still down,
    // so this move must reach the drag of finger 0 and leave the gain alone.
    fingers.move(0, rig.at(417, 2035));
    EXPECT_NEAR(model.upfaderLevel(0), 0.5f, 0.01f);
    // Lifting finger 1 must remove its own drag and no other; the next move of finger 0 proves
    // that the upfader is still held.
    fingers.up(1, knob.translated(0, -50));
    fingers.move(0, rig.at(417, 1716));
    EXPECT_NEAR(model.upfaderLevel(0), 1.0f, 0.01f) << "the upfader's drag goes on";
    fingers.up(0, rig.at(417, 1716));
    EXPECT_EQ(rig.mixer.dragCount(), 0);
}

TEST(TurntableMixer, TheWaveformFollowsThePlayPositionInAWindowOfTwoSpans)
{
    MixerRig rig;
    rig.showSound(10000);
    auto& w = rig.mixer.waveform();
    // The window is two spans wide and centred on the position, then pushed back inside the sound.
    // Position 500 with span 1000 gives -500 to 1500, shifted to 0 to 2000; 9800 gives 8800 to
    // 10800, shifted to 8000 to 10000. Two spans of 6000 exceed the 10000 samples, so the whole
    // sound is shown. A position of -1 means no cursor, a span of -1 no window; both show the
    // whole sound.
    const struct
    {
        int64_t position;
        int64_t span;
        int64_t first;
        int64_t last;
        bool cursor;
    } cases[] = {{500, 1000, 0, 2000, true},  {9800, 1000, 8000, 10000, true}, {5000, 1000, 4000, 6000, true},
                 {500, 6000, 0, 10000, true}, {-1, 1000, 0, 10000, false},     {700, -1, 0, 10000, true}};
    for (const auto& c : cases)
    {
        rig.model.position = c.position;
        rig.model.span = c.span;
        rig.mixer.followPlayhead();
        EXPECT_EQ(w.mViewStart, c.first) << c.position << " / " << c.span;
        EXPECT_EQ(w.mViewEnd, c.last) << c.position << " / " << c.span;
        EXPECT_EQ(w.mPlayVisible, c.cursor) << c.position << " / " << c.span;
        EXPECT_EQ(w.mPlayPosition, c.position);
    }
}

TEST(TurntableMixer, CuesBecomeMarkersAndTheLastSampleIsTheEnd)
{
    MixerRig rig;
    rig.showSound(1000);
    EXPECT_TRUE(rig.mixer.waveform().mGridLines.empty()) << "no cue points, no regions: no markers";
    // Cue 2 is set before cue 0, so the expected order can't come from the order of setting. A cue
    // at 1.0 would fall on sample 1000, one past the end, and is held at 999.
    rig.model.pad(0).setCuePoint(2, 1.0f);
    rig.model.pad(0).setCuePoint(0, 0.25f);
    rig.model.model->notifyListeners();
    EXPECT_EQ(rig.mixer.waveform().mGridLines, (std::vector<int64_t>{250, 999})) << "in cue order";
}

// The sound is named by its id and version: a new sound of the same length in the same buffer
// (an allocation the cache reused) gets new peaks.
TEST(TurntableMixer, ANewSoundInAReusedBufferOfTheSameLengthIsShownAnew)
{
    MixerRig rig;
    rig.showSound(4000);
    EXPECT_EQ(rig.mixer.pyramidBuilds(), 1);
    rig.mixer.refreshFromModel();
    EXPECT_EQ(rig.mixer.pyramidBuilds(), 1) << "the same sound builds nothing";

    // Clearing silences the samples but keeps the buffer and its length, so nothing except the
    // version tells the mixer that the sound has changed.
    rig.model.sound.clear();
    rig.model.soundVersion = 2;
    rig.mixer.refreshFromModel();
    EXPECT_EQ(rig.mixer.pyramidBuilds(), 2);
    std::vector<ovra::ui::WaveformPeakPyramid::Peak> peaks;
    rig.mixer.waveform().mPeaks.getPeaks(0, 0, 4000, 40, peaks);
    for (const auto& peak : peaks)
        EXPECT_EQ(peak.max, 0.0f) << "the new, silent sound";

    // The id counts as well, even with version and length unchanged.
    rig.model.soundId = "test:other";
    rig.mixer.refreshFromModel();
    EXPECT_EQ(rig.mixer.pyramidBuilds(), 3);
    // A length of 0 means no sound, though the buffer still holds 4000 samples: the peaks must go
    // too.
    rig.model.sampleLength = 0;
    rig.mixer.refreshFromModel();
    EXPECT_EQ(rig.mixer.shownSample().length, 0);
    EXPECT_EQ(rig.mixer.waveform().mPeaks.getNumSamples(), 0);
}

TEST(TurntableMixer, InAssignModeControlsAreLearnedAndClearedWithoutMoving)
{
    MixerRig rig;
    ovra::test::AssignRig assign;
    float value = 0.0f;
    auto descriptor = ovra::appDescriptor("ttXfader", "Crossfader", ovra::ControlKind::continuous);
    descriptor.setter = [&value](float v) { value = v; };
    descriptor.getter = [&value] { return value; };
    assign.registry.registerControl(descriptor);
    rig.mixer.setMidiAssignController(&assign.controller);
    // Six EQ knobs, the curve knob, two upfaders and the crossfader make ten. The number does not
    // depend on the registry, which holds one control here.
    EXPECT_EQ(rig.mixer.hotspots().hotspots().size(), 10u);
    UiDriver driver(rig.mixer);
    assign.controller.setAssignMode(true);
    const auto address = ovra::ControlAddress::stable("app", "ttXfader");
    // x 300 would ask for (300 - 227) / 883, about 0.08, so a fader that still followed the click
    // would show up against the 0.5 expected.
    driver.click(rig.at(300, 2884));
    EXPECT_TRUE(assign.controller.isArmed(address));
    EXPECT_FLOAT_EQ(rig.model.model->crossfaderPosition(), 0.5f) << "arming does not move the fader";
    ASSERT_TRUE(assign.sendControlChange(7));
    EXPECT_EQ(assign.controller.bindingSummary(address), "CC 7");
    auto image = ComponentSnapshot::renderAndWrite(rig.mixer, "turntable-mixer-assign");
    // In assign mode a right click takes the binding away, again without moving the fader.
    driver.rightClick(rig.at(300, 2884));
    EXPECT_EQ(assign.controller.bindingSummary(address), "unbound");
    EXPECT_FLOAT_EQ(rig.model.model->crossfaderPosition(), 0.5f);
    assign.controller.setAssignMode(false);
    rig.mixer.setMidiAssignController(nullptr);
}

TEST(TurntableMixer, TheWaveformOpensThePadSelectorAndItsAnswerPicksThePad)
{
    MixerRig rig;
    UiDriver driver(rig.mixer);
    // The window has the keyboard, as the program's has when it is clicked: a menu shown while no
    // window of the program has it closes at its next look (every 50 ms), which a slow machine can
    // take before the count below.
    rig.mixer.toFront(true);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return rig.mixer.getPeer()->isFocused(); }));
    rig.model.pad(4).resetSampleInfo("test:four");
    const int windows = juce::Desktop::getInstance().getNumComponents();
    driver.click(rig.at(700, 1100));
    EXPECT_GT(juce::Desktop::getInstance().getNumComponents(), windows) << "the pad selector is shown";
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu's answer arrives as a message, so the queue is emptied before the selection is
    // checked.
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.model.model->selectedPad(), 0) << "dismissed: nothing";

    // Menu answers count from 1, pads from 0. The answer 0 is a dismissed menu, and answers above
    // 32 name no pad; both leave the selection as it was.
    rig.mixer.choosePad(5);
    EXPECT_EQ(rig.model.model->selectedPad(), 4);
    EXPECT_EQ(rig.model.pads.getSelectedPad(), 4);
    rig.mixer.choosePad(32);
    EXPECT_EQ(rig.model.model->selectedPad(), 31);
    rig.mixer.choosePad(40);
    EXPECT_EQ(rig.model.model->selectedPad(), 31);
    rig.mixer.choosePad(0);
    EXPECT_EQ(rig.model.model->selectedPad(), 31);
}

TEST(TurntableMixer, KnobPointersCapsAndTheDefaultsOfAMixerWithoutModel)
{
    MixerRig rig;
    auto& model = *rig.model.model;
    model.setEqGain(0, 0, 0.0f);
    model.setEqGain(0, 1, 0.5f);
    model.setEqGain(0, 2, 1.0f);
    model.setUpfaderLevel(1, 0.0f);
    model.setCrossfaderPosition(1.0f);
    const auto image = ComponentSnapshot::renderAndWrite(rig.mixer, "turntable-mixer");
    const float r = 52.0f * rig.mixer.layoutScale();
    // Gives a pixel on a knob's pointer, 0.55 of the cap radius from the centre. Angles run
    // clockwise from straight up, hence sine for x and minus cosine for y: -135 degrees is lower
    // left, the place of gain 0, and 135 degrees lower right, that of gain 1.
    const auto pointerAt = [&](int knob, float degrees)
    {
        const float a = juce::degreesToRadians(degrees);
        const auto c = rig.mixer.knobCentre(knob).toFloat();
        return (c + juce::Point<float>(std::sin(a), -std::cos(a)) * (0.55f * r)).roundToInt();
    };
    const juce::Colour ink(0xff1a1a1a);
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, pointerAt(0, -135.0f)), ink, 24));
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, pointerAt(1, 0.0f)), ink, 24));
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, pointerAt(2, 135.0f)), ink, 24));
    // The opposite side of the same cap must not be ink, or the three checks above would pass on a
    // cap that is dark all over.
    EXPECT_FALSE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, pointerAt(2, -135.0f)), ink, 24));

    // Never given a view model: layout, painting and help must work without one.
    MixerComponent bare;
    bare.setSize(355, 839);
    ComponentSnapshot::renderAndWrite(bare, "turntable-mixer-without-model");
    EXPECT_TRUE(bare.helpTargetAt(bare.knobCentre(0)).id.isNotEmpty()) << "help without a model";
}
} // namespace
