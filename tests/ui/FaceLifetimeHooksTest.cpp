/*
 * Follows the shared face assets through the processors' lifetimes: with the hooks installed they
 * load with the first processor, count each further one and unload with the last.
 */
#include "processor/PluginProcessor.h"
#include "ui/face/FaceLifetimeHooks.h"
#include "ui/kit/MachineAssets.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
TEST(FaceLifetimeHooks, TheAssetsLiveAsLongAsAnyProcessor)
{
    ui::installFaceLifetimeHooks();
    {
        auto first = std::make_unique<PluginProcessor>();
        EXPECT_TRUE(ui::MachineAssets::isLoaded());
        {
            PluginProcessor second;
            EXPECT_EQ(ui::MachineAssets::userCount(), 2);
        }
        EXPECT_TRUE(ui::MachineAssets::isLoaded());
        first.reset();
        EXPECT_FALSE(ui::MachineAssets::isLoaded());
    }
    // Empty hooks replace the installed ones, so a new processor loads nothing.
    PluginProcessor::setLifetimeHooks({});
    PluginProcessor without;
    EXPECT_FALSE(ui::MachineAssets::isLoaded());
}
} // namespace
} // namespace ovra
