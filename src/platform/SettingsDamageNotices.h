#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// What the user is to be told of settings files that could not be read whole: the one door
// every settings file is opened through keeps a notice here (what was kept, what was lost and
// where the old text went), and the start-up prompts show them. Any thread.

void reportSettingsDamage(const juce::String& text);

// The notices kept since the last call, one paragraph each; empty when there were none.
juce::String takeSettingsDamageNotices();
} // namespace ovra::platform
