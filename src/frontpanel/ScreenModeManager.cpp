/*
 * Clamps what it is given, compares the clamped value with the stored one, and stores before it
 * notifies. A listener that reads the fields therefore sees the new value, and one that sets the
 * same number again from its callback ends at the early return.
 */
#include "frontpanel/ScreenModeManager.h"

#include <cmath>

namespace ovra::frontpanel
{
void ScreenModeManager::toggleMode()
{
    mode = mode == segmentMode ? songMode : segmentMode;
    const int now = mode;
    mListeners.call([now](Listener& l) { l.modeChanged(now); });
}

void ScreenModeManager::setSegment(int number)
{
    const int clamped = clampNumber(number);
    if (clamped == segment)
        return;
    segment = clamped;
    mListeners.call([clamped](Listener& l) { l.segmentChanged(clamped); });
}

void ScreenModeManager::setSong(int number)
{
    const int clamped = clampNumber(number);
    if (clamped == song)
        return;
    song = clamped;
    mListeners.call([clamped](Listener& l) { l.songChanged(clamped); });
}

void ScreenModeManager::setTempo(double bpm)
{
    if (std::isnan(bpm))
        return;
    const double clamped = bpm < minTempo ? minTempo : (bpm > maxTempo ? maxTempo : bpm);
    if (std::abs(clamped - tempo) <= 0.001)
        return;
    tempo = clamped;
    mListeners.call([clamped](Listener& l) { l.tempoChanged(clamped); });
}

juce::String ScreenModeManager::formatTempo() const
{
    // Rounded to whole hundredths before the split, so a carry reaches the whole part: 119.999
    // becomes 12000 and shows as "120.00".
    const auto hundredths = static_cast<long long>(std::round(tempo * 100.0));
    const auto whole = hundredths / 100;
    const auto fraction = std::llabs(hundredths % 100);
    auto text = juce::String(whole) + "." + (fraction < 10 ? "0" : "") + juce::String(fraction);
    while (text.length() < 6)
        text = " " + text;
    return text;
}
} // namespace ovra::frontpanel
