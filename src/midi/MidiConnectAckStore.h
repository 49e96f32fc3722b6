#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// The folder beside the machine settings file that holds "MidiMaps" and
// "midi-connect-ack.json".
juce::File appDataFolder();

// The devices whose connect prompt the user answered with "Don't ask again for this device",
// kept in "midi-connect-ack.json" (a JSON array of names). A missing or damaged file is an empty
// list; a damaged one is moved aside before the next save replaces it.
//
// Message thread only.
class MidiConnectAckStore
{
public:
    static constexpr const char* fileName = "midi-connect-ack.json";

    // The application-data folder; loads the file.
    MidiConnectAckStore();
    // Another folder (tests); loads the file there.
    explicit MidiConnectAckStore(juce::File folder);

    void load();
    // Exact, case-sensitive; an empty name is never acknowledged.
    bool isAcknowledged(const juce::String& name) const;
    // Adds the name and saves; when the save fails the name is not kept either.
    void acknowledge(const juce::String& name);
    bool save();

    const juce::StringArray& getAcknowledged() const noexcept { return mAcknowledged; }
    juce::File file() const { return mFolder.getChildFile(fileName); }

private:
    juce::File mFolder;
    juce::StringArray mAcknowledged;
};
} // namespace ovra
