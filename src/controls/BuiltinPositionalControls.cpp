/*
 * Builds a fixed table of physical controls and registers one placeholder descriptor for each
 * under its positional address. The placeholders carry a label, kind and range but no setter or
 * getter, so they can be found but not driven. What a control drives comes from the registry's
 * positional map, which is filled elsewhere.
 */
#include "controls/ControlRegistry.h"

namespace ovra
{
namespace
{
struct PositionalRecord
{
    ControlFamily family;
    int slot;
    juce::String label;
    ControlKind kind;
    float max;
    float defaultValue;
};

// The machine's physical controls as an external surface sees them, in address order.
std::vector<PositionalRecord> builtinPositionalRecords()
{
    std::vector<PositionalRecord> records;
    const auto add = [&](ControlFamily family, const juce::String& label, ControlKind kind, float max = 1.0f,
                         float defaultValue = 0.0f)
    {
        // The slot is the number of earlier records of the same family, so the order of the add
        // calls fixes the addresses: Bank is button 0, Numpad 0 is button 9 and Programming 8 is
        // button 28.
        int slot = 0;
        for (const auto& r : records)
            if (r.family == family)
                ++slot;
        records.push_back({family, slot, label, kind, max, defaultValue});
    };

    using F = ControlFamily;
    using K = ControlKind;
    for (const char* label : {"Bank", "Setup", "Disk", "Midi", "Sample"})
        add(F::button, label, K::trigger);
    for (const char* label : {"Tempo", "Left", "Right", "Enter"})
        add(F::button, label, K::momentary);
    for (int digit = 0; digit <= 9; ++digit)
        add(F::button, "Numpad " + juce::String(digit), K::momentary);
    add(F::button, "Mode", K::trigger);
    add(F::button, "Song/Segment", K::toggle);
    // Labels count from 1 but slots from 0: Programming 1 is button 21, after Mode at 19 and
    // Song/Segment at 20.
    for (int n = 1; n <= 8; ++n)
        add(F::button, "Programming " + juce::String(n), K::momentary);

    add(F::transport, "Tap/Repeat", K::momentary);
    add(F::transport, "Run/Stop", K::trigger);
    add(F::transport, "Rec/Edit", K::trigger);

    for (int n = 1; n <= 8; ++n)
        add(F::pad, "Pad " + juce::String(n), K::momentary);
    for (int n = 1; n <= 8; ++n)
        add(F::fader, "Fader " + juce::String(n), K::continuous, 127.0f, 64.0f);
    for (const char* label : {"Mix Volume", "Metronome Volume", "Sample Gain"})
        add(F::knob, label, K::continuous, 127.0f, 64.0f);
    return records;
}
} // namespace

void ControlRegistry::registerBuiltinControls()
{
    for (const auto& record : builtinPositionalRecords())
    {
        ControlDescriptor descriptor;
        descriptor.address = ControlAddress::positional(record.family, record.slot);
        descriptor.label = record.label;
        descriptor.kind = record.kind;
        descriptor.min = 0.0f;
        descriptor.max = record.max;
        descriptor.defaultValue = record.defaultValue;
        // A record beyond positionalSlotCount of its family is refused here without notice, so the
        // table and those counts must change together.
        registerControl(std::move(descriptor));
    }
}
} // namespace ovra
