// The sampling pages with the live sampler's side played by the test: the meter, the record
// page's keys, a take committed by the meter tick when its length is reached, the level,
// threshold and length pages, and file sampling results.
#include "ui/frontpanel/MenusRig.h"

#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <cmath>

using namespace ovra::test;
using ovra::frontpanel::SamplingPage;
using ovra::frontpanel::SamplingSource;

namespace
{
// The audio side of live sampling as the test plays it.
struct ScriptedSampler
{
    // Attaches the script to the panel and fills in its answers. The callbacks hold this object's
    // address, so it must stay where it was built and not be copied or moved. A test plays the
    // hardware by changing the fields between clicks and waits.
    explicit ScriptedSampler(ovra::ui::MasterControlComponent& panel)
    {
        panel.services.sampling.attach(&services);
        services.script.openSamplingInput = [this]
        {
            // Result 0 opens the input. Others are handed back for the panel to explain, 1 as
            // "Standalone only" and 2 as "No input device", and leave inputOpen as it was.
            if (inputResult == 0)
                inputOpen = true;
            return inputResult;
        };
        services.script.isSamplingInputActive = [this] { return inputOpen; };
        services.script.stopLiveSampling = [this]
        {
            inputOpen = false;
            ++stops;
        };
        services.script.getInputLevel = [this] { return level; };
        services.script.isLiveRecording = [this] { return recording; };
        services.script.hasLiveTake = [this] { return take; };
        // Starting does not produce a take. A test that wants a recording to end by itself clears
        // recording and sets take.
        services.script.startLiveRecording = [this] { recording = true; };
        services.script.commitLiveTake = [this]
        {
            // Both flags are cleared, so a later meter tick finds no take and cannot commit the
            // same one twice.
            recording = false;
            take = false;
            // Target pad 0 is noted as "A1". The letter is fixed, so the names fit pads 0 to 7.
            committed.add("A" + juce::String(targetPad + 1));
            return true;
        };
        services.script.setSamplingTargetPad = [this](int pad) { targetPad = pad; };
        services.script.setSamplingArmed = [this](bool on) { armed = on; };
        services.script.isSamplingArmed = [this] { return armed; };
        services.script.setInputGain = [this](float gain) { gains.push_back(gain); };
        services.script.setMaxSampleLength = [this](float seconds) { lengths.push_back(seconds); };
        // Thirteen characters, longer than the record page has room for: after "<Input: " and
        // before ">" a row of 20 leaves 11, hence "Scripted In".
        services.script.getInputDeviceName = [] { return juce::String("Scripted In 1"); };
        services.script.prepareFileSampling = [] { return true; };
        services.script.startFileSampling =
            [this](const juce::File&, double speed, std::function<void(bool, juce::String)> done)
        {
            speeds.push_back(speed);
            // Kept rather than called, so the run stays in its loading state until the test
            // decides when and how it finishes.
            pendingDone = std::move(done);
        };
    }

    // What the panel calls, as this script answers it.
    ovra::test::SamplingScript services;
    int inputResult = 0;
    bool inputOpen = true;
    int stops = 0;
    float level = 0.0f;
    bool recording = false;
    bool take = false;
    bool armed = false;
    // -1 until the panel names a pad.
    int targetPad = -1;
    juce::StringArray committed;
    // Linear factors, not decibels: +20 dB arrives as 10 and 0 dB as 1.
    std::vector<float> gains;
    std::vector<float> lengths;
    std::vector<double> speeds;
    std::function<void(bool, juce::String)> pendingDone;
};

// Counts the full-block characters (0x2588) in a row, from 0 for a dark meter to 20 for a full
// one.
int litCells(const MenusRig& r, int row)
{
    int lit = 0;
    for (int column = 0; column < 20; ++column)
        if (r.rig.panel.lcd().cellAt(column, row) == 0x2588)
            ++lit;
    return lit;
}
} // namespace

// Enters by the menu button and ends the take with the Enter key. The script's take flag stays
// false throughout, so the commit comes from the key press and not from a tick that finds a
// finished take.
TEST(SamplingPagesModel, MeterRecordAndTheTakeOnThePad)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    ScriptedSampler sampler(r.rig.panel);
    // 10 to the power -1.5 is about 0.0316. The three levels tried here fit a scale of 3 dB a cell
    // starting at -60 dB: -30 dB lights 10 cells, 0 dB lights 20, and 0.001, which is -60 dB,
    // lights none.
    sampler.level = std::pow(10.0f, -30.0f / 20.0f); // a -30 dBFS sine's peak

    r.clickMenuButton(3);
    r.clickDigit(1);
    EXPECT_EQ(r.rig.performance.getMode(), 10);
    EXPECT_EQ(r.row(0).trim(), "Select Pad");
    EXPECT_EQ(r.row(1).trim(), "A1");
    EXPECT_EQ(r.row(3).trim(), "Confirm? (yes/no)");
    r.clickDigit(9);
    EXPECT_EQ(r.rig.panel.pages().sampling.page(), SamplingPage::record);
    EXPECT_EQ(r.row(0), "A1   Monitor: OFF(8)");
    EXPECT_EQ(r.row(2).trim(), "[Enter = Record]");
    EXPECT_EQ(r.row(3).trim(), "<Input: Scripted In>");
    // The meter's tick shows each level.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return litCells(r, 1) == 10; }, ovra::test::uiWaitLimitMs));
    // Changing the field draws nothing by itself; the row follows at the next meter tick, so each
    // level is waited for.
    sampler.level = 1.0f;
    EXPECT_TRUE(ovra::test::waitUntil([&] { return litCells(r, 1) == 20; }, ovra::test::uiWaitLimitMs));
    sampler.level = 0.001f;
    EXPECT_TRUE(ovra::test::waitUntil([&] { return litCells(r, 1) == 0; }, ovra::test::uiWaitLimitMs));

    r.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber);
    EXPECT_TRUE(sampler.recording);
    EXPECT_EQ(r.row(2).trim(), "[ Enter = Stop ]");
    // The second Enter stops and commits in one go, and the panel leaves sampling mode without a
    // further key.
    r.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber);
    EXPECT_EQ(sampler.committed, juce::StringArray("A1"));
    EXPECT_TRUE(r.showsRow("Sample is good"));
    EXPECT_EQ(r.rig.performance.getMode(), 0);
    EXPECT_EQ(sampler.stops, 1) << "leaving sampling mode closes the input";
}

TEST(SamplingPagesModel, ARecordingThatEndsByItselfIsCommittedByTheMeterTick)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    ScriptedSampler sampler(r.rig.panel);
    r.rig.panel.openSamplingPage(SamplingPage::selectPad, true, SamplingSource::input);
    r.clickDigit(9);
    // On the record page 9 starts the recording, as Enter does.
    r.clickDigit(9); // record
    ASSERT_TRUE(sampler.recording);
    // Meter ticks while it records commit nothing.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(33, 2));
    EXPECT_EQ(sampler.committed.size(), 0);
    // Timers run on the message loop, which the test enters again only in the wait below, so no
    // tick sees one flag changed without the other.
    sampler.recording = false; // the length was reached
    sampler.take = true;
    EXPECT_TRUE(ovra::test::waitUntil([&] { return sampler.committed.size() == 1; }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(sampler.committed.size(), 1);
    EXPECT_EQ(r.rig.performance.getMode(), 0);
}

TEST(SamplingPagesModel, LevelThresholdAndLengthPages)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    ScriptedSampler sampler(r.rig.panel);
    r.rig.panel.openSamplingPage(SamplingPage::selectPad, true, SamplingSource::input);
    r.clickDigit(9);
    r.clickDigit(3); // the level page
    EXPECT_EQ(r.row(0).trim(), "Input Gain +00db");
    for (int i = 0; i < 6; ++i)
        r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_EQ(r.row(0).trim(), "Input Gain +20db");
    EXPECT_EQ(r.row(3).trim(), "< Confirm? (y/n) >");
    // 20 dB is 10 to the power 20/20, a factor of 10, already sent to the sampler while the page
    // is still open.
    EXPECT_NEAR(sampler.gains.back(), 10.0f, 1e-4f);
    r.clickDigit(9);
    EXPECT_EQ(r.rig.panel.pages().sampling.page(), SamplingPage::inputLevel)
        << "9 does nothing on the level page";
    r.clickDigit(3);
    EXPECT_EQ(r.rig.panel.pages().sampling.page(), SamplingPage::inputLevel) << "its own item";
    // The tempo key leaves the page and sends the old gain again; without that the sampler would
    // keep the factor of 10.
    r.clickKey(ovra::ui::MasterControlComponent::tempoKeyNumber);
    EXPECT_EQ(r.rig.panel.pages().sampling.page(), SamplingPage::record);
    EXPECT_NEAR(sampler.gains.back(), 1.0f, 1e-6f) << "reverted";

    r.clickDigit(4);
    EXPECT_EQ(r.row(0).trim(), "Set Threshold");
    // Only the end is trimmed, because the leading spaces are the marker's position: column 0 at
    // first, then column 19 with the fader at 127.
    EXPECT_EQ(r.row(1).trimEnd(), "| Use Fader #1");
    r.rig.panel.samplingThresholdFaderMoved(127);
    EXPECT_EQ(r.row(1).trimEnd(), juce::String::repeatedString(" ", 19) + "|");
    EXPECT_EQ(r.row(3).trim(), "Confirm? (yes/no)");
    r.clickDigit(9);
    EXPECT_EQ(r.rig.panel.pages().sampling.page(), SamplingPage::record);

    r.clickDigit(5);
    EXPECT_EQ(r.row(1).trim(), "Length: Free");
    struct LengthCase
    {
        int fader;
        const char* text;
        float seconds;
    };
    // Both ends of the fader's travel above zero: 1 gives the shortest length and 127 the longest.
    for (const auto& c : {LengthCase{1, "Length: 0.1sec", 0.1f}, LengthCase{127, "Length: 60.0sec", 60.0f}})
    {
        r.rig.panel.samplingLengthFaderMoved(c.fader);
        EXPECT_EQ(r.row(1).trim(), c.text);
        EXPECT_NEAR(sampler.lengths.back(), c.seconds, 1e-4f);
    }
    // The scale is not linear: halfway gives 2.4 seconds, not about 30. That is close to the
    // geometric mean of 0.1 and 60, about 2.45. Zero is a case of its own and gives 0, while the
    // smallest step above it already gives 0.1.
    EXPECT_FLOAT_EQ(ovra::frontpanel::maxLengthSeconds(0.5f), 2.4f);
    EXPECT_FLOAT_EQ(ovra::frontpanel::maxLengthSeconds(0.001f), 0.1f);
    EXPECT_FLOAT_EQ(ovra::frontpanel::maxLengthSeconds(0.0f), 0.0f);
}

TEST(SamplingPagesModel, InputRefusalsAndFileSamplingResults)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    ScriptedSampler sampler(r.rig.panel);
    sampler.inputResult = 1;
    r.clickMenuButton(3);
    r.clickDigit(1);
    EXPECT_EQ(r.row(1).trim(), "Standalone only");
    EXPECT_EQ(r.rig.performance.getMode(), 0);
    // Takes effect at the next attempt to open the input. The wait comes first so that the row
    // read afterwards cannot be the earlier refusal.
    sampler.inputResult = 2;
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !r.rig.panel.isTransientShowing(); }, ovra::test::uiWaitLimitMs))
        << "the refusal's line goes";
    r.clickDigit(1); // the sample menu stays open
    EXPECT_EQ(r.row(1).trim(), "No input device");

    // A file chosen for sampling: the speed page, a run, and a failed run with its error.
    TempFolder folder;
    const auto file = folder.file("loop.wav");
    // The content does not matter, since the scripted run never opens the file.
    ASSERT_TRUE(file.replaceWithText("not audio"));
    r.rig.panel.openSamplingPage(SamplingPage::selectPad, true, SamplingSource::file);
    r.rig.panel.fileChosenForSampling(file);
    EXPECT_EQ(r.row(0).trim(), "Set Speed");
    EXPECT_EQ(r.row(1).trim(), "< 33rpm >");
    for (int i = 0; i < 5; ++i)
        r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_EQ(r.row(1).trim(), "< 78rpm >");
    r.clickDigit(9);
    ASSERT_EQ(sampler.speeds.size(), 1u);
    // 78 divided by 33 1/3 is 2.34, so the speed is a ratio to the page's first setting.
    EXPECT_DOUBLE_EQ(sampler.speeds[0], 2.34);
    EXPECT_EQ(r.row(3).trim(), "Loading...");
    r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_EQ(r.row(1).trim(), "< 78rpm >") << "the speed stays while loading";
    // Moved out before it is called, so the field is free should the panel start another run from
    // inside the callback.
    auto done = std::move(sampler.pendingDone);
    done(false, {});
    EXPECT_EQ(r.row(1).trim(), "Decode failed");
    EXPECT_EQ(r.rig.panel.pages().sampling.page(), SamplingPage::selectPad);

    // A late result of an earlier run is dropped.
    r.rig.panel.fileChosenForSampling(file);
    r.clickDigit(9);
    auto stale = std::move(sampler.pendingDone);
    r.rig.panel.openSamplingPage(SamplingPage::selectPad, true, SamplingSource::file); // a fresh run
    // Reports success on purpose: a failure leads to the pad page anyway, as seen above, and would
    // not show whether the late result was dropped.
    stale(true, {});
    EXPECT_EQ(r.rig.panel.pages().sampling.page(), SamplingPage::selectPad);
}
