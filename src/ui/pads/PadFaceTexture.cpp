#include "ui/pads/PadFaceTexture.h"

#include "ui/face/MachineAssets.h"

namespace ovra::ui
{
const juce::Image& padFaceTexture()
{
    return MachineAssets::backgroundTexture();
}
} // namespace ovra::ui
