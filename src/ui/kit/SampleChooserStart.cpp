/*
 * Looks the folders up anew on each call, so a music folder made or removed meanwhile counts.
 */
#include "ui/kit/SampleChooserStart.h"

namespace ovra::ui
{
juce::File sampleChooserStart()
{
    const auto music = juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    if (music.isDirectory())
        return music;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}
} // namespace ovra::ui
