/*
 * Pins down where the settings folder is looked for: the override variable first, then
 * XDG_CONFIG_HOME when it is an absolute path, then .config in the home folder. Each test holds
 * the variables its answer depends on in scoped objects and asks for the folder while they live.
 * The last test turns to whether the chosen folder takes files, with a fresh folder, a locked one
 * and one that cannot be made.
 */
#include "platform/SettingsFolder.h"

#include "support/FailingFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using ovra::platform::settingsFolderOverrideVariable;

TEST(SettingsFolder, DefaultsToConfigFolderInHome)
{
    // Both variables have to be out of the way, as either one set on the machine would lead away
    // from the home folder.
    ovra::test::ScopedEnvironment none(settingsFolderOverrideVariable, nullptr);
    ovra::test::ScopedEnvironment noXdg("XDG_CONFIG_HOME", nullptr);
    const auto expected =
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config/daw-Ovra");
    EXPECT_EQ(ovra::platform::settingsFolder(), expected);
}

TEST(SettingsFolder, EnvironmentOverrideWins)
{
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment set(settingsFolderOverrideVariable,
                                      temp.path().getFullPathName().toRawUTF8());
    EXPECT_EQ(ovra::platform::settingsFolder(), temp.path());
}

TEST(SettingsFolder, FollowsXdgConfigHome)
{
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment none(settingsFolderOverrideVariable, nullptr);
    ovra::test::ScopedEnvironment xdg("XDG_CONFIG_HOME", temp.path().getFullPathName().toRawUTF8());
    EXPECT_EQ(ovra::platform::settingsFolder(), temp.path().getChildFile("daw-Ovra"));
    EXPECT_EQ(ovra::platform::settingsFile(), temp.path().getChildFile("daw-Ovra/daw-Ovra.settings"));

    // A second value for the same variable while the first object still lives. A relative path is
    // passed over, not resolved against the working directory, so the answer is the home folder
    // again.
    ovra::test::ScopedEnvironment relative("XDG_CONFIG_HOME", "not/absolute");
    EXPECT_TRUE(ovra::platform::settingsFolder().getFullPathName().endsWith(".config/daw-Ovra"));
}

TEST(SettingsFolder, EmptyOverrideIsIgnored)
{
    // Set but empty counts as not set.
    ovra::test::ScopedEnvironment empty(settingsFolderOverrideVariable, "");
    ovra::test::ScopedEnvironment noXdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_TRUE(ovra::platform::settingsFolder().getFullPathName().endsWith(".config/daw-Ovra"));
}

// A settings folder that takes no file is found out at once, with the reason; a writable one
// (made when missing) is left holding nothing more than it held.
TEST(SettingsFolder, AFolderThatTakesNoFileIsToldWithItsReason)
{
    ovra::test::TempFolder temp;
    {
        const auto fresh = temp.path().getChildFile("new/daw-Ovra");
        ovra::test::ScopedEnvironment set(settingsFolderOverrideVariable, fresh.getFullPathName().toRawUTF8());
        EXPECT_EQ(ovra::platform::settingsFolderWriteProblem(), "");
        EXPECT_TRUE(fresh.isDirectory());
        EXPECT_EQ(fresh.findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 0) << "the probe is gone";
    }
    const auto locked = temp.path().getChildFile("locked");
    ovra::test::ScopedReadOnlyFolder readOnly(locked);
    // Where the folder still takes files, the two checks below would have no problem to find.
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only folder to try here";
    {
        ovra::test::ScopedEnvironment set(settingsFolderOverrideVariable, locked.getFullPathName().toRawUTF8());
        const auto problem = ovra::platform::settingsFolderWriteProblem();
        EXPECT_TRUE(problem.startsWith("the folder " + locked.getFullPathName() + " cannot be written")) << problem;
    }
    {
        // This folder does not exist and its parent takes no new entry, so the failing step is the
        // making, and the message names the child.
        const auto below = locked.getChildFile("daw-Ovra");
        ovra::test::ScopedEnvironment set(settingsFolderOverrideVariable, below.getFullPathName().toRawUTF8());
        const auto problem = ovra::platform::settingsFolderWriteProblem();
        EXPECT_TRUE(problem.startsWith("the folder " + below.getFullPathName() + " cannot be made")) << problem;
    }
}
