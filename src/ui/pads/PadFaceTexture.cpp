#include "ui/pads/PadFaceTexture.h"

#include "ui/face/MachineAssets.h"

namespace ovra
{
const juce::Image& padFaceTexture()
{
    return MachineAssets::backgroundTexture();
}
} // namespace ovra
