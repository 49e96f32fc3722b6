#pragma once

#include "processor/PluginProcessor.h"

namespace ovra::ui
{
// Makes every processor load the face's shared assets when it is built and release them when
// it goes (MachineAssets::ensureLoaded / releaseAll), and run the hooks given as well (after the
// loading, before the release). The application installs this once at start-up, with the editor
// factory.
void installFaceLifetimeHooks(PluginProcessor::LifetimeHooks alsoRun = {});
} // namespace ovra::ui
