#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace ovra
{
// The machine settings as the project document and the autosave controller read and
// write them: a value per key, falling back to the key's default.
class SettingsStore
{
public:
    // The stored value, else the key's default (a void var for an unknown key).
    juce::var get(const juce::Identifier& key) const;
    void set(const juce::Identifier& key, const juce::var& value);

private:
    mutable std::mutex mMutex;
    juce::NamedValueSet mValues;
};
} // namespace ovra
