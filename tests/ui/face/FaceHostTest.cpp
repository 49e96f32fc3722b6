// The drawn machine reaches the processor's own calls only through the host it is given: a
// host that passes each call on to the processor and counts it sees every one, and the
// processor's own hooks stay as they were.
#include "ui/mainview/FaceplateComponent.h"

#include "processor/IMachineFaceHost.h"
#include "processor/ProcessorTestRig.h"
#include "support/MessagePump.h"
#include "ui/UiWaits.h"
#include "ui/face/FaceRig.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// Stands between the face and a real processor. Transport and sequence calls go through to the
// processor, while the hooks are kept in the members below and not passed on, so a test can look
// at them or call them.
struct CountingFaceHost : ovra::IMachineFaceHost
{
    explicit CountingFaceHost(ovra::PluginProcessor& owner)
        : processor(owner)
    {
    }
    bool isSongModeOn() const noexcept override { return processor.isSongModeOn(); }
    void setSongModeOn(bool on) noexcept override
    {
        // Counts calls, not changes: switching to the mode already set adds one as well.
        ++songModeSwitches;
        processor.setSongModeOn(on);
    }
    void publishSequence() override { processor.publishSequence(); }
    double getProjectBpm() override { return processor.getProjectBpm(); }
    int sp1200RegionAllowanceSpSamples(int pad) override
    {
        return processor.sp1200RegionAllowanceSpSamples(pad);
    }
    void stopAllPads() override
    {
        ++padStops;
        processor.stopAllPads();
    }
    // Both functions are taken by value and moved in. Passing empty ones clears the pair, so the
    // same call installs the hooks and takes them back.
    void setFaceCallbacks(std::function<void()> toggle, std::function<bool()> query) override
    {
        recordToggle = std::move(toggle);
        recordQuery = std::move(query);
    }
    void setFaceRunStopOverride(std::function<bool()> overrides) override
    {
        runStopOverride = std::move(overrides);
    }
    // Without a hook the answer is false. The first operand keeps an empty std::function from
    // being called, which would throw.
    bool faceOverridesRunStop() override { return runStopOverride && runStopOverride(); }
    void setFaceSwingChanged(std::function<void()> changed) override { swingChanged = std::move(changed); }
    void setFaceKnobsChanged(std::function<void()> changed) override { knobsChanged = std::move(changed); }

    // Not owned: the processor must outlive this host.
    ovra::PluginProcessor& processor;
    int padStops = 0;
    int songModeSwitches = 0;
    std::function<void()> recordToggle;
    std::function<bool()> recordQuery;
    std::function<bool()> runStopOverride;
    std::function<void()> swingChanged;
    std::function<void()> knobsChanged;
};

// Copies the rig's services but puts the given host in fifteenth place, between wake and
// performance. Values are matched by position, so the list must keep the order that FaceServices
// expects.
ovra::ui::mainview::FaceServices servicesWithHost(ovra::test::FaceRig& rig, ovra::IMachineFaceHost& host)
{
    const auto from = rig.faceServices();
    return {from.engine,        from.pads,           from.sequencer,     from.song,     from.mixes,
            from.history,       from.derivedSamples, from.effects,       from.recorder, from.sampleLoader,
            from.document,      from.controls,       from.surfaceBinder, from.wake,     host,
            from.performance,   from.tempoEditable,  from.attachPanel};
}
} // namespace

TEST(FaceHost, TheFaceInstallsItsHooksOnTheHostItIsGivenAndTakesThemBack)
{
    ovra::test::FaceRig rig;
    // Declared outside the inner block so that it outlives the plate and can be checked once the
    // plate is gone.
    CountingFaceHost host(rig.processor());
    {
        ovra::ui::mainview::FaceplateComponent plate{servicesWithHost(rig, host)};
        EXPECT_TRUE(host.recordToggle && host.recordQuery) << "the record key for remote control";
        EXPECT_TRUE(host.runStopOverride) << "Enter lit turns run/stop into silence";
        EXPECT_TRUE(host.swingChanged) << "the swing page follows a remote change";
        EXPECT_TRUE(host.knobsChanged) << "the knobs follow a remote turn";
        // This asks through the installed hook, so the false comes from the face and not from a
        // missing function.
        EXPECT_FALSE(host.faceOverridesRunStop()) << "Enter is dark";
        EXPECT_FALSE(rig.processor().faceRecordToggle || rig.processor().faceRecordQuery);
        EXPECT_FALSE(rig.processor().faceRunStopOverride || rig.processor().faceSwingChanged)
            << "the processor's own hooks are not the face's business here";
    }
    // The face reaches these members only through the host's setters, so it must have handed each
    // of them an empty function by the time it is destroyed.
    EXPECT_FALSE(host.recordToggle || host.recordQuery || host.runStopOverride || host.swingChanged ||
                 host.knobsChanged)
        << "a face that goes leaves no hook behind";
}

TEST(FaceHost, TheRunStopKeysLongPressStopsEveryPadThroughTheHost)
{
    ovra::test::FaceRig rig;
    // Has to come before processBlock; 512 is also the length of the buffer below.
    rig.processor().prepareToPlay(26040.0, 512);
    CountingFaceHost host(rig.processor());
    ovra::ui::mainview::FaceplateComponent plate{servicesWithHost(rig, host)};
    // The key needs a laid-out position, because the click is aimed at its centre.
    plate.setBounds(0, 0, 1000, 760);
    ovra::test::UiDriver driver(plate);
    ASSERT_TRUE(ovra::test::waitForWindowArrival(plate));

    ovra::test::giveConstantSound(rig.processor(), 0, "sound:host");
    rig.engine().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    rig.processor().processBlock(buffer, midi);
    // Without a voice sounding first, the final count of 0 would hold even if the key had stopped
    // nothing.
    ASSERT_GT(rig.engine().countActiveVoices(), 0);

    driver.rightClick(driver.centreOf(plate.bottom().runStopKey()));
    EXPECT_EQ(host.padStops, 1) << "the long press (right-click) asks the host";
    // Two more blocks, 1024 samples, give the voices time to end before they are counted.
    for (int i = 0; i < 2; ++i)
        rig.processor().processBlock(buffer, midi);
    EXPECT_EQ(rig.engine().countActiveVoices(), 0) << "and every pad falls silent";
}
