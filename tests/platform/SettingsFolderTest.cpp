#include "platform/SettingsFolder.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using ovra::platform::settingsFolderOverrideVariable;

TEST(SettingsFolder, DefaultsToConfigFolderInHome)
{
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

    ovra::test::ScopedEnvironment relative("XDG_CONFIG_HOME", "not/absolute");
    EXPECT_TRUE(ovra::platform::settingsFolder().getFullPathName().endsWith(".config/daw-Ovra"));
}

TEST(SettingsFolder, EmptyOverrideIsIgnored)
{
    ovra::test::ScopedEnvironment empty(settingsFolderOverrideVariable, "");
    ovra::test::ScopedEnvironment noXdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_TRUE(ovra::platform::settingsFolder().getFullPathName().endsWith(".config/daw-Ovra"));
}
