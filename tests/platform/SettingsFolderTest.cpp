#include "platform/SettingsFolder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets or clears the override for the life of the object and restores the old value.
class ScopedOverride
{
public:
    explicit ScopedOverride(const char* value)
    {
        if (const char* old = std::getenv(ovra::platform::settingsFolderOverrideVariable))
            mOld = old;
        if (value != nullptr)
            ::setenv(ovra::platform::settingsFolderOverrideVariable, value, 1);
        else
            ::unsetenv(ovra::platform::settingsFolderOverrideVariable);
    }
    ~ScopedOverride()
    {
        if (mOld)
            ::setenv(ovra::platform::settingsFolderOverrideVariable, mOld->c_str(), 1);
        else
            ::unsetenv(ovra::platform::settingsFolderOverrideVariable);
    }

private:
    std::optional<std::string> mOld;
};
} // namespace

TEST(SettingsFolder, DefaultsToConfigFolderInHome)
{
    ScopedOverride none(nullptr);
    const auto expected = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                              .getChildFile(".config/daw-Ovra");
    EXPECT_EQ(ovra::platform::settingsFolder(), expected);
}

TEST(SettingsFolder, EnvironmentOverrideWins)
{
    ovra::test::TempFolder temp;
    ScopedOverride set(temp.path().getFullPathName().toRawUTF8());
    EXPECT_EQ(ovra::platform::settingsFolder(), temp.path());
}

TEST(SettingsFolder, EmptyOverrideIsIgnored)
{
    ScopedOverride empty("");
    EXPECT_TRUE(ovra::platform::settingsFolder().getFullPathName().endsWith(".config/daw-Ovra"));
}
