/*
 * Runs four press sources through five modes and checks that one shared rule treats them alike.
 * The fixture gives the same rule object to the grid and to the engine, while a scripted set of
 * modes answers the rule's questions and logs the steps it asks for. Each case presses pad 3 by
 * its source's own route, asks the rule what it holds, renders to hear whether the pad sounds,
 * then releases by the same route and compares the log with the expected steps.
 */
#include "engine/IPadPressModes.h"
#include "engine/PadPressRule.h"
#include "support/EngineTestRig.h"
#include "ui/pads/PadGridComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
using ovra::PadPressMeaning;
using ovra::PadPressSource;

// The face with exactly one mode on (play: none), logging every step the rule asks it to take.
struct OneModeOn final : ovra::IPadPressModes
{
    // With play here, learnPress and panelPick refuse and erasing and repeatArmed answer false, so
    // nothing claims the press.
    PadPressMeaning on = PadPressMeaning::play;
    std::vector<std::string> log;

    // An entry is the step, a space and the pad, so note("erase up", 3) adds "erase up 3".
    // stepsOfPressMode spells out the same texts, so a changed step name has to change there too.
    void note(const char* step, int pad) { log.push_back(std::string(step) + " " + std::to_string(pad)); }
    bool learnPress(int pad) override
    {
        // Refusing comes before the note, so a rule that offers the press to learn in another mode
        // leaves no entry.
        if (on != PadPressMeaning::learn)
            return false;
        note("learn", pad);
        return true;
    }
    bool erasing() const override { return on == PadPressMeaning::erase; }
    bool erasePress(int pad) override
    {
        // Logged without a look at the mode: a rule that erased without heeding erasing() would
        // leave a step that the other modes do not expect.
        note("erase", pad);
        return true;
    }
    void eraseRelease(int pad) override { note("erase up", pad); }
    void answerPrompt(int) override {}
    bool panelPick(int pad) override
    {
        if (on != PadPressMeaning::panelPick)
            return false;
        note("pick", pad);
        return true;
    }
    bool repeatArmed() const override { return on == PadPressMeaning::repeat; }
    bool repeatPress(int pad, float) override
    {
        note("repeat", pad);
        return true;
    }
    void repeatRelease(int pad) override { note("repeat up", pad); }
    bool panelPickHeld() const override { return on == PadPressMeaning::panelPick; }
};

const char* pressSourceOrModeName(PadPressSource source)
{
    switch (source)
    {
        case PadPressSource::screen:
            return "screen";
        case PadPressSource::key:
            return "key";
        case PadPressSource::midi:
            return "midi";
        case PadPressSource::control:
            return "control";
    }
    return "?";
}

const char* pressSourceOrModeName(PadPressMeaning mode)
{
    switch (mode)
    {
        case PadPressMeaning::learn:
            return "learn";
        case PadPressMeaning::erase:
            return "erase";
        case PadPressMeaning::panelPick:
            return "panelPick";
        case PadPressMeaning::repeat:
            return "repeat";
        case PadPressMeaning::play:
            return "play";
        case PadPressMeaning::none:
            break;
    }
    return "none";
}

// What the face should have done for a press and release of pad 3 in the mode.
std::vector<std::string> stepsOfPressMode(PadPressMeaning mode)
{
    // Learn and panel pick are done with the press, so their release adds nothing; erase and
    // repeat are told of the release as well. The order counts, since the log is compared element
    // by element.
    switch (mode)
    {
        case PadPressMeaning::learn:
            return {"learn 3"};
        case PadPressMeaning::erase:
            return {"erase 3", "erase up 3"};
        case PadPressMeaning::panelPick:
            return {"pick 3"};
        case PadPressMeaning::repeat:
            return {"repeat 3", "repeat up 3"};
        default:
            return {};
    }
}

using SourceAndMode = std::tuple<PadPressSource, PadPressMeaning>;

// Each source through its own way in (the grid for the screen and the keys, the engine's
// press path for control targets, the render's hand-over for live MIDI notes) to the one rule,
// over the real engine with a sound on every pad.
struct PadPressSources : ovra::test::EngineTestRig, ::testing::WithParamInterface<SourceAndMode>
{
    OneModeOn modes;
    // Built from modes and used by grid, so it stands between them: members are destroyed in
    // reverse order, the grid first and the modes last.
    ovra::PadPressRule rule{modes};
    ovra::ui::PadGridComponent grid{pads, nullptr, engine};
    static constexpr int pad = 3;

    PadPressSources()
    {
        giveConstantSounds(8);
        grid.setPressRule(&rule);
        engine.setPadPressRule(&rule);
        // As the face does while a gesture takes MIDI notes on the message thread.
        engine.setPadPressInterception(true);
    }
    ~PadPressSources() override
    {
        // The engine belongs to the base class and outlives the rule, so its pointer is cleared
        // while the rule still exists.
        engine.setPadPressRule(nullptr);
        grid.setPressRule(nullptr);
    }

    void press(PadPressSource source)
    {
        switch (source)
        {
            case PadPressSource::screen:
            case PadPressSource::key:
                grid.onPadPressed(pad, 1.0f, source);
                break;
            case PadPressSource::midi:
                // The note has to be pending before the render that hands it over, and the poll
                // comes last to pick up what that render passed on.
                intents.pending.push_back({0, pad, 1.0f, true, -1});
                render();
                engine.pollPadActivity();
                break;
            case PadPressSource::control:
                engine.pressFromControl(pad, 1.0f);
                break;
        }
    }
    void release(PadPressSource source)
    {
        switch (source)
        {
            case PadPressSource::screen:
            case PadPressSource::key:
                grid.onPadReleased(pad, source);
                break;
            case PadPressSource::midi:
                intents.pending.push_back({0, pad, 0.0f, false, -1});
                render();
                engine.pollPadActivity();
                break;
            case PadPressSource::control:
                engine.releaseFromControl(pad);
                break;
        }
    }
};
} // namespace

TEST_P(PadPressSources, EverySourceMeansTheSameInEachMode)
{
    const auto [source, mode] = GetParam();
    modes.on = mode;
    press(source);
    EXPECT_EQ(rule.held(source, pad), mode == PadPressMeaning::play ? PadPressMeaning::none : mode)
        << "the rule holds what it took; the source holds what it plays";
    // Voices are counted after two more renders: a press left to play has to sound by then, and a
    // press taken by a mode still has to be silent.
    render();
    render();
    EXPECT_EQ(activeVoicesOf(pad) > 0, mode == PadPressMeaning::play) << "only a press left to play sounds";
    release(source);
    EXPECT_EQ(rule.held(source, pad), PadPressMeaning::none);
    EXPECT_EQ(modes.log, stepsOfPressMode(mode))
        << "the mode's press and, where it holds the pad, its release";
    // Asked after the release, so the answer follows from the mode that is on: true for learn,
    // erase and play, false for the other two.
    EXPECT_EQ(rule.longPressOpensMenu(),
              mode != PadPressMeaning::panelPick && mode != PadPressMeaning::repeat);
}

// Four sources by five modes give 20 cases. Combine yields its tuples in the order of
// SourceAndMode, source first.
INSTANTIATE_TEST_SUITE_P(SourcesByModes, PadPressSources,
                         ::testing::Combine(::testing::Values(PadPressSource::screen, PadPressSource::key,
                                                              PadPressSource::midi, PadPressSource::control),
                                            ::testing::Values(PadPressMeaning::learn, PadPressMeaning::erase,
                                                              PadPressMeaning::panelPick,
                                                              PadPressMeaning::repeat,
                                                              PadPressMeaning::play)),
                         [](const ::testing::TestParamInfo<SourceAndMode>& info)
                         {
                             // The first name is made a std::string because two C strings cannot
                             // be joined with +. A MIDI press while erasing is named "midi_erase".
                             return std::string(pressSourceOrModeName(std::get<0>(info.param))) + "_" +
                                    pressSourceOrModeName(std::get<1>(info.param));
                         });
