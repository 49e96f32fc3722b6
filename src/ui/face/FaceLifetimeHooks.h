#pragma once

namespace ovra::ui
{
// Makes every processor load the face's shared assets when it is built and release them when
// it goes (MachineAssets::ensureLoaded / releaseAll). The application installs this once at
// start-up, with the editor factory.
void installFaceLifetimeHooks();
} // namespace ovra::ui
