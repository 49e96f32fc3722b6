#include "ui/face/FaceLifetimeHooks.h"

#include "processor/PluginProcessor.h"
#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
void installFaceLifetimeHooks()
{
    PluginProcessor::setLifetimeHooks(
        {[] { MachineAssets::ensureLoaded(); }, [] { MachineAssets::releaseAll(); }});
}
} // namespace ovra::ui
