/*
 * Hands out the machine assets' background texture by reference, without a copy.
 */
#include "ui/pads/PadFaceTexture.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
const juce::Image& padFaceTexture()
{
    return MachineAssets::backgroundTexture();
}
} // namespace ovra::ui
