/*
 * Builds the bare juce::ValueTree structures that an import starts from, without touching any
 * existing tree.
 */
#include "model/EmptyPadsTree.h"

#include "model/Identifiers.h"

namespace ovra
{
juce::ValueTree makeEmptyPadsTree()
{
    juce::ValueTree pads(ids::pads);
    // The null undo manager, here and below, keeps the construction out of any undo history.
    pads.setProperty(ids::activeBank, 0, nullptr);
    pads.setProperty(ids::midiTriggerMode, "bankRelative", nullptr);
    for (int b = 0; b < 4; ++b)
    {
        juce::ValueTree bank(ids::bank);
        bank.setProperty(ids::bankIndex, b, nullptr);
        for (int p = 0; p < 8; ++p)
        {
            juce::ValueTree pad(ids::pad);
            // The position within the bank, 0 to 7, and not a pad number across all banks;
            // bankIndex on the parent tells the banks apart.
            pad.setProperty(ids::index, p, nullptr);
            bank.appendChild(pad, nullptr);
        }
        pads.appendChild(bank, nullptr);
    }
    return pads;
}

juce::ValueTree makeImportedProjectState(const juce::String& name, double bpm)
{
    juce::ValueTree state(ids::projectState);
    juce::ValueTree metadata(ids::metadata);
    metadata.setProperty(ids::name, name, nullptr);
    metadata.setProperty(ids::bpm, bpm, nullptr);
    metadata.setProperty(ids::createdAt, juce::Time::getCurrentTime().toISO8601(true), nullptr);
    state.appendChild(metadata, nullptr);
    return state;
}
} // namespace ovra
