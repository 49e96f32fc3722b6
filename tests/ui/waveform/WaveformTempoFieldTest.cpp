// What a tempo typed into the waveform editor's BPM field asks for, without a window.
#include "ui/waveform/WaveformTempoField.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// Both ends of the range belong to it: 30 and 400 pass, 29.9 and 400.1 do not. Empty text is
// accepted as a request to clear, while a typed 0 is refused and clears nothing.
TEST(WaveformTempoField, ATypedTempoIsTakenInsideThirtyToFourHundredWithOnePointAtMost)
{
    const struct
    {
        const char* text;
        bool accepted;
        bool clears;
        // A refused text still reports the number read from it: 1.2.3 gives 1.2, up to the second
        // point.
        double value;
    } cases[] = {
        {"", true, true, 0.0},       {"120", true, false, 120.0},  {"92.5", true, false, 92.5},
        {"30", true, false, 30.0},   {"400", true, false, 400.0},  {"29.9", false, false, 29.9},
        {"400.1", false, false, 400.1}, {"1.2.3", false, false, 1.2}, {"0", false, false, 0.0},
    };
    for (const auto& c : cases)
    {
        const auto typed = ui::waveform::WaveformTempoField::read(c.text);
        EXPECT_EQ(typed.accepted, c.accepted) << c.text;
        EXPECT_EQ(typed.clears, c.clears) << c.text;
        EXPECT_DOUBLE_EQ(typed.value, c.value) << c.text;
    }
}
} // namespace ovra::test
