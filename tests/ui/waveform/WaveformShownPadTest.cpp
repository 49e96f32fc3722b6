// Which sound and title the waveform editor shows for a selected pad, without a window.
#include "ui/waveform/WaveformShownPad.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// Each row gives a pad a name and an audio mode in a fresh PadManager, then checks that the view
// built from that manager repeats them. The expected letter changes every eight pads: for pad 9, 9
// / 8 = 1 and 9 % 8 = 1, so B2, and pad 31 is the last of the fourth eight, D8.
TEST(WaveformShownPad, APadShowsItsOwnSampleTitledByItsNumberAndName)
{
    const struct
    {
        int pad;
        const char* name;
        int audioMode;
        // An empty name leaves the number alone, without the dash.
        const char* title;
    } cases[] = {
        {0, "", 0, "A1"},
        {9, "Kick", 1, "B2 - Kick"},
        {31, "Snare Roll", 3, "D8 - Snare Roll"},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree root{ids::projectState};
        PadManager pads{root};
        auto& pad = pads.padParameters(c.pad);
        pad.setPadName(c.name);
        pad.setAudioMode(c.audioMode);

        const auto shown = ui::waveform::WaveformShownPad::of(pads, c.pad);
        EXPECT_EQ(shown.source, c.pad) << c.title;
        EXPECT_FALSE(shown.multi) << c.title;
        EXPECT_EQ(shown.sampleId, pad.sampleIdSnapshot()) << c.title;
        EXPECT_EQ(shown.channelMode, c.audioMode) << c.title;
        EXPECT_EQ(shown.title, juce::String(c.title)) << c.title;
    }
}
} // namespace ovra::test
