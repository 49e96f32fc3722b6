#pragma once

#include "midi/MidiDeviceManager.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class ActivityWake;

// What raises the machine's wake: every change of the project tree (an edit, an undo, a load),
// and every message a MIDI input delivers (on its driver thread) or a change of the devices.
// The tree and the wake outlive it.
class ActivityRaisers final : private juce::ValueTree::Listener, public MidiDeviceManager::ActivityListener
{
public:
    ActivityRaisers(juce::ValueTree& project, ActivityWake& wake);
    ~ActivityRaisers() override;

    ActivityRaisers(const ActivityRaisers&) = delete;
    ActivityRaisers& operator=(const ActivityRaisers&) = delete;

    void midiArrived() noexcept override;
    void devicesChanged() override;

private:
    void raise();
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { raise(); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { raise(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { raise(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { raise(); }
    void valueTreeRedirected(juce::ValueTree&) override { raise(); }

    juce::ValueTree& mProject;
    ActivityWake& mWake;
};
} // namespace ovra
