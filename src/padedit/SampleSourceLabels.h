#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
class PadParameters;

// Short names of what a pad plays, for pads on screen, menus, strip names, editor titles and the
// default names of exported chops. Pure text; never empty by failure, only for an empty id.
//
// "stock:" + kit file name: the kit entry's display name; "ovra:" + bank + ":" + pad: the bank
// letter and pad number ("B3"); a "file:" or "content:" URL: its last path segment, decoded,
// without extension; anything else a file path: its last component without extension. Edit
// tags after "#" do not show.
juce::String sampleIdLabel(const juce::String& sampleId);

// The pad's label, preferring for audio held in the project what the pad's tree knows of its
// origin: its stock sound, then its source name without extension.
juce::String padSourceLabel(const PadParameters& pad);
} // namespace ovra
