#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The texture the pads' faces are drawn with: the machine texture the appearance settings
// chose, its adjusted copy (brightness, blur) when there is one, else the image as loaded; an
// invalid image while the machine assets are not loaded.
//
// (The appearance settings do not choose textures yet: this is the built-in face texture until
// they do.)
const juce::Image& padFaceTexture();
} // namespace ovra::ui
