// The waveform editor's chop commands without a window, over a real processor's pads: when a chop
// can be added, and what adding one, a grid chop and an auto-chop write and report through the
// hooks, in order (the chop to select, the view, the step with its undo name, the status line).
#include "ui/waveform/WaveformChopCommands.h"
#include "ui/waveform/ShownSineSound.h"
#include "ui/waveform/WaveformGridModel.h"

#include "model/PadRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ovra::test
{
namespace
{
// The pads, the sound shown of one of them, the grid and what the hooks were told, in order.
struct ChopCommandsRig
{
    PadEditRig pads;
    // Stays -1, meaning no pad is shown, until show() sets it together with the sound.
    int shownPad = -1;
    ui::waveform::ShownSound sound;
    ui::waveform::WaveformGridModel grid;
    // One list for all the hooks, since separate lists would lose the order between them.
    std::vector<juce::String> told;

    IPadManager& manager() { return pads.processor.getPadManager(); }

    void show(int pad, int frames)
    {
        shownPad = pad;
        sound = showSineOnPad(pads, pad, frames, "chops");
    }

    // Made anew for each command, so it gets the pad and sound that show() set last. The hooks
    // capture the rig by its address, so the result must not outlive the rig.
    ui::waveform::WaveformChopCommands commands()
    {
        ui::waveform::WaveformChopCommands::Hooks hooks;
        hooks.select = [this](int index) { told.push_back("select " + juce::String(index)); };
        // Records only that the view was moved; the range is not checked, and neither is that of
        // the laid hook.
        hooks.reveal = [this](int64_t, int64_t) { told.push_back("reveal"); };
        // The step is dropped when the hook returns and is never performed here. The chop counts
        // the tests read afterwards therefore come from what the command itself wrote to the pad.
        hooks.commit = [this](std::unique_ptr<juce::UndoableAction> step, const juce::String& name)
        {
            EXPECT_NE(step, nullptr);
            told.push_back("commit " + name);
        };
        hooks.laid = [this](int64_t, int64_t) { told.push_back("laid"); };
        hooks.status = [this](const juce::String& text) { told.push_back("status " + text); };
        return ui::waveform::WaveformChopCommands({&manager(), &pads.cache()}, {shownPad, sound}, grid,
                                        std::move(hooks));
    }
};
} // namespace

TEST(WaveformChopCommands, AChopCanBeAddedWhileThereIsRoomAfterTheFurthestOne)
{
    ChopCommandsRig rig;
    rig.show(0, 1000);
    // Packs the chops into the first tenth of the sound, apart from the end of the last one. For
    // chops(3, 0.5f) the starts are 0, 0.033 and 0.067, and the third chop runs on to 0.5.
    const auto chops = [](int count, float lastEnd)
    {
        std::vector<PadRegion> regions;
        for (int i = 0; i < count; ++i)
            regions.push_back(
                {0.1f * static_cast<float>(i) / static_cast<float>(count),
                 i + 1 == count ? lastEnd : 0.1f * static_cast<float>(i + 1) / static_cast<float>(count), i,
                 ""});
        return regions;
    };
    // Each refused row has a single obstacle: no manager, no pad shown, a last chop that reaches
    // the end of the sound, or a pad already holding maxPadRegions chops.
    const struct
    {
        bool manager;
        int shown;
        std::vector<PadRegion> regions;
        bool can;
    } cases[] = {
        {true, 0, {}, true},
        {false, 0, {}, false},
        {true, -1, {}, false},
        {true, 0, chops(3, 0.5f), true},
        {true, 0, chops(3, 1.0f), false},
        {true, 0, chops(maxPadRegions, 0.5f), false},
    };
    for (const auto& c : cases)
    {
        // Replaces the whole set, so the rows can share one pad without chops left over from the
        // row before.
        rig.pads.pad(0).replaceRegions(c.regions);
        EXPECT_EQ(ui::waveform::WaveformChopCommands::canAddChop(c.manager ? &rig.manager() : nullptr, c.shown, 1000),
                  c.can)
            << c.regions.size() << " chops, shown " << c.shown;
    }
}

TEST(WaveformChopCommands, AnAddedChopIsSelectedShownAndOneStep)
{
    ChopCommandsRig rig;
    rig.show(0, 1000);
    rig.commands().addChop();
    // The comparison is exact, so it also shows that a successful add reports no status line.
    EXPECT_EQ(rig.told, (std::vector<juce::String>{"select 0", "reveal", "commit Add Region"}));
    EXPECT_EQ(rig.pads.pad(0).regionCount(), 1);
}

TEST(WaveformChopCommands, GridAndTransientChopsLayTheirSlicesOrSayWhyNot)
{
    ChopCommandsRig rig;
    rig.show(0, 26040);
    // Without a tempo the grid chop has to fail with the status line alone: nothing selected,
    // committed or written.
    rig.pads.pad(0).clearPadBpm();
    rig.commands().gridChop(0, ui::waveform::WaveformGridModel::defaultDivision);
    EXPECT_EQ(rig.told, std::vector<juce::String>{"status Grid-Chop failed"});
    EXPECT_EQ(rig.pads.pad(0).regionCount(), 0);

    rig.told.clear();
    rig.pads.pad(0).setPadBpm(120.0);
    rig.commands().gridChop(0, ui::waveform::WaveformGridModel::defaultDivision);
    EXPECT_EQ(rig.told, (std::vector<juce::String>{"select 0", "commit Grid-Chop", "laid"}));
    // Only more than one is asked for, as the exact number depends on the default division.
    EXPECT_GT(rig.pads.pad(0).regionCount(), 1);

    rig.told.clear();
    rig.commands().chopAtTransients(0, {});
    // An empty slice list is reported as a status and commits no step.
    EXPECT_EQ(rig.told, std::vector<juce::String>{"status No transients found"});

    rig.told.clear();
    rig.commands().chopAtTransients(0, {{0, 9000}, {9000, 20000}});
    EXPECT_EQ(rig.told, (std::vector<juce::String>{"select 0", "commit Auto-Chop", "laid"}));
    // The grid chop had left at least two chops, so appending would give four or more; exactly two
    // shows that the slices replace them.
    EXPECT_EQ(rig.pads.pad(0).regionCount(), 2);
}
} // namespace ovra::test
