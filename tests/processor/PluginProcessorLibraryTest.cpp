// The standalone application keeps a sample library beside its settings; a plug-in has none.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "platform/SettingsFolder.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace ovra
{
namespace
{
// Each test gets its own temporary folder, and the override variable points the settings folder
// there. A processor made in a test therefore finds or creates library.db in that folder and
// leaves the user's own library alone.
class PluginProcessorLibrary : public testing::Test
{
protected:
    juce::File libraryFile() const { return temp.file("library.db"); }

    // Must be declared before settingsFolder: members are initialised in order of declaration, and
    // the variable's value is taken from temp.path().
    test::TempFolder temp;
    test::ScopedEnvironment settingsFolder{platform::settingsFolderOverrideVariable,
                                           temp.path().getFullPathName().toRawUTF8()};
};
} // namespace

TEST_F(PluginProcessorLibrary, APlugInHasNoLibrary)
{
    // No wrapper type is set here, so the processor is not built as the standalone application.
    PluginProcessor plugin;
    EXPECT_EQ(plugin.getLibraryStore(), nullptr);
    EXPECT_EQ(plugin.getLibraryImportService(), nullptr);
    EXPECT_FALSE(plugin.getEngine().getLibraryLookupHook());
    EXPECT_TRUE(plugin.takeLibraryNotice().isEmpty());
    EXPECT_FALSE(libraryFile().exists());
}

TEST_F(PluginProcessorLibrary, TheApplicationOpensItsLibraryStartsTheImportThreadAndAnswersPathsByContent)
{
    // Has to be in force before the processor is constructed, because JUCE's AudioProcessor takes
    // its wrapper type in the constructor.
    const test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor standalone;
    auto* store = standalone.getLibraryStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->isOpen());
    EXPECT_EQ(store->getDatabasePath(), libraryFile().getFullPathName());
    ASSERT_NE(standalone.getLibraryImportService(), nullptr);
    EXPECT_TRUE(standalone.getLibraryImportService()->isThreadRunning());
    EXPECT_TRUE(standalone.takeLibraryNotice().isEmpty());

    // A row written through the import thread, as the browser writes.
    bool written = false;
    // The first callback works on the store and the second reports completion. The lookups further
    // down need the row, so the test waits for the second callback before going on.
    standalone.getLibraryImportService()->submitWrite(
        [](library::LibraryStore& s)
        {
            const auto id = s.insertSample({"/sounds/kick.wav", "kick.wav", "wav", 1, 1, {}});
            library::LibraryStore::AnalysisUpdate update;
            // The row holds a signed hash while the hook takes an unsigned one. The cast turns -77
            // into 18446744073709551539, so a negative value shows that the top bit survives the
            // round trip.
            update.hash = -77;
            update.analysisStatus = "done";
            s.updateAnalysis(id, update);
        },
        [&written] { written = true; });
    ASSERT_TRUE(test::waitUntil([&written] { return written; }));
    const auto& hook = standalone.getEngine().getLibraryLookupHook();
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook(static_cast<uint64_t>(int64_t{-77})), juce::String("/sounds/kick.wav"));
    // An unknown hash gives an empty optional, not an empty path.
    EXPECT_FALSE(hook(12345).has_value());
}

TEST_F(PluginProcessorLibrary, ADamagedLibraryIsReplacedAndTheNoticeIsGivenOnce)
{
    juce::MemoryBlock garbage(4096, true);
    // The bytes run 7, 38, 69 and so on, which is not the header SQLite expects at the start of a
    // database.
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = static_cast<char>(i * 31 + 7);
    ASSERT_TRUE(libraryFile().replaceWithData(garbage.getData(), garbage.getSize()));

    const test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor standalone;
    ASSERT_TRUE(standalone.getLibraryStore()->isOpen());
    EXPECT_TRUE(standalone.getEngine().getLibraryLookupHook());
    const auto notice = standalone.takeLibraryNotice();
    EXPECT_TRUE(notice.startsWith("The sample library could not be read and was started afresh"));
    EXPECT_TRUE(standalone.takeLibraryNotice().isEmpty());
    // The damaged file is kept under a new name beside the fresh library, and exactly once.
    EXPECT_EQ(temp.path().findChildFiles(juce::File::findFiles, false, "library-damaged-*.db").size(), 1);
}

TEST_F(PluginProcessorLibrary, ALibraryOfANewerVersionStaysClosedWithoutThreadOrLookup)
{
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(libraryFile().getFullPathName().toRawUTF8(), &db), SQLITE_OK);
        // The raised user_version is what marks the file as newer. The connection is closed before
        // the processor opens the same file.
        sqlite3_exec(db, "CREATE TABLE samples (id INTEGER); PRAGMA user_version=7;", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    const test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor standalone;
    // The store and the service exist even when the library stays closed, so a null check alone
    // does not tell whether it can be used.
    ASSERT_NE(standalone.getLibraryStore(), nullptr);
    EXPECT_FALSE(standalone.getLibraryStore()->isOpen());
    ASSERT_NE(standalone.getLibraryImportService(), nullptr);
    EXPECT_FALSE(standalone.getLibraryImportService()->isThreadRunning());
    EXPECT_FALSE(standalone.getEngine().getLibraryLookupHook());
    EXPECT_TRUE(standalone.takeLibraryNotice().contains("newer"));
}
} // namespace ovra
