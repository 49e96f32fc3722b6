#include "MainViewRig.h"

#include "engine/AudioEngine.h"
#include "engine/TurntableDeck.h"
#include "midi/BindingEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "ui/mainview/DocumentController.h"
#include "ui/turntable/TurntableComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using ovra::test::MainViewRig;
using ovra::test::UiDriver;
using ViewId = ovra::ui::ViewId;

constexpr double deviceRate = 44100.0;
constexpr int deviceBlock = 512;

// A mono 24-bit WAV of a sine at the given frequency.
juce::File writeSineWav(const juce::File& file, double hz, double seconds, double rate = 44100.0)
{
    const int samples = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> audio(1, samples);
    for (int i = 0; i < samples; ++i)
        audio.setSample(
            0, i, 0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 1, 24, {}, 0));
    writer->writeFromAudioSampleBuffer(audio, 0, samples);
    return file;
}

// The frequency of a signal from its rising zero crossings (interpolated), over a stretch.
double frequencyOf(const std::vector<float>& signal, double rate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double at = static_cast<double>(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) / ((last - first) / rate) : 0.0;
}

// A mono 24-bit WAV of a loop of four hits a quarter of its length apart: each a burst of a sine
// at the given frequency (raised by the step from one hit to the next), a tenth of the loop long,
// silence between.
juce::File writeHitLoopWav(const juce::File& file, double hz, double seconds, double rate = 44100.0,
                           double hzStep = 0.0)
{
    const int samples = static_cast<int>(seconds * rate);
    const int quarter = samples / 4;
    const int burst = samples / 10;
    juce::AudioBuffer<float> audio(1, samples);
    audio.clear();
    for (int hit = 0; hit < 4; ++hit)
        for (int i = 0; i < burst; ++i)
            audio.setSample(0, hit * quarter + i,
                            0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                               (hz + hit * hzStep) * i / rate)));
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 1, 24, {}, 0));
    writer->writeFromAudioSampleBuffer(audio, 0, samples);
    return file;
}

// Where the hits of a signal start: the first loud sample after a stretch of silence (at
// least a twentieth of a second of samples below the threshold), in samples.
std::vector<double> onsetsOf(const std::vector<float>& signal, double rate, float threshold = 0.02f)
{
    std::vector<double> onsets;
    const auto quietRun = static_cast<size_t>(rate / 20.0);
    size_t quiet = quietRun;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        if (std::abs(signal[i]) > threshold)
        {
            if (quiet >= quietRun)
                onsets.push_back(static_cast<double>(i));
            quiet = 0;
        }
        else
            ++quiet;
    }
    return onsets;
}

double rmsOf(const std::vector<float>& signal)
{
    double sum = 0.0;
    for (const float v : signal)
        sum += static_cast<double>(v) * v;
    return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

// The main view at its full size over a processor prepared like a device's, with the turntable.
struct TurntableOnMainView : MainViewRig
{
    TurntableOnMainView()
    {
        // Pads filled only by the tests: no stock kit arriving later.
        processor().getSettingsStore().set(ovra::ids::loadStockSamplesOnStartup, false);
        processor().prepareToPlay(deviceRate, deviceBlock);
        for (int pad = 0; pad < 32; ++pad)
            if (pads().padParameters(pad).getSampleId().isNotEmpty())
                processor().getSampleLoader().clearPadSample(pad);
        ovra::test::deliverQueuedMessages();
    }
    ~TurntableOnMainView()
    {
        if (auto* deck = view != nullptr ? view->turntable() : nullptr; deck != nullptr && deck->isVisible())
        {
            // The view is off the screen by now: the focus cannot go back to it.
            if (deck->hasKeyboardFocus(true))
                deck->giveAwayKeyboardFocus();
            deck->close();
        }
        processor().releaseResources();
    }

    ovra::PluginProcessor& processor() { return rig.processor(); }
    ovra::PadManager& pads() { return processor().getPadManager(); }
    ovra::TurntableDeck& deck() { return processor().getEngine().getTurntableDeck(); }
    ovra::ui::turntable::TurntableViewModel& model() { return *view->turntableModel(); }
    ovra::ui::turntable::TurntableComponent& turntable() { return *view->turntable(); }

    // The pad shows a sound's id from the start of its load; its loading mark goes as the load
    // ends and tells its completion.
    bool loadEnded(int pad)
    {
        auto& parameters = pads().padParameters(pad);
        return parameters.getSampleId().isNotEmpty() &&
               !static_cast<bool>(parameters.getTree().getProperty(ovra::ids::loading, false));
    }

    void loadSine(int pad, double hz, double seconds = 2.0)
    {
        const auto file =
            writeSineWav(rig.folder.path().getChildFile("sine" + juce::String(pad) + ".wav"), hz, seconds);
        ASSERT_TRUE(processor().getSampleLoader().loadSampleFile(pad, file).ok);
        ovra::test::deliverQueuedMessages();
    }

    // Renders blocks as the device would and keeps the left channel.
    std::vector<float> render(int blocks)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> audio(2, deviceBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            midi.clear();
            processor().processBlock(audio, midi);
            left.insert(left.end(), audio.getReadPointer(0), audio.getReadPointer(0) + deviceBlock);
        }
        return left;
    }

    // One host block carrying a control change on channel 1, then the binding engine's tick.
    void hostControlChange(int number, int value)
    {
        juce::AudioBuffer<float> audio(2, deviceBlock);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, number, value), 0);
        processor().processBlock(audio, midi);
        processor().getBindingEngine().timerCallback();
    }
    void hostNote(int number, bool on)
    {
        juce::AudioBuffer<float> audio(2, deviceBlock);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent(on ? juce::MidiMessage::noteOn(1, number, 1.0f) : juce::MidiMessage::noteOff(1, number),
                      0);
        processor().processBlock(audio, midi);
        processor().getBindingEngine().timerCallback();
    }
};

TEST(MachineViewTurntable, TheLauncherOpensTheTurntableAndItsCloseButtonReturnsToTheFace)
{
    TurntableOnMainView rig;
    auto& view = *rig.view;
    view.setSize(894, 671);
    view.setVisible(true);
    UiDriver driver(view);
    auto& launcher = view.launcher();
    ASSERT_TRUE(launcher.isEditorEnabled(ViewId::turntable));
    driver.click(view.getLocalPoint(&launcher, launcher.cellRect(ViewId::turntable).getCentre()));
    ASSERT_TRUE(rig.waitFor([&] { return rig.turntable().isVisible(); }));
    EXPECT_TRUE(view.isFullScreenViewShowing());
    EXPECT_FALSE(view.machineArea().isVisible());
    EXPECT_EQ(rig.turntable().getBounds(), juce::Rectangle<int>(0, 0, 894, 671));
    EXPECT_TRUE(rig.turntable().hasKeyboardFocus(true));
    EXPECT_TRUE(rig.model().isEngaged()) << "showing the turntable engages its mixer";
    EXPECT_TRUE(rig.deck().isMixerOn());
    ovra::test::ComponentSnapshot::renderAndWrite(view, "main-view-turntable");

    auto& close = rig.turntable().closeButton();
    driver.click(view.getLocalPoint(&close, close.getLocalBounds().getCentre()));
    EXPECT_FALSE(rig.turntable().isVisible());
    EXPECT_FALSE(view.isFullScreenViewShowing());
    EXPECT_TRUE(view.machineArea().isVisible());

    // The views menu opens it too; the mixer desk opening closes it.
    view.handleViewsMenuResult(ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::turntable));
    EXPECT_TRUE(rig.turntable().isVisible());
    view.openView(ovra::ui::ViewId::mixerDesk);
    EXPECT_FALSE(rig.turntable().isVisible());
    EXPECT_TRUE(view.mixerDesk()->isVisible());
}

// The deck's speed is the pad's own: the grid plays the pad transposed too.
TEST(MachineViewTurntable, APadAt45RpmPlaysItsThousandHertzAt1350FromTheGrid)
{
    TurntableOnMainView rig;
    rig.loadSine(0, 1000.0);
    rig.model().setSelectedPad(0);
    rig.model().setBaseRpm(45);
    rig.rig.addHit(rig.processor().getSequencerState().getActiveSegment(), 0, 0);
    rig.processor().publishSequence();
    rig.processor().setPlaying(true);
    auto out = rig.render(40);
    rig.processor().setPlaying(false);
    // From the first loud sample, a quarter of a second.
    const auto onset = std::find_if(out.begin(), out.end(), [](float v) { return std::abs(v) > 0.05f; });
    ASSERT_NE(onset, out.end()) << "the pad sounded";
    const auto start = onset + 2000;
    ASSERT_GT(std::distance(start, out.end()), 11025);
    const std::vector<float> stretch(start, start + 11025);
    EXPECT_NEAR(frequencyOf(stretch, deviceRate), 1350.0, 1.0);
}

// What the deck plays follows its platter: at 45 the loop comes round 1.35 times as often and
// sounds 1.35 times as high as at 33, with the pitch fader at its top 1.16 times, and a hot cue
// plays from its spot.
TEST(MachineViewTurntable, TheDeckPlaysItsLoopAtTheSpeedOfItsPlatter)
{
    TurntableOnMainView rig;
    const auto wav = writeHitLoopWav(rig.rig.folder.path().getChildFile("hits.wav"), 1000.0, 2.0);
    ASSERT_TRUE(rig.processor().getSampleLoader().loadSampleFile(0, wav).ok);
    ovra::test::deliverQueuedMessages();
    auto& model = rig.model();
    model.setSelectedPad(0);
    model.start();
    rig.render(20);
    const struct
    {
        int rpm;
        float pitch;
        double ratio;
    } cases[] = {{33, 0.0f, 1.0}, {45, 0.0f, 1.35}, {33, 16.0f, 1.16}, {33, 0.0f, 1.0}};
    for (const auto& c : cases)
    {
        model.setBaseRpm(c.rpm);
        model.setPitch(c.pitch);
        rig.render(20); // the new speed settles
        const auto out = rig.render(static_cast<int>(6.0 * deviceRate / deviceBlock));
        const auto onsets = onsetsOf(out, deviceRate);
        ASSERT_GE(onsets.size(), 8u) << c.rpm << " rpm " << c.pitch << " %";
        std::vector<double> gaps;
        for (size_t i = 1; i < onsets.size(); ++i)
            gaps.push_back((onsets[i] - onsets[i - 1]) / deviceRate);
        std::sort(gaps.begin(), gaps.end());
        const double gap = gaps[gaps.size() / 2];
        EXPECT_NEAR(gap, 0.5 / c.ratio, 0.01) << c.rpm << " rpm " << c.pitch << " %: seconds between hits";
        const auto from = out.begin() + static_cast<long>(onsets[2]) + 400;
        const std::vector<float> burst(from, from + static_cast<long>(0.1 / c.ratio * deviceRate) - 800);
        EXPECT_NEAR(frequencyOf(burst, deviceRate), 1000.0 * c.ratio, 1000.0 * c.ratio * 0.01)
            << c.rpm << " rpm " << c.pitch << " %";
    }

    // Hot cue 2 at the third hit, tapped between the first two hits: the third hit sounds at
    // once, and the loop goes on from there.
    auto& pad = rig.pads().padParameters(0);
    pad.setCuePoint(1, 0.5f);
    const auto length = static_cast<double>(model.services().boundPadSample().length);
    ASSERT_GT(length, 0.0);
    const auto fraction = [&] { return static_cast<double>(rig.deck().getPlayPosition()) / length; };
    // At most two turns of the loop, a block at a time.
    for (int block = 0; block < 200 && !(fraction() > 0.15 && fraction() < 0.2); ++block)
        rig.render(1);
    ASSERT_TRUE(fraction() > 0.15 && fraction() < 0.2) << "the record reaches the quiet after its first hit";
    model.triggerCue(1);
    const auto out = rig.render(static_cast<int>(1.2 * deviceRate / deviceBlock));
    const auto onsets = onsetsOf(out, deviceRate);
    ASSERT_FALSE(onsets.empty()) << "the cue sounds";
    EXPECT_LT(onsets.front() / deviceRate, 0.02) << "at once";
    const auto from = out.begin() + static_cast<long>(onsets.front()) + 400;
    EXPECT_NEAR(frequencyOf(std::vector<float>(from, from + 3000), deviceRate), 1000.0, 10.0);
    ASSERT_GE(onsets.size(), 3u);
    EXPECT_NEAR((onsets[1] - onsets[0]) / deviceRate, 0.5, 0.01) << "the fourth hit follows";
    model.stop();
}

// A chopped pad keeps its whole record on the deck: chopping leaves the first chop as the pad's
// play range, yet the deck plays all four hits of the loop, and every cue lit from a chop plays
// its own hit (each hit has a pitch of its own) at once.
TEST(MachineViewTurntable, AChoppedPadPlaysItsWholeLoopAndEveryChopsCueAtItsPlace)
{
    TurntableOnMainView rig;
    const auto wav = writeHitLoopWav(rig.rig.folder.path().getChildFile("hits.wav"), 500.0, 2.0,
                                     deviceRate, 500.0);
    ASSERT_TRUE(rig.processor().getSampleLoader().loadSampleFile(0, wav).ok);
    ovra::test::deliverQueuedMessages();
    auto& pad = rig.pads().padParameters(0);
    for (int chop = 0; chop < 4; ++chop)
        pad.addRegion({chop * 0.25f, (chop + 1) * 0.25f, chop, "Chop " + juce::String(chop + 1)});
    pad.setStartPoint(0.0f);
    pad.setEndPoint(0.25f);
    auto& model = rig.model();
    model.setSelectedPad(0);
    model.start();
    rig.render(20);
    const auto loop = rig.render(static_cast<int>(6.0 * deviceRate / deviceBlock));
    const auto onsets = onsetsOf(loop, deviceRate);
    ASSERT_GE(onsets.size(), 11u) << "four hits every two seconds";
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR((onsets[i] - onsets[i - 1]) / deviceRate, 0.5, 0.01) << "hit " << i;

    const auto length = static_cast<double>(model.services().boundPadSample().length);
    ASSERT_GT(length, 0.0);
    const auto fraction = [&] { return static_cast<double>(rig.deck().getPlayPosition()) / length; };
    for (int cue = 0; cue < 4; ++cue)
    {
        ASSERT_TRUE(pad.effectiveCuePosition(cue).has_value()) << "cue " << cue + 1 << " is lit";
        // Tapped in the quiet after a hit, a quarter of the loop away from the cue's own.
        const double quiet = std::fmod(cue * 0.25 + 0.4, 1.0);
        for (int block = 0; block < 400 && !(fraction() > quiet && fraction() < quiet + 0.05); ++block)
            rig.render(1);
        ASSERT_TRUE(fraction() > quiet && fraction() < quiet + 0.05) << "cue " << cue + 1;
        model.triggerCue(cue);
        const auto out = rig.render(static_cast<int>(0.3 * deviceRate / deviceBlock));
        const auto heard = onsetsOf(out, deviceRate);
        ASSERT_FALSE(heard.empty()) << "cue " << cue + 1 << " sounds";
        EXPECT_LT(heard.front() / deviceRate, 0.02) << "cue " << cue + 1 << " at once";
        const auto from = out.begin() + static_cast<long>(heard.front()) + 400;
        EXPECT_NEAR(frequencyOf(std::vector<float>(from, from + 3000), deviceRate), 500.0 * (cue + 1), 10.0)
            << "cue " << cue + 1 << " plays its own hit";
    }
    model.stop();
}

// The deck's speed is the pad's own, so a change of it is an undo step the user sees: 45 is one
// step, a drag of the pitch fader another, and closing the deck leaves the pad as it plays.
TEST(MachineViewTurntable, SpeedAndPitchChangesAreUndoStepsAndClosingTheDeckKeepsThePad)
{
    TurntableOnMainView rig;
    rig.loadSine(0, 1000.0);
    auto& view = *rig.view;
    view.setSize(894, 671);
    view.setVisible(true);
    UiDriver driver(view);
    rig.model().setSelectedPad(0);
    view.openView(ovra::ui::ViewId::turntable);
    auto& deck = rig.turntable();
    ASSERT_TRUE(deck.isVisible());
    auto& pad = rig.pads().padParameters(0);
    auto& history = rig.processor().getEditHistory();
    const auto at = [&](juce::Rectangle<int> deckArea)
    { return view.getLocalPoint(&deck, deck.deckToComponent(deckArea).getCentre()); };

    driver.click(at(deck.speedArea(45)));
    EXPECT_EQ(pad.getTurntableBaseRpm(), 45);
    EXPECT_NEAR(static_cast<double>(pad.getTree()[ovra::ids::turntableCleanPitch]), 5.1955, 1e-3);
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Deck Speed 45");

    // From the fader's middle to its top end: one step, however many moves.
    const auto fader = deck.deckToComponent(deck.pitchFaderArea());
    const auto middle = view.getLocalPoint(&deck, fader.getCentre());
    driver.press(middle);
    for (int step = 1; step <= 8; ++step)
        driver.dragTo(middle + juce::Point<int>(fader.getWidth() * step / 8, 0));
    driver.release(middle + juce::Point<int>(fader.getWidth(), 0));
    ASSERT_FLOAT_EQ(pad.getTurntablePitch(), 16.0f);
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Deck Pitch");

    // Closing the deck changes nothing on the pad.
    const auto cleanPitch = static_cast<double>(pad.getTree()[ovra::ids::turntableCleanPitch]);
    deck.close();
    EXPECT_EQ(pad.getTurntableBaseRpm(), 45);
    EXPECT_FLOAT_EQ(pad.getTurntablePitch(), 16.0f);
    EXPECT_EQ(static_cast<double>(pad.getTree()[ovra::ids::turntableCleanPitch]), cleanPitch);

    // The window's undo takes back the drag whole, then the speed.
    view.undo();
    EXPECT_FLOAT_EQ(pad.getTurntablePitch(), 0.0f);
    EXPECT_EQ(pad.getTurntableBaseRpm(), 45);
    EXPECT_TRUE(view.toast().text().startsWith("Undo: Deck Pitch")) << view.toast().text();
    view.undo();
    EXPECT_EQ(pad.getTurntableBaseRpm(), 33);
    EXPECT_NEAR(static_cast<double>(pad.getTree()[ovra::ids::turntableCleanPitch]), 0.0, 1e-9);
    EXPECT_TRUE(view.toast().text().startsWith("Undo: Deck Speed 45")) << view.toast().text();
}

TEST(MachineViewTurntable, TheCrossfaderSetsTheDeckAgainstTheMachine)
{
    TurntableOnMainView rig;
    rig.loadSine(0, 500.0, 20.0);
    rig.loadSine(1, 800.0, 20.0);
    auto& model = rig.model();
    model.setSelectedPad(0);
    model.setCrossfaderHamster(false);

    // The deck alone, first with the mixer out: the level it has at unity.
    model.start();
    rig.render(40);
    const double deckUnity = rmsOf(rig.render(20));
    ASSERT_GT(deckUnity, 0.01);
    model.setEngaged(true);
    const struct
    {
        float position;
        float curve;
        double gain;
    } deckCases[] = {{0.0f, 1.0f, 1.0}, {1.0f, 1.0f, 0.0}, {0.5f, 0.0f, std::sqrt(0.5)}, {0.5f, 1.0f, 1.0}};
    for (const auto& c : deckCases)
    {
        model.setCrossfaderPosition(c.position);
        model.setCrossfaderCurve(c.curve);
        rig.render(10);
        EXPECT_NEAR(rmsOf(rig.render(20)) / deckUnity, c.gain, 0.01) << c.position << " / " << c.curve;
    }
    model.setCrossfaderPosition(0.5f);
    model.setCrossfaderCurve(0.0f);
    rig.render(10);
    EXPECT_NEAR(20.0 * std::log10(rmsOf(rig.render(20)) / deckUnity), -3.01, 0.1);
    model.stop();
    rig.render(600); // the platter runs down (0.9 s) until it rests
    ASSERT_FALSE(rig.deck().isMoving());

    // The machine alone: a pad played on its own.
    model.setEngaged(false);
    rig.processor().getEngine().getPadCommands().triggerPad(1, 1.0f);
    rig.render(10);
    const double machineUnity = rmsOf(rig.render(20));
    ASSERT_GT(machineUnity, 0.01);
    model.setEngaged(true);
    const struct
    {
        float position;
        float curve;
        double gain;
    } machineCases[] = {{0.0f, 1.0f, 0.0}, {1.0f, 1.0f, 1.0}, {0.5f, 0.0f, std::sqrt(0.5)}};
    for (const auto& c : machineCases)
    {
        model.setCrossfaderPosition(c.position);
        model.setCrossfaderCurve(c.curve);
        rig.render(10);
        EXPECT_NEAR(rmsOf(rig.render(20)) / machineUnity, c.gain, 0.01)
            << c.position << " / " << c.curve << " engine " << rig.deck().getCrossfader() << " "
            << rig.deck().getCrossfaderCurve() << " " << rig.deck().isCrossfaderReversed() << " "
            << rig.deck().isMixerOn() << " gate " << rig.deck().getGate();
    }
}

// A crossfader pushed to the deck, or the SP upfader pulled down, cuts the machine only while
// the turntable is on screen: closed, and in the project reopened, the pads sound again.
TEST(MachineViewTurntable, AMixThatCutsTheMachineActsOnlyWhileTheTurntableIsShown)
{
    enum class Cut
    {
        crossfaderToDeck,
        spUpfaderDown
    };
    for (const auto cut : {Cut::crossfaderToDeck, Cut::spUpfaderDown})
    {
        const auto label = cut == Cut::crossfaderToDeck ? "crossfader at the deck" : "SP upfader down";
        TurntableOnMainView rig;
        rig.loadSine(1, 800.0, 30.0);
        auto& view = *rig.view;
        view.setSize(894, 671);
        view.setVisible(true);
        UiDriver driver(view);
        const auto machineLevel = [&]
        {
            rig.processor().getEngine().getPadCommands().triggerPad(1, 1.0f);
            rig.render(10);
            return rmsOf(rig.render(20));
        };
        const double unity = machineLevel();
        ASSERT_GT(unity, 0.01) << label;

        view.openView(ViewId::turntable);
        auto& deck = rig.turntable();
        ASSERT_TRUE(deck.isVisible());
        auto& mixer = deck.mixer();
        const auto inView = [&](juce::Point<int> p) { return view.getLocalPoint(&mixer, p); };
        if (cut == Cut::crossfaderToDeck)
        {
            // The deck's end of the track: the left one, unless the direction is reversed.
            const auto track = mixer.crossfaderBounds();
            const auto deckEnd = rig.deck().isCrossfaderReversed() ? track.getRight() - 1 : track.getX();
            driver.press(inView(track.getCentre()));
            driver.dragTo(inView({deckEnd, track.getCentreY()}));
            driver.release(inView({deckEnd, track.getCentreY()}));
        }
        else
        {
            const auto track = mixer.upfaderBounds(1);
            driver.press(inView(track.getCentre()));
            driver.dragTo(inView({track.getCentreX(), track.getBottom() - 1}));
            driver.release(inView({track.getCentreX(), track.getBottom() - 1}));
        }
        EXPECT_LT(machineLevel(), unity * 0.01) << label << ": in the turntable the mix cuts the machine";

        // START, STOP, then the close button.
        const auto startStop = view.getLocalPoint(&deck, deck.deckToComponent(deck.startStopArea()).getCentre());
        driver.click(startStop);
        EXPECT_TRUE(rig.model().isRunning()) << label;
        driver.click(startStop);
        EXPECT_FALSE(rig.model().isRunning()) << label;
        auto& close = deck.closeButton();
        driver.click(view.getLocalPoint(&close, close.getLocalBounds().getCentre()));
        ASSERT_FALSE(deck.isVisible()) << label;
        EXPECT_FALSE(rig.deck().isMixerOn()) << label;
        EXPECT_NEAR(machineLevel() / unity, 1.0, 0.01) << label << ": closed, the machine has its sound";

        // Saved with the cut, reopened: the machine sounds, and the turntable still shows the cut.
        view.documents().saveProjectAsName("Cut");
        ASSERT_TRUE(rig.saved());
        const auto file = rig.projects().getChildFile("Cut.ovra");
        rig.model().setCrossfaderPosition(0.5f);
        rig.model().setUpfaderLevel(1, 1.0f);
        view.documents().openFileFromShell(file.getFullPathName());
        ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isLoading() && rig.document().getFile() == file; }));
        ovra::test::deliverQueuedMessages();
        EXPECT_FALSE(rig.deck().isMixerOn()) << label;
        EXPECT_NEAR(machineLevel() / unity, 1.0, 0.01) << label << ": reopened, the machine has its sound";
        view.openView(ViewId::turntable);
        EXPECT_TRUE(rig.deck().isMixerOn()) << label;
        if (cut == Cut::crossfaderToDeck)
            EXPECT_FLOAT_EQ(rig.model().crossfaderPosition(), rig.deck().isCrossfaderReversed() ? 1.0f : 0.0f);
        else
            EXPECT_FLOAT_EQ(rig.model().upfaderLevel(1), 0.0f);
        EXPECT_LT(machineLevel(), unity * 0.01) << label << ": the turntable open again shows and plays the cut";
    }
}

// The plug-in's editor closed over the turntable takes the turntable's mix with it: the
// processor plays on without a view, and sounds.
TEST(MachineViewTurntable, AnEditorClosedOverTheTurntableLeavesTheMachineSounding)
{
    TurntableOnMainView rig;
    rig.view->openView(ViewId::turntable);
    rig.model().setCrossfaderPosition(rig.deck().isCrossfaderReversed() ? 1.0f : 0.0f);
    ASSERT_TRUE(rig.deck().isMixerOn());
    if (rig.turntable().hasKeyboardFocus(true))
        rig.turntable().giveAwayKeyboardFocus();
    rig.view.reset();
    EXPECT_FALSE(rig.deck().isMixerOn());
}

TEST(MachineViewTurntable, TheServicesClampAndRouteWhatTheModelHandsThem)
{
    TurntableOnMainView rig;
    auto& services = rig.model().services();
    services.setUpfader(5, 0.3f);
    EXPECT_FLOAT_EQ(rig.deck().getUpfader(1), 0.3f) << "any other channel is the second";
    services.setEq(2, 0, 0.9f);
    services.setEq(0, 3, 0.9f);
    EXPECT_FLOAT_EQ(rig.deck().getEq(0, 0), 0.5f);
    services.setEq(1, 2, 7.0f);
    EXPECT_FLOAT_EQ(rig.deck().getEq(1, 2), 1.0f);
    services.setCrossfader(-0.2f);
    EXPECT_FLOAT_EQ(rig.deck().getCrossfader(), 0.0f);
    services.setCrossfader(1.7f);
    EXPECT_FLOAT_EQ(rig.deck().getCrossfader(), 1.0f);

    // A deck switched off still turns: it spins until the platter stops.
    rig.loadSine(2, 440.0);
    rig.model().setSelectedPad(2);
    rig.model().start();
    rig.render(20);
    EXPECT_TRUE(services.isSpinning());
    rig.model().stop();
    rig.render(1);
    EXPECT_TRUE(services.isSpinning()) << "coasting";
    rig.render(600); // 7 s: the platter runs down with its 0.9 s time constant
    EXPECT_FALSE(services.isSpinning());

    // The bound sample of a pad without one, and of one with one.
    rig.model().setSelectedPad(9);
    EXPECT_EQ(services.boundPadSample().buffer, nullptr);
    EXPECT_EQ(services.boundPadSample().sampleRate, 44100.0);
    rig.model().setSelectedPad(2);
    const auto bound = services.boundPadSample();
    ASSERT_NE(bound.buffer, nullptr);
    EXPECT_EQ(bound.length, bound.buffer->getNumSamples());
    EXPECT_EQ(bound.sampleId, rig.pads().padParameters(2).getSampleId());
}

// After a read the deck plays the pad the turntable shows, and the stored mixer reaches the
// engine at once.
TEST(MachineViewTurntable, AReopenedProjectKeepsItsMixerAndTheDeckPlaysThePadItShows)
{
    TurntableOnMainView rig;
    auto& view = *rig.view;
    auto& model = rig.model();
    view.documents().saveProjectAsName("Defaults");
    ASSERT_TRUE(rig.saved());
    const auto defaults = rig.projects().getChildFile("Defaults.ovra");
    ASSERT_TRUE(defaults.existsAsFile());

    model.setSelectedPad(5);
    model.setCrossfaderPosition(0.8f);
    model.setEqGain(1, 0, 0.25f);
    view.documents().saveProjectAsName("Mixed");
    ASSERT_TRUE(rig.saved());
    const auto mixed = rig.projects().getChildFile("Mixed.ovra");

    // Opened as the shell opens a file (no question about the unsaved changes).
    model.setSelectedPad(2);
    model.setCrossfaderPosition(0.1f);
    view.documents().openFileFromShell(mixed.getFullPathName());
    ASSERT_TRUE(rig.waitFor([&] { return !rig.document().isLoading() && model.crossfaderPosition() > 0.7f; }));
    ovra::test::deliverQueuedMessages();
    EXPECT_FLOAT_EQ(rig.deck().getCrossfader(), 0.8f) << "the stored crossfader reached the engine";
    EXPECT_FLOAT_EQ(rig.deck().getEq(1, 0), 0.25f);
    EXPECT_FLOAT_EQ(model.crossfaderPosition(), 0.8f) << "the model reads the new project";
    EXPECT_EQ(rig.deck().getDeckPad(), model.selectedPad()) << "the deck plays the pad it shows";

    view.documents().openFileFromShell(defaults.getFullPathName());
    ASSERT_TRUE(
        rig.waitFor([&] { return !rig.document().isLoading() && rig.document().getFile() == defaults; }));
    ovra::test::deliverQueuedMessages();
    EXPECT_FLOAT_EQ(model.crossfaderPosition(), 0.5f);
    EXPECT_FLOAT_EQ(model.crossfaderCurve(), 1.0f);
    EXPECT_FLOAT_EQ(model.upfaderLevel(1), 1.0f);
    EXPECT_FLOAT_EQ(model.eqGain(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(rig.deck().getCrossfader(), 0.5f);
    EXPECT_EQ(rig.deck().getDeckPad(), model.selectedPad());
}

TEST(MachineViewTurntable, ACrossfaderLearnedFromTheCueStripsButtonMovesProjectAndEngine)
{
    TurntableOnMainView rig;
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    view.openView(ovra::ui::ViewId::turntable);
    auto& deck = rig.turntable();
    auto& strip = deck.cueStrip();
    auto& controller = rig.processor().getMidiAssignController();
    controller.setCloseDelayMs(5);
    driver.click(view.getLocalPoint(&strip, strip.learnButtonBounds().getCentre()));
    ASSERT_TRUE(controller.isAssignMode());
    auto& mixer = deck.mixer();
    const auto xfader = ovra::ControlAddress::stable("app", "ttXfader");
    driver.click(view.getLocalPoint(&mixer, mixer.crossfaderBounds().getCentre()));
    ASSERT_TRUE(controller.isArmed(xfader));
    rig.hostControlChange(7, 100);
    EXPECT_EQ(controller.bindingSummary(xfader), "CC 7");
    driver.click(view.getLocalPoint(&strip, strip.learnButtonBounds().getCentre()));
    EXPECT_FALSE(controller.isAssignMode());

    rig.hostControlChange(7, 127);
    EXPECT_FLOAT_EQ(rig.model().crossfaderPosition(), 1.0f);
    EXPECT_EQ(static_cast<double>(rig.processor().getProjectState().getChildWithName(
                  ovra::ids::turntable)[ovra::ids::crossfaderPosition]),
              1.0);
    EXPECT_FLOAT_EQ(rig.deck().getCrossfader(), 1.0f);

    deck.close();
    rig.hostControlChange(7, 0);
    EXPECT_FLOAT_EQ(rig.model().crossfaderPosition(), 1.0f) << "closed: the control does nothing";
    view.openView(ovra::ui::ViewId::turntable);
    rig.hostControlChange(7, 0);
    EXPECT_FLOAT_EQ(rig.model().crossfaderPosition(), 0.0f) << "open again: it drives it again";
}

TEST(MachineViewTurntable, AJogStepTurnsTheRecordAnd128thAndATouchNoteHoldsIt)
{
    TurntableOnMainView rig;
    rig.loadSine(0, 440.0);
    rig.model().setSelectedPad(0);
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    view.openView(ovra::ui::ViewId::turntable);
    auto& deck = rig.turntable();
    double clock = 1000.0;
    deck.clock = [&clock] { return clock; };
    auto& controller = rig.processor().getMidiAssignController();
    controller.setCloseDelayMs(5);
    controller.setAssignMode(true);
    ASSERT_TRUE(controller.targetClicked(ovra::ControlAddress::stable("app", "ttPlatter")));
    rig.hostControlChange(10, 1);
    ASSERT_EQ(controller.bindingSummary(ovra::ControlAddress::stable("app", "ttPlatter")), "CC 10");
    ASSERT_TRUE(controller.targetClicked(ovra::ControlAddress::stable("app", "ttPlatterTouch")));
    rig.hostNote(48, true);
    rig.hostNote(48, false);
    controller.setAssignMode(false);
    deck.tick();
    clock += 200.0;
    deck.tick();
    EXPECT_FALSE(deck.isJogActive());

    rig.hostControlChange(10, 1);
    EXPECT_TRUE(deck.isJogActive());
    rig.render(1);
    EXPECT_TRUE(rig.deck().isScratching());
    clock += 16.0;
    deck.tick();
    rig.render(1);
    EXPECT_NEAR(rig.deck().getPlatterSpeed(), (1.0 / 128.0) / 0.016 / 0.5555556, 0.01)
        << "an 128th of a turn";
    clock += 64.0;
    deck.tick();
    EXPECT_TRUE(deck.isJogActive());
    clock += 17.0;
    deck.tick();
    EXPECT_FALSE(deck.isJogActive()) << "81 ms after the step";
    rig.render(1);
    EXPECT_FALSE(rig.deck().isScratching());

    rig.hostNote(48, true);
    EXPECT_TRUE(deck.isTouchHeld());
    clock += 500.0;
    deck.tick();
    rig.render(1);
    EXPECT_TRUE(rig.deck().isScratching()) << "the touch note holds the platter";
    rig.hostNote(48, false);
    EXPECT_FALSE(deck.isJogActive());
    rig.render(1);
    EXPECT_FALSE(rig.deck().isScratching());
}

TEST(MachineViewTurntable, AWavDroppedOnTheDeckLoadsOntoItsPadOnlyWhileThePadIsEmpty)
{
    TurntableOnMainView rig;
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    rig.model().setSelectedPad(3);
    view.openView(ovra::ui::ViewId::turntable);
    const auto wav = writeSineWav(rig.rig.folder.path().getChildFile("drop.wav"), 300.0, 0.5);
    const auto other = writeSineWav(rig.rig.folder.path().getChildFile("other.wav"), 600.0, 0.5);
    auto& deck = rig.turntable();
    const auto onDeck = view.getLocalPoint(&deck, deck.deckToComponent(deck.platterArea()).getCentre());
    juce::ComponentPeer::DragInfo drop;
    drop.files = {rig.rig.folder.path().getChildFile("notes.txt").getFullPathName(), wav.getFullPathName()};
    drop.position = onDeck;
    auto& peer = driver.peer();
    EXPECT_TRUE(peer.handleDragMove(drop));
    EXPECT_TRUE(peer.handleDragDrop(drop));
    auto& pad = rig.pads().padParameters(3);
    ASSERT_TRUE(rig.waitFor([&] { return rig.loadEnded(3); }));
    const auto loaded = pad.getSampleId();

    // A load would show its sound's id on the pad at once.
    drop.files = {other.getFullPathName()};
    peer.handleDragMove(drop);
    peer.handleDragDrop(drop);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(pad.getSampleId(), loaded) << "the pad holds a sample: the drop is refused";
    EXPECT_TRUE(rig.loadEnded(3)) << "no load runs";
}

// A load that ends after the main view (and its turntable model) went tells no one.
TEST(MachineViewTurntable, ALoadThatEndsAfterTheViewWentIsDropped)
{
    TurntableOnMainView rig;
    rig.model().setSelectedPad(4);
    const auto wav = writeSineWav(rig.rig.folder.path().getChildFile("late.wav"), 300.0, 4.0);
    rig.view->loadFilesOntoDeckPad({wav.getFullPathName()});
    rig.view.reset();
    // The load's end is told to its completion in the same turn of the loop.
    ASSERT_TRUE(rig.waitFor([&] { return rig.loadEnded(4); }));
    SUCCEED() << "the completion found the model gone";
}

// The record turns with the engine's deck: the view spinning at 60 ticks a second while the deck
// plays as a device would. The test is both the device and the message loop, on the view's own
// clock: before each tick of the view's timer it renders the audio up to it, and each tick comes
// late by what a busy loop takes, which the timer makes up for.
TEST(MachineViewTurntable, ASpinningDeckIsPaintedAtTheTickRateAndTurnsAtThirtyThreeAndAThird)
{
    TurntableOnMainView rig;
    rig.loadSine(0, 440.0, 20.0);
    rig.model().setSelectedPad(0);
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    view.openView(ovra::ui::ViewId::turntable);
    auto& deck = rig.turntable();
    constexpr double startMs = 1000.0;
    double clock = startMs;
    deck.clock = [&clock] { return clock; };
    const double blockMs = 1000.0 * deviceBlock / deviceRate;
    double renderedMs = 0.0;
    const auto nextTick = [&](double lateMs)
    {
        clock += deck.timerPeriodMs() + lateMs;
        for (; renderedMs < clock - startMs; renderedMs += blockMs)
            rig.render(1);
        deck.onTimer();
    };
    rig.model().start();
    ASSERT_TRUE(deck.isTicking());
    while (clock - startMs < 600.0)
        nextTick(0.0);
    for (const double lateMs : {0.0, 4.0, 8.0})
    {
        const int ticks = deck.tickCount();
        double turned = 0.0;
        float last = deck.platterAngle();
        const double from = clock;
        while (clock - from < 3000.0)
        {
            nextTick(lateMs);
            const float angle = deck.platterAngle();
            double d = angle - last;
            if (d < -juce::MathConstants<double>::pi)
                d += 2.0 * juce::MathConstants<double>::pi;
            turned += d;
            last = angle;
        }
        const double seconds = (clock - from) / 1000.0;
        EXPECT_GE((deck.tickCount() - ticks) / seconds, 55.0)
            << "ticks a second, each " << lateMs << " ms late";
        EXPECT_NEAR(turned / (2.0 * juce::MathConstants<double>::pi) / seconds, 0.5555556, 0.03)
            << "turns a second, ticks " << lateMs << " ms late";
    }
    rig.model().stop();
}
} // namespace
