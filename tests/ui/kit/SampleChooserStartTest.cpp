// A sound chooser opens in a folder that exists, so no folder name is typed into its file field.
#include "support/TempFolder.h"
#include "ui/kit/SampleChooserStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovra::test
{
namespace
{
// HOME pointed at a folder for the life of the object.
struct HomeAt
{
    explicit HomeAt(const juce::File& home)
    {
        const char* old = std::getenv("HOME");
        mHad = old != nullptr;
        mSaved = mHad ? old : "";
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~HomeAt()
    {
        if (mHad)
            ::setenv("HOME", mSaved.c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    bool mHad = false;
    std::string mSaved;
};

TEST(SampleChooserStart, OpensInTheMusicFolderOnlyWhenThereIsOne)
{
    TempFolder temp;
    const auto home = temp.path().getChildFile("home");
    ASSERT_TRUE(home.createDirectory());
    {
        HomeAt at(home);
        EXPECT_EQ(ui::sampleChooserStart(), home) << "a home without a Music folder";
        EXPECT_TRUE(ui::sampleChooserStart().isDirectory());
    }
    ASSERT_TRUE(home.getChildFile("Music").createDirectory());
    {
        HomeAt at(home);
        EXPECT_EQ(ui::sampleChooserStart(), home.getChildFile("Music"));
    }
}
} // namespace
} // namespace ovra::test
