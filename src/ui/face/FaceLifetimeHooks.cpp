/*
 * Wraps the caller's two hooks in lambdas that also load and release the shared machine assets,
 * and hands the pair to PluginProcessor.
 */
#include "ui/face/FaceLifetimeHooks.h"

#include "processor/PluginProcessor.h"
#include "ui/kit/MachineAssets.h"

#include <utility>

namespace ovra::ui
{
void installFaceLifetimeHooks(PluginProcessor::LifetimeHooks alsoRun)
{
    PluginProcessor::setLifetimeHooks({[built = std::move(alsoRun.constructed)]
                                       {
                                           MachineAssets::ensureLoaded();
                                           // Either hook may be empty, as alsoRun defaults to {},
                                           // so each is tested before its call.
                                           if (built)
                                               built();
                                       },
                                       [gone = std::move(alsoRun.destroyed)]
                                       {
                                           if (gone)
                                               gone();
                                           // Released last, so the caller's hook can still use the
                                           // assets.
                                           MachineAssets::releaseAll();
                                       }});
}
} // namespace ovra::ui
