#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// The user's named effect presets (one effect's parameters and wet/dry, filed under its
// type) and chain presets (a whole chain of slots), kept as one `effectPresets` tree under
// the key "effectPresets" of the machine settings file, so every project and every running
// instance shares them.
//
// Each save or delete is one change written with one file write: under the settings file's
// two locks the file is reloaded, the stored tree is read back, the change is laid over it
// and the result is written; only when that write succeeded does the store adopt the tree.
// Presets another instance saved meanwhile therefore survive, and a failed write changes
// nothing. A stored value that cannot be read is copied to "effectPresets.unreadable" (and
// logged) before the first write replaces it.
//
// Message thread only.
class EffectPresetStore
{
public:
    // The program's settings file.
    EffectPresetStore();
    // Another file with the same options (tests, tools).
    explicit EffectPresetStore(const juce::File& settingsFile);
    ~EffectPresetStore();

    EffectPresetStore(const EffectPresetStore&) = delete;
    EffectPresetStore& operator=(const EffectPresetStore&) = delete;

    // Each returns false when the file could not be written, or could not be read back with
    // the change (names of thousands of ampersands, which stay references); the presets are
    // then unchanged. Names and texts are kept as they can be written (platform/WritableText.h):
    // what is no text becomes U+FFFD, and a preset is found again by the name it was given.
    bool savePreset(const juce::String& name, int effectType, const juce::ValueTree& effectState, float wetDry);
    bool deletePreset(const juce::String& name, int effectType);
    bool saveChainPreset(const juce::String& name, const std::vector<juce::ValueTree>& slots);
    bool deleteChainPreset(const juce::String& name);

    juce::StringArray listPresets(int effectType) const;
    juce::StringArray listChainPresets() const;
    // The stored trees themselves (read, do not change); invalid when there is none.
    juce::ValueTree findPreset(const juce::String& name, int effectType) const;
    juce::ValueTree findChainPreset(const juce::String& name) const;

    const juce::ValueTree& presetsTree() const noexcept { return mPresets; }
    // The file the presets are kept in (what a failed write names to the user).
    const juce::File& settingsFile() const noexcept { return mFile; }

    static constexpr const char* presetsKey = "effectPresets";
    static constexpr const char* unreadableKey = "effectPresets.unreadable";

    // The presets tree a stored value holds; invalid when the text is not one.
    // Preset by preset: one that cannot be read is left out, and its place ("entry 3") added to
    // `leftOut` when given; invalid when the text is no list of presets at all.
    static juce::ValueTree parsePresets(const juce::String& text, juce::StringArray* leftOut = nullptr);

private:
    juce::PropertiesFile* propertiesFile();
    void load();
    // Applies `change` to the stored tree read back under both locks and writes the result.
    bool persist(const std::function<void(juce::ValueTree&)>& change);

    juce::File mFile;
    std::unique_ptr<juce::PropertiesFile> mProperties;
    juce::ValueTree mPresets;
};
} // namespace ovra
