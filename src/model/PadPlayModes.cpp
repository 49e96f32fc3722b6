/*
 * Converts the pad's play modes between the texts in the tree and the numbers the audio thread
 * reads. Both directions fall back to mode 0, so an unknown number such as 7 becomes "stereo",
 * just as an unknown text does.
 */
#include "model/PadPlayModes.h"

namespace ovra
{
int32_t audioModeFromText(const juce::String& text) noexcept
{
    if (text == "monoSum")
        return static_cast<int32_t>(PadAudioMode::monoSum);
    if (text == "monoL")
        return static_cast<int32_t>(PadAudioMode::monoL);
    if (text == "monoR")
        return static_cast<int32_t>(PadAudioMode::monoR);
    return static_cast<int32_t>(PadAudioMode::stereo);
}

juce::String audioModeToText(int32_t mode)
{
    // These literals repeat the PadAudioMode values and must change together with them.
    switch (mode)
    {
        case 1:
            return "monoSum";
        case 2:
            return "monoL";
        case 3:
            return "monoR";
        default:
            return "stereo";
    }
}

int32_t triggerModeFromText(const juce::String& text) noexcept
{
    return text == "gate" ? 1 : 0;
}

juce::String triggerModeToText(int32_t mode)
{
    return mode == 1 ? "gate" : "oneShot";
}

int32_t pitchModeFromText(const juce::String& text) noexcept
{
    return text == "clean" ? 1 : 0;
}

juce::String pitchModeToText(int32_t mode)
{
    return mode == 1 ? "clean" : "sp1200";
}
} // namespace ovra
