// What the waveform editor's canvas gestures write to a pad, commit and take back, without a
// window: one pixel of the canvas is one sample of a 1,000-sample sound.
#include "ui/waveform/WaveformCanvasGestures.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/PadPointCommands.h"
#include "ui/waveform/ShownSound.h"
#include "ui/waveform/WaveformSampleReplacement.h"
#include "ui/waveform/WaveformToolModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ovra::test
{
namespace
{
using ui::waveform::WaveformCanvasGestures;

// The audio buffer, the shown length, the canvas width and the view all take this one value.
// sampleAt below relies on that: it turns an x into a sample by rounding alone, without scaling.
constexpr int64_t gestureSoundLength = 1000;

// What a pad holds of the gestures' edits: its play range, loop point and chops.
struct GesturePadState
{
    // The start, end and loop are kept as the pad's mirror holds them, as fractions of the sound
    // and not as samples.
    float start = 0.0f;
    float end = 0.0f;
    float loop = 0.0f;
    std::vector<std::pair<float, float>> chops;

    // Copies the values out of the pad, so a state taken before a gesture stays as it was while
    // the gesture writes to the same pad.
    static GesturePadState of(const PadParameters& pad)
    {
        GesturePadState state{pad.mirror().getFloat(PadMirrorField::startPoint),
                              pad.mirror().getFloat(PadMirrorField::endPoint),
                              pad.mirror().getFloat(PadMirrorField::loopPoint),
                              {}};
        for (const auto& region : pad.getRegions())
            state.chops.emplace_back(region.start, region.end);
        return state;
    }
    // Compares floats exactly and chops in order, so an undo has to bring back the very same
    // values, not close ones. Labels and colours of chops are not part of the comparison.
    bool operator==(const GesturePadState&) const = default;
};

// Plays the editor's part for the gestures over a real PadManager. Member order matters: the tree
// comes before the manager built on it, and the gestures come last so that they are destroyed
// before the host state they work with. The steps also go before the pads they edit.
struct GestureRig : WaveformCanvasGestures::Host
{
    juce::ValueTree root{ids::projectState};
    PadManager padManager{root};
    juce::AudioBuffer<float> audio{1, static_cast<int>(gestureSoundLength)};
    ui::waveform::ShownSound sound;
    ui::waveform::WaveformToolModes modes;
    ui::waveform::WaveformEditModel edit;
    int selectedRegion = -1;
    // What confirmationOpen answers; a test sets it before the first press.
    bool confirming = false;
    // Owns the committed actions, so a test can undo and perform them after the gesture has ended.
    // The entry at the same index in stepNames is the step's name.
    std::vector<std::unique_ptr<juce::UndoableAction>> steps;
    std::vector<juce::String> stepNames;
    std::unique_ptr<WaveformCanvasGestures> gestures;

    GestureRig()
    {
        // A new AudioBuffer has undefined contents until it is cleared.
        audio.clear();
        sound.buffer = &audio;
        sound.length = gestureSoundLength;
        sound.rate = 44100.0;
        padManager.setSelectedPad(0);
        gestures = std::make_unique<WaveformCanvasGestures>(*this, edit, sound, modes, selectedRegion);
    }

    // The same pad that the constructor selects and selectedPad reports, so what the tests read is
    // what the gestures edit.
    PadParameters& pad() { return padManager.padParameters(0); }

    // WaveformCanvasGestures::Host
    IPadManager* pads() override { return &padManager; }
    int selectedPad() override { return 0; }
    bool confirmationOpen() override { return confirming; }
    bool selectedBankInMultiMode() override { return false; }
    // Rounds to the nearest sample, with halves away from zero (99.5 gives 100), and does not
    // clamp to the sound.
    int64_t sampleAt(double x) override { return static_cast<int64_t>(std::lround(x)); }
    // Built afresh from the pad on each call, so a gesture that asks again in mid-drag sees the
    // range and chops as they are by then.
    ui::waveform::WaveformEditModel::Canvas canvas(int, const PadParameters& target, bool onInstance) override
    {
        ui::waveform::WaveformEditModel::Canvas canvas;
        canvas.view = {gestureSoundLength, 0, gestureSoundLength};
        canvas.widthPx = static_cast<int>(gestureSoundLength);
        const auto& mirror = target.mirror();
        // The pad stores fractions while the canvas works in samples, so the play range here and
        // the chops below are converted with the same sound length.
        canvas.start = ui::waveform::positionOfFraction(mirror.getFloat(PadMirrorField::startPoint), gestureSoundLength);
        canvas.end = ui::waveform::positionOfFraction(mirror.getFloat(PadMirrorField::endPoint), gestureSoundLength);
        canvas.moveMode = modes.move();
        canvas.onInstance = onInstance;
        canvas.selectedRegion = selectedRegion;
        for (const auto& region : target.getRegions())
            canvas.regions.push_back({ui::waveform::positionOfFraction(region.start, gestureSoundLength),
                                      ui::waveform::positionOfFraction(region.end, gestureSoundLength)});
        return canvas;
    }
    // No audio is offered for snapping, neither for the loop here nor for the chops in the next
    // method.
    const juce::AudioBuffer<float>* loopSnapAudio() override { return nullptr; }
    const juce::AudioBuffer<float>* chopSnapAudio(const PadParameters&) override { return nullptr; }
    // Passes the range on to the editor's own writer, so a drag changes the real pad that
    // GesturePadState reads.
    void writePlayRange(PadParameters& pad, int64_t start, int64_t end) override
    {
        ui::waveform::WaveformSampleReplacement::writePlayRange(pad, start, end, gestureSoundLength, 0);
    }
    ui::waveform::EndSetting wholeRangeEnd(int) override { return ui::waveform::EndSetting{}; }
    PadPointTarget targetOf(int pad) override { return PadPointTarget{pad, 0, 0, 0}; }
    // Answers that no chop has the play range. The view callbacks that follow do nothing, as these
    // tests look only at the pad, the edit model and the steps.
    int regionMatchingPlayRange() override { return -1; }
    void takeSelectedRegionsRange() override {}
    void show(unsigned) override {}
    void showSelection(int64_t, int64_t) override {}
    void placeCursor(int64_t) override {}
    // Takes ownership of the raw pointer. The action is performed first, so the pad is in the
    // step's finished state when the test reads it and the later undo starts from a performed
    // action.
    void commit(juce::UndoableAction* action, const juce::String& name) override
    {
        action->perform();
        steps.emplace_back(action);
        stepNames.push_back(name);
    }
};

// The calls a table row can make. Cancels, abandon and loopHandle take no position, so their rows
// give 0 as a filler.
enum class Act
{
    press,
    drag,
    release,
    cancel,
    secondaryPress,
    secondaryDrag,
    secondaryRelease,
    secondaryCancel,
    abandon,
    loopHandle,
};
} // namespace

TEST(WaveformCanvasGestures, EachFinishedGestureIsOneNamedStepAndACancelledOneLeavesThePadAsItWas)
{
    const struct
    {
        const char* what;
        bool setLoopMode;
        // Fraction of the sound at which a loop is set before the gesture; 0 leaves the pad
        // without one.
        float loopBefore;
        std::vector<std::pair<Act, double>> acts;
        const char* step; // empty: none
        int chopsAfter;
    } cases[] = {
        {"a drag draws a new play range",
         false,
         0.0f,
         {{Act::press, 100}, {Act::drag, 200}, {Act::drag, 300}, {Act::release, 300}},
         "Set Region",
         0},
        {"a cancelled drag takes the range back",
         false,
         0.0f,
         {{Act::press, 100}, {Act::drag, 300}, {Act::cancel, 0}},
         "",
         0},
        {"an abandoned drag takes the range back",
         false,
         0.0f,
         {{Act::press, 100}, {Act::drag, 300}, {Act::abandon, 0}},
         "",
         0},
        {"a secondary drag draws a chop",
         false,
         0.0f,
         {{Act::secondaryPress, 200},
          {Act::secondaryDrag, 300},
          {Act::secondaryDrag, 400},
          {Act::secondaryRelease, 400}},
         "Add Region",
         1},
        {"a cancelled chop leaves none",
         false,
         0.0f,
         {{Act::secondaryPress, 200}, {Act::secondaryDrag, 400}, {Act::secondaryCancel, 0}},
         "",
         0},
        {"an abandoned chop leaves none",
         false,
         0.0f,
         {{Act::secondaryPress, 200}, {Act::secondaryDrag, 400}, {Act::abandon, 0}},
         "",
         0},
        {"in set loop mode a drag places the loop",
         true,
         0.0f,
         {{Act::press, 500}, {Act::drag, 550}, {Act::drag, 600}, {Act::release, 600}},
         "Set Loop",
         0},
        {"a cancelled loop drag takes the loop back",
         true,
         0.25f,
         {{Act::press, 500}, {Act::drag, 600}, {Act::cancel, 0}},
         "",
         0},
        {"the loop handle clears the loop", false, 0.25f, {{Act::loopHandle, 0}}, "Clear Loop", 0},
        {"the loop handle without a loop does nothing", false, 0.0f, {{Act::loopHandle, 0}}, "", 0},
    };
    // A new rig for each row keeps steps, modes and chops from leaking into the next.
    for (const auto& c : cases)
    {
        GestureRig rig;
        if (c.setLoopMode)
            rig.modes.toggleSetLoop();
        // Written straight to the pad and not through a gesture, so no step is recorded: 0.25 of
        // 1,000 puts the loop at sample 250.
        if (c.loopBefore > 0.0f)
            WaveformCanvasGestures::writeLoopPoint(
                rig.pad(), static_cast<int64_t>(c.loopBefore * gestureSoundLength), gestureSoundLength);
        // Taken after the loop is set up, so that a cancelled loop drag is expected to return to
        // that loop and not to none.
        const auto before = GesturePadState::of(rig.pad());
        auto& g = *rig.gestures;
        for (const auto& [act, x] : c.acts)
        {
            switch (act)
            {
                case Act::press:
                    g.press(x);
                    break;
                case Act::drag:
                    g.drag(x);
                    break;
                case Act::release:
                    g.release(x);
                    break;
                case Act::cancel:
                    g.pressCancelled();
                    break;
                case Act::secondaryPress:
                    g.secondaryPress(x);
                    break;
                case Act::secondaryDrag:
                    g.secondaryDrag(x);
                    break;
                case Act::secondaryRelease:
                    g.secondaryRelease(x);
                    break;
                case Act::secondaryCancel:
                    g.secondaryCancelled();
                    break;
                case Act::abandon:
                    g.abandon();
                    break;
                case Act::loopHandle:
                    g.loopHandleClicked();
                    break;
            }
        }
        const auto after = GesturePadState::of(rig.pad());
        EXPECT_EQ(static_cast<int>(after.chops.size()), c.chopsAfter) << c.what;
        // However a gesture ends, the edit model has to be idle again; a flag left on would carry
        // into the next press.
        EXPECT_FALSE(rig.edit.selecting() || rig.edit.loopDragging() || rig.edit.creatingRegion() ||
                     rig.edit.regionDragMode() != 0)
            << c.what;
        if (juce::String(c.step).isEmpty())
        {
            EXPECT_TRUE(rig.steps.empty()) << c.what;
            EXPECT_TRUE(after == before) << c.what;
            // Leaves before the checks below, which call front() and need a step to exist.
            continue;
        }
        // An ASSERT, because front() on an empty vector is undefined; a failure here ends the test
        // with the remaining rows not run.
        ASSERT_EQ(rig.steps.size(), 1u) << c.what;
        EXPECT_EQ(rig.stepNames.front(), juce::String(c.step)) << c.what;
        // Without this check, a step that changes nothing would pass the undo and redo checks that
        // follow.
        EXPECT_FALSE(after == before) << c.what;
        EXPECT_TRUE(rig.steps.front()->undo()) << c.what;
        EXPECT_TRUE(GesturePadState::of(rig.pad()) == before) << c.what;
        // Performing again after the undo acts as a redo and has to reach the same state as the
        // finished gesture.
        EXPECT_TRUE(rig.steps.front()->perform()) << c.what;
        EXPECT_TRUE(GesturePadState::of(rig.pad()) == after) << c.what;
    }
}

// Uses nearly the same positions as the rows above that do produce "Set Region" and "Add Region",
// so the open confirmation is what makes the difference. The drags and releases are sent too,
// because they must write nothing when their press was not taken.
TEST(WaveformCanvasGestures, AConfirmationOnScreenTakesThePressesAndNothingIsWritten)
{
    GestureRig rig;
    rig.confirming = true;
    const auto before = GesturePadState::of(rig.pad());
    rig.gestures->press(100);
    rig.gestures->drag(300);
    rig.gestures->release(300);
    rig.gestures->secondaryPress(200);
    rig.gestures->secondaryDrag(400);
    rig.gestures->secondaryRelease(400);
    EXPECT_TRUE(GesturePadState::of(rig.pad()) == before);
    EXPECT_TRUE(rig.steps.empty());
}
} // namespace ovra::test
