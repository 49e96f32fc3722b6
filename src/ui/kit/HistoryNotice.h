#pragma once

#include "model/PadNumbering.h"

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// What a step of the history tells when it is undone or redone: "Undo: Trim (A1)", with the pad
// when the whole step concerns one; a step over several pads ("Undo: Record") names none, so its
// undo and its redo read alike.
inline juce::String historyNotice(const juce::String& verb, const juce::String& name, int pad)
{
    auto text = verb;
    if (name.isNotEmpty())
        text << ": " << name;
    if (isValidPadNumber(pad))
        text << " (" << padDisplayName(pad) << ")";
    return text;
}
} // namespace ovra::ui
