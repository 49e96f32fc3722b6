#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::turntable
{
// The number the turntable's views keep a pointer's press under: its source index, with the
// mouse, touches and pens apart (the framework numbers each kind from 0), so that several
// pointers can hold controls at once.
inline int pointerKey(const juce::MouseInputSource& source)
{
    switch (source.getType())
    {
        case juce::MouseInputSource::InputSourceType::touch:
            return 1000 + source.getIndex();
        case juce::MouseInputSource::InputSourceType::pen:
            return 2000 + source.getIndex();
        case juce::MouseInputSource::InputSourceType::mouse:
        default:
            return source.getIndex();
    }
}
} // namespace ovra::ui::turntable
