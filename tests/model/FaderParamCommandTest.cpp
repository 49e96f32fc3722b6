/*
 * Runs FaderParamCommand against a ProjectModel and checks what reaches the pad trees, the pad
 * mirrors and the undo history. A command is built from a callback, the pad manager, a target, a
 * parameter with its old and new value, and at times a second parameter with its own pair. Most
 * tests hand it to the model's history and then step back and forth with undo and redo, while the
 * conversion table calls apply directly. The target is a pad number or a bank and entry, looked up
 * when the command runs.
 */
#include "model/FaderParamCommand.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::FaderParam;
using ovra::FaderParamCommand;
using ovra::PadParamTarget;
namespace ids = ovra::ids;

namespace
{
// Used as input alone. No expected value may be NaN, because NaN never compares equal to itself.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// gtest builds a new fixture for each test, so the undo history starts empty and the count starts
// at 0.
struct FaderCommands : ::testing::Test
{
    ProjectModel model;
    int changes = 0;

    // The closure keeps a pointer to the fixture, so several commands can add to one count: two
    // commands, each performed and undone, give 4.
    std::function<void()> countChanges()
    {
        return [this] { ++changes; };
    }

    bool perform(FaderParamCommand* command, const juce::String& name = "Fader")
    {
        return model.history.perform(command, 0, name);
    }
};
} // namespace

// Whole-number parameters round halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3, and
// NaN becomes 0. The chebyshev preset is rounded and then held to 0 to 4: 7.6 rounds to 8 and is
// stored as 4. Fine pitch is cut at 100, and infinite brightness ends at 1.0.
TEST_F(FaderCommands, EachParameterWritesItsPropertyWithItsConversion)
{
    const struct
    {
        FaderParam param;
        float value;
        const juce::Identifier& property;
        // Compared with the == of juce::var, which matches numbers across kinds, so an int 3
        // equals a double 3.0.
        juce::var stored;
    } cases[] = {
        {FaderParam::tune, 3.5f, ids::pitch, 3.5},
        {FaderParam::mix, 0.25f, ids::volume, 0.25},
        {FaderParam::pan, -0.5f, ids::pan, -0.5},
        {FaderParam::attack, 2.5f, ids::attackTime, 3},
        {FaderParam::decay, -2.5f, ids::decayTime, -3},
        {FaderParam::sustain, 7.49f, ids::sustainLevel, 7},
        {FaderParam::release, notANumber, ids::releaseTime, 0},
        {FaderParam::cutoff, 1200.0f, ids::filterCutoff, 1200.0},
        {FaderParam::resonance, 0.5f, ids::filterResonance, 0.5},
        {FaderParam::filterEnv, 40.0f, ids::filterEnvAmount, 40.0},
        {FaderParam::chebyshev, 7.6f, ids::chebyshevPreset, 4},
        {FaderParam::chebyshev, -3.0f, ids::chebyshevPreset, 0},
        {FaderParam::chebyshev, notANumber, ids::chebyshevPreset, 0},
        {FaderParam::chebyshev, 2.5f, ids::chebyshevPreset, 3},
        {FaderParam::chebyBright, inf, ids::chebyshevBrightness, 1.0},
        {FaderParam::chebyBright, 0.75f, ids::chebyshevBrightness, 0.75},
        {FaderParam::finePitch, notANumber, ids::finePitchCents, 0.0},
        {FaderParam::finePitch, 250.0f, ids::finePitchCents, 100.0},
        {FaderParam::multiCutoff, 4000.0f, ids::multiFilterCutoff, 4000.0},
        {FaderParam::multiResonance, 2.0f, ids::multiFilterResonance, 2.0},
        {FaderParam::multiType, 1.6f, ids::multiFilterMode, 2},
        {FaderParam::multiType, notANumber, ids::multiFilterMode, 0},
    };
    for (const auto& c : cases)
    {
        // The rows share pad 3 of one model, so rows with the same property overwrite each other:
        // chebyshev goes 4, 0, 0, 3. The old value of 0.0f plays no part, since nothing is undone
        // here.
        FaderParamCommand command({}, &model.pads, PadParamTarget::forPad(3), c.param, 0.0f, c.value);
        command.apply(c.param, c.value);
        EXPECT_EQ(model.padValue(3, c.property), c.stored)
            << FaderParamCommand::nameForParam(c.param) << " " << c.value;
    }
}

TEST_F(FaderCommands, UndoNames)
{
    EXPECT_EQ(FaderParamCommand::nameForParam(FaderParam::tune), "Tune");
    EXPECT_EQ(FaderParamCommand::nameForParam(FaderParam::chebyBright), "Cheby Bright");
    EXPECT_EQ(FaderParamCommand::nameForParam(FaderParam::filterEnv), "Filter Env");
    EXPECT_EQ(FaderParamCommand::nameForParam(FaderParam::multiType), "Multi Type");
    // A number that matches no named parameter falls back to the general name.
    EXPECT_EQ(FaderParamCommand::nameForParam(static_cast<FaderParam>(16)), "Fader");
}

TEST_F(FaderCommands, DoUndoRedoIsOneStepAndRunsOnChangedEachTime)
{
    // The tree already holds 0.8 when the command arrives, so the command can't learn the old
    // value from it. The caller has to pass 1.0 for undo to have something to return to.
    model.pads.padParameters(7).setVolume(0.8f); // the gesture's live write
    ASSERT_TRUE(perform(new FaderParamCommand(countChanges(), &model.pads, PadParamTarget::forPad(7),
                                              FaderParam::mix, 1.0f, 0.8f),
                        "Mix"));
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(model.history.undo());
    EXPECT_EQ(static_cast<double>(model.padValue(7, ids::volume)), 1.0);
    // The mirror is a second copy of the value, so undo has to bring both it and the tree back to
    // 1.0.
    EXPECT_EQ(model.pads.padParameters(7).mirror().getFloat(ovra::PadMirrorField::volume), 1.0f);
    ASSERT_TRUE(model.history.redo());
    // 0.8f widened to double is not the double 0.8, so the expected value takes the same path
    // through float.
    EXPECT_EQ(static_cast<double>(model.padValue(7, ids::volume)), static_cast<double>(0.8f));
    EXPECT_EQ(changes, 3);
    model.history.undo();
    EXPECT_FALSE(model.history.getUndoManager().canUndo()); // one gesture, one step
}

// The second gesture starts at 0.2, where the first ended. One undo must therefore land on 0.2 and
// leave a step behind; had the two been merged, it would land on 0.0 with nothing left to undo.
TEST_F(FaderCommands, TwoGesturesOnOneFaderAreTwoSteps)
{
    perform(new FaderParamCommand({}, &model.pads, PadParamTarget::forPad(0), FaderParam::pan, 0.0f, 0.2f));
    perform(new FaderParamCommand({}, &model.pads, PadParamTarget::forPad(0), FaderParam::pan, 0.2f, 0.4f));
    model.history.undo();
    EXPECT_EQ(static_cast<double>(model.padValue(0, ids::pan)), static_cast<double>(0.2f));
    EXPECT_TRUE(model.history.getUndoManager().canUndo());
}

TEST_F(FaderCommands, AnUnresolvedPadStaysAStepAndStillRunsOnChanged)
{
    // A deep copy is needed, because a plain ValueTree assignment shares its data and would
    // compare the project with itself.
    const juce::ValueTree before = model.root.createCopy();
    // Pad 32 is one past the last pad, 31, and the next command has no pad manager at all. Both
    // still report success, so the history keeps them as steps, and two performs plus two undos
    // give the count of 4.
    ASSERT_TRUE(perform(new FaderParamCommand(countChanges(), &model.pads, PadParamTarget::forPad(32),
                                              FaderParam::mix, 1.0f, 0.1f)));
    ASSERT_TRUE(perform(new FaderParamCommand(countChanges(), nullptr, PadParamTarget::forPad(1),
                                              FaderParam::mix, 1.0f, 0.1f)));
    EXPECT_TRUE(model.history.undo());
    EXPECT_TRUE(model.history.undo());
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(model.root.isEquivalentTo(before));
}

TEST_F(FaderCommands, PrimaryIsWrittenBeforeTheSecondBothWays)
{
    std::vector<juce::Identifier> order;
    // JUCE calls the listener during setProperty, and only when the value really changes, so the
    // old and new values have to differ for a write to show up here.
    struct Recorder : juce::ValueTree::Listener
    {
        std::vector<juce::Identifier>& order;
        explicit Recorder(std::vector<juce::Identifier>& o)
            : order(o)
        {
        }
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& p) override
        {
            order.push_back(p);
        }
    } recorder(order);
    // JUCE attaches listeners to the ValueTree object and not to the shared data, so this handle
    // must stay alive while the recording runs.
    auto tree = model.padTree(2);
    tree.addListener(&recorder);

    // The braces hold the second parameter with its old and new value. Undo doesn't reverse the
    // order: perform writes pitch 5 and then decay 12, undo writes pitch 0 and then decay 31.
    perform(new FaderParamCommand({}, &model.pads, PadParamTarget::forPad(2), FaderParam::tune, 0.0f, 5.0f,
                                  {FaderParam::decay, 31.0f, 12.0f}));
    model.history.undo();
    tree.removeListener(&recorder);

    const std::vector<juce::Identifier> expected{ids::pitch, ids::decayTime, ids::pitch, ids::decayTime};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(static_cast<int>(model.padValue(2, ids::decayTime)), 31);
}

TEST_F(FaderCommands, MultiEntryTargetsResolveOnlyWhileTheirBankIsInAMultiMode)
{
    // Multi mode off: nothing is written anywhere.
    FaderParamCommand off({}, &model.pads, PadParamTarget::forMultiEntry(1, 3), FaderParam::tune, 0.0f, 7.0f);
    off.perform();
    EXPECT_EQ(PadParamTarget::forMultiEntry(1, 3).resolve(&model.pads), nullptr);

    // The same target that gave null a moment ago now resolves to the instance of entry 3. Entries
    // 8 and -1 and bank 4 are out of range and still give null.
    auto* instance = model.activateMultiMode(1, ovra::multimode::pitch).instance(3);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(PadParamTarget::forMultiEntry(1, 3).resolve(&model.pads), instance);
    EXPECT_EQ(PadParamTarget::forMultiEntry(1, 8).resolve(&model.pads), nullptr);
    EXPECT_EQ(PadParamTarget::forMultiEntry(1, -1).resolve(&model.pads), nullptr);
    EXPECT_EQ(PadParamTarget::forMultiEntry(4, 0).resolve(&model.pads), nullptr);

    perform(new FaderParamCommand({}, &model.pads, PadParamTarget::forMultiEntry(1, 3), FaderParam::tune,
                                  0.0f, 7.0f));
    EXPECT_EQ(static_cast<double>(instance->getTree().getProperty(ids::pitch)), 7.0);
    model.history.undo();
    EXPECT_EQ(static_cast<double>(instance->getTree().getProperty(ids::pitch)), 0.0);
}

// A command that kept a pointer to the PadParameters would write to a destroyed object after the
// rebuild. Reading the mirror of the new object shows that undo and redo look the pad up again.
TEST_F(FaderCommands, TheTargetIsFoundAgainAfterTheBanksWereRebuilt)
{
    perform(new FaderParamCommand({}, &model.pads, PadParamTarget::forPad(20), FaderParam::cutoff, 500.0f,
                                  900.0f));
    model.pads.rebuild(); // the PadParameters of pad 20 is now another object
    model.history.undo();
    EXPECT_EQ(model.pads.padParameters(20).mirror().getFloat(ovra::PadMirrorField::filterCutoff), 500.0f);
    model.history.redo();
    EXPECT_EQ(model.pads.padParameters(20).mirror().getFloat(ovra::PadMirrorField::filterCutoff), 900.0f);
}

// Casting a float beyond the int range is undefined in C++, so large values must be limited first:
// 1e20 gives the largest int. Infinity is not treated as a large value but goes to 0, as NaN does.
TEST(FaderParamRounding, HalvesAwayFromZeroAndSaturates)
{
    EXPECT_EQ(ovra::roundFaderValue(2.5f), 3);
    EXPECT_EQ(ovra::roundFaderValue(-2.5f), -3);
    EXPECT_EQ(ovra::roundFaderValue(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(ovra::roundFaderValue(-inf), 0);
}
