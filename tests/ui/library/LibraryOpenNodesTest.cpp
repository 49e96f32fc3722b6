// The library browser keeps its open nodes in the machine settings file: however many the user
// opened, and however long their names, the file reads back at the next start with every other
// setting, and the newest opened nodes open again. 2,000 open folders once made a file that was
// refused whole, every setting lost.
#include "ui/library/LibraryBrowserViewModel.h"

#include "model/Identifiers.h"
#include "platform/WritableText.h"
#include "processor/settings/SettingsStore.h"
#include "support/OddTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace
{
using ovra::ui::libraryui::LibraryBrowserViewModel;
namespace ids = ovra::ids;

// 2,000 folders of long names full of references: the newest within the bound are kept.
TEST(LibraryOpenNodes, AreKeptNewestFirstWithinTheirBoundAndTheFileReadsBack)
{
    ovra::test::TempFolder temp;
    const auto file = temp.file("daw-Ovra/daw-Ovra.settings");
    std::vector<juce::String> opened;
    for (int i = 0; i < 2000; ++i)
        opened.push_back("f:" + juce::String::fromUTF8("Drums & \"Bass\" caf\xc3\xa9/<Kit> ") + juce::String(i) + "/" +
                         juce::String::repeatedString("long folder name ", 4));
    const auto text = LibraryBrowserViewModel::expandedKeysText(opened);
    {
        ovra::SettingsStore store(file);
        store.set(ids::theme, "light");
        store.set(ids::libraryOpenNodes, text);
        store.flush();
    }
    ovra::SettingsStore reread(file);
    EXPECT_TRUE(reread.takeDamageNotice().isEmpty());
    EXPECT_TRUE(!file.getSiblingFile(file.getFileName() + ".unreadable").exists());
    EXPECT_EQ(reread.get(ids::theme).toString(), "light");
    const auto kept = LibraryBrowserViewModel::expandedKeyListFromText(reread.get(ids::libraryOpenNodes).toString());
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), LibraryBrowserViewModel::maxKeptOpenNodes);
    int bytes = 0;
    for (const auto& key : kept)
        bytes += key.getNumBytesAsUTF8();
    EXPECT_LE(bytes, LibraryBrowserViewModel::maxKeptOpenNodeBytes);
    // The newest opened, in the order they were opened.
    EXPECT_EQ(kept, std::vector<juce::String>(opened.end() - static_cast<std::ptrdiff_t>(kept.size()), opened.end()));

    // Fewer than the bound are all kept, in their order.
    std::vector<juce::String> few(opened.begin(), opened.begin() + 3);
    EXPECT_EQ(LibraryBrowserViewModel::expandedKeyListFromText(LibraryBrowserViewModel::expandedKeysText(few)), few);
}

// A folder opened whose label holds any odd text, beside plain ones: after a restart every one
// opens again, the odd one by its label as it could be written. One such label was written as
// "\udcff" and closed every open folder at the next start; an emoji came back as two broken
// halves.
TEST(LibraryOpenNodes, AFolderOfEveryOddLabelOpensAgainBesideTheOthers)
{
    int round = 0;
    for (const auto& odd : ovra::test::oddTexts())
    {
        SCOPED_TRACE(odd.what);
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra/daw-Ovra.settings");
        const std::vector<juce::String> opened{"f:Drums", "f:" + odd.given + juce::String(++round), "f:Loops/Kits"};
        {
            ovra::SettingsStore store(file);
            store.set(ids::libraryOpenNodes, LibraryBrowserViewModel::expandedKeysText(opened));
            store.flush();
        }
        ovra::SettingsStore reread(file);
        EXPECT_TRUE(reread.takeDamageNotice().isEmpty());
        const auto kept = LibraryBrowserViewModel::expandedKeyListFromText(reread.get(ids::libraryOpenNodes).toString());
        // A label past the bound of the kept keys is the one left out, the newer ones stay.
        if (opened[1].getNumBytesAsUTF8() + opened[2].getNumBytesAsUTF8() > LibraryBrowserViewModel::maxKeptOpenNodeBytes)
        {
            EXPECT_EQ(kept, std::vector<juce::String>{opened[2]});
            continue;
        }
        EXPECT_EQ(kept, (std::vector<juce::String>{opened[0], ovra::platform::writableText(opened[1]), opened[2]}));
    }
}
} // namespace
