#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The open hand that says "this can be dragged", drawn here: the framework's own drag-hand
// cursor is a small GIF its decoder reads past the end of a buffer. Message thread; keep the
// cursor as long as the component that shows it rather than making one per pointer move.
juce::MouseCursor dragHandCursor();

// The picture of that cursor (white hand, dark outline, transparent around), `size` pixels
// square; its hot spot is the centre.
juce::Image dragHandPicture(int size);
} // namespace ovra::ui
