// The texts of the waveform editor's tempo and key read-outs, without a window.
#include "ui/waveform/WaveformReadoutTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra::test
{
using ui::waveform::WaveformReadoutTexts;

// The pitch is in semitones, so the tempo is scaled by 2 to the power of pitch / 12: 120 at 12
// semitones reads 240. A star marks a typed tempo. The dots need both a running analysis and a
// tempo of 0; a NaN gives the dashes even while analysing.
TEST(WaveformReadoutTexts, TheTempoReadsAtThePitchThePadPlaysAt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        bool shown;
        double bpm;
        bool manual;
        float pitch;
        bool analysing;
        const char* text;
    } cases[] = {
        {"another pad selected", false, 120.0, false, 0.0f, false, "BPM --"},
        {"detected", true, 120.0, false, 0.0f, false, "BPM 120.0"},
        {"typed", true, 120.0, true, 0.0f, false, "BPM 120.0*"},
        {"an octave up", true, 120.0, false, 12.0f, false, "BPM 240.0"},
        {"no tempo yet, analysing", true, 0.0, false, 0.0f, true, "BPM ..."},
        {"no tempo", true, 0.0, false, 0.0f, false, "BPM --"},
        {"not a number, analysing", true, nan, false, 0.0f, true, "BPM --"},
    };
    for (const auto& c : cases)
    {
        // A new pad for each case keeps values of the case before out of the fields.
        WaveformReadoutTexts::Pad pad;
        pad.shown = c.shown;
        pad.bpm = c.bpm;
        pad.bpmManual = c.manual;
        pad.pitch = c.pitch;
        pad.analysing = c.analysing;
        EXPECT_EQ(WaveformReadoutTexts::bpm(pad), c.text) << c.name;
    }
    EXPECT_DOUBLE_EQ(WaveformReadoutTexts::shownTempo(100.0, -12.0f), 50.0);
    // A negative tempo comes back as exactly 0, the value that stands for no tempo.
    EXPECT_EQ(WaveformReadoutTexts::shownTempo(-1.0, 0.0f), 0.0);
}

// An empty key means none is known: dots while analysing, dashes otherwise. A pad that isn't shown
// gives dashes whatever key it holds. The table stays at pitch 0, where the key reads as stored.
TEST(WaveformReadoutTexts, TheKeyReadsTransposedByThePitch)
{
    const struct
    {
        const char* name;
        bool shown;
        const char* key;
        bool manual;
        float pitch;
        bool analysing;
        const char* text;
    } cases[] = {
        {"another pad selected", false, "Am", false, 0.0f, false, "KEY --"},
        {"detected", true, "Am", false, 0.0f, false, "KEY Am"},
        {"typed", true, "Am", true, 0.0f, false, "KEY Am*"},
        {"no key yet, analysing", true, "", false, 0.0f, true, "KEY ..."},
        {"no key", true, "", false, 0.0f, false, "KEY --"},
    };
    for (const auto& c : cases)
    {
        WaveformReadoutTexts::Pad pad;
        pad.shown = c.shown;
        pad.key = c.key;
        pad.keyManual = c.manual;
        pad.pitch = c.pitch;
        pad.analysing = c.analysing;
        EXPECT_EQ(WaveformReadoutTexts::key(pad), c.text) << c.name;
    }
    WaveformReadoutTexts::Pad up;
    up.shown = true;
    up.key = "Am";
    up.pitch = 2.0f;
    // Two semitones up must change the text. Only the difference is checked, so the spelling of
    // the transposed key is left open.
    EXPECT_NE(WaveformReadoutTexts::key(up), "KEY Am");
}
} // namespace ovra::test
