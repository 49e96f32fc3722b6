#include "processor/settings/SettingsStore.h"

#include "model/Identifiers.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedFileSizeCap.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <csignal>
#include <sys/resource.h>

namespace ovra
{
namespace
{

// The machine settings tree as the file holds it.
juce::ValueTree fileTree(const juce::File& file)
{
    juce::PropertiesFile properties(file, settingsFileOptions());
    properties.setNeedsToBeSaved(false);
    if (auto xml = juce::parseXML(properties.getValue(SettingsStore::machineSettingsKey)))
        return juce::ValueTree::fromXml(*xml);
    return {};
}

juce::String settingsText(const juce::String& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<settings " + attributes + "/>\r\n";
}

void writeMachineSettings(const juce::File& file, const juce::String& text)
{
    juce::PropertiesFile properties(file, settingsFileOptions());
    properties.setValue(SettingsStore::machineSettingsKey, text);
    ASSERT_TRUE(properties.save());
}

// Copies a real settings file into $OVRA_FUZZ_SEEDS/SettingsFile/ when that is set.
void writeFuzzSeed(const juce::File& settingsFile, const juce::String& seedName)
{
    if (const char* seeds = std::getenv("OVRA_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
    {
        const auto folder = juce::File(juce::String::fromUTF8(seeds)).getChildFile("SettingsFile");
        if (folder.createDirectory())
            settingsFile.copyFileTo(folder.getChildFile(seedName));
    }
}

class SettingsStoreTest : public testing::Test
{
protected:
    test::TempFolder temp;
    juce::File file = temp.file("daw-Ovra/daw-Ovra.settings");
};

TEST_F(SettingsStoreTest, SetWritesAtOnceAndAnotherStoreReadsIt)
{
    SettingsStore store(file);
    EXPECT_EQ(store.get(ids::theme), juce::var("dark"));
    store.set(ids::theme, "light");
    store.set(ids::lcdGlare, false);
    EXPECT_EQ(fileTree(file)[ids::theme], juce::var("light"));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.contains("<settings"));
    EXPECT_TRUE(text.contains("lcdGlare=\"0\""));

    writeFuzzSeed(file, "written-by-store.settings");

    SettingsStore other(file);
    // Read back from the file, values arrive as text.
    EXPECT_EQ(other.get(ids::lcdGlare).toString(), "0");
    EXPECT_EQ(other.get(ids::theme).toString(), "light");
    EXPECT_EQ(other.get(ids::machineBackground), juce::var("wood"));
    EXPECT_TRUE(other.get(ids::makeupGainEnabled).isVoid());
}

TEST_F(SettingsStoreTest, ProjectScopedKeysNeverReachTheFile)
{
    writeMachineSettings(file, settingsText("sp1200Mode=\"2\" theme=\"light\""));
    SettingsStore store(file);
    // Neither bound nor deferred: the default, whatever the file holds.
    EXPECT_EQ(store.get(ids::sp1200Mode), juce::var(0));

    // Binding a scoped key the file still holds rewrites the file without it.
    store.bind(ids::sp1200Mode, [] { return juce::var(1); }, [](const juce::var&) {}, true);
    EXPECT_FALSE(fileTree(file).hasProperty(ids::sp1200Mode));
    EXPECT_EQ(fileTree(file)[ids::theme], juce::var("light"));

    // A bound scoped key is applied, not stored or written.
    const auto before = file.getLastModificationTime();
    store.set(ids::sp1200Mode, 2);
    EXPECT_FALSE(store.settingsTree().hasProperty(ids::sp1200Mode));
    EXPECT_EQ(file.getLastModificationTime(), before);

    // An unbound scoped key waits in memory, survives other writes, and is applied when bound.
    store.set(ids::swingResolution, 3);
    EXPECT_EQ(store.get(ids::swingResolution), juce::var(3));
    store.set(ids::uiScale, 1.5);
    EXPECT_EQ(store.get(ids::swingResolution), juce::var(3));
    EXPECT_FALSE(fileTree(file).hasProperty(ids::swingResolution));

    juce::var applied;
    store.bind(ids::swingResolution, [] { return juce::var(7); }, [&](const juce::var& v) { applied = v; }, true);
    EXPECT_EQ(applied, juce::var(3));
    EXPECT_FALSE(store.settingsTree().hasProperty(ids::swingResolution));
    EXPECT_EQ(store.get(ids::swingResolution), juce::var(7));
}

TEST_F(SettingsStoreTest, BoundKeyStoresWhatTheComponentReports)
{
    writeMachineSettings(file, settingsText("metronomeGain=\"0.25\" engineBitDepth=\"twelve\""));
    SettingsStore store(file);
    double gain = 0.0;
    store.bind(ids::metronomeGain, [&] { return juce::var(gain); },
               [&](const juce::var& v) { gain = juce::jlimit(0.0, 1.0, static_cast<double>(v)); }, true);
    EXPECT_EQ(gain, 0.25);

    store.set(ids::metronomeGain, 3.0);
    EXPECT_EQ(gain, 1.0);
    EXPECT_EQ(store.settingsTree()[ids::metronomeGain], juce::var(1.0));
    EXPECT_EQ(static_cast<double>(fileTree(file)[ids::metronomeGain]), 1.0);

    // An invalid stored value is neither applied nor replaced.
    bool called = false;
    store.bind(ids::engineBitDepth, [] { return juce::var(12); }, [&](const juce::var&) { called = true; }, true);
    EXPECT_FALSE(called);
    EXPECT_EQ(store.settingsTree()[ids::engineBitDepth], juce::var("twelve"));

    store.eraseBinding(ids::metronomeGain);
    EXPECT_EQ(store.get(ids::metronomeGain), juce::var(1.0));
}

TEST_F(SettingsStoreTest, SaveLetsOwnValuesWinAndAdoptsTheRest)
{
    SettingsStore mine(file);
    SettingsStore theirs(file);
    theirs.set(ids::theme, "light");
    theirs.set(ids::padColor, "ff00ff00");
    mine.settingsTree().setProperty(ids::theme, "blue", nullptr);
    mine.save();
    EXPECT_EQ(fileTree(file)[ids::theme], juce::var("blue"));
    EXPECT_EQ(mine.get(ids::padColor).toString(), "ff00ff00");
}

TEST(SettingsStoreKinds, ValidityAndCoercion)
{
    struct Case
    {
        juce::Identifier key;
        juce::var value;
        bool valid;
        juce::var coerced;
    };
    const Case cases[] = {
        {ids::lcdGlare, "TRUE ", true, true},
        {ids::lcdGlare, "yes", false, {}},
        {ids::lcdGlare, "2", false, {}},
        {ids::lcdGlare, 2, true, true},
        {ids::lcdGlare, "0", true, false},
        {ids::engineBitDepth, " 42 ", true, 42},
        {ids::engineBitDepth, "42abc", false, {}},
        {ids::engineBitDepth, "", false, {}},
        {ids::engineBitDepth, "123456789012345678901234", false, {}},
        {ids::metronomeGain, 0.1, true, 0.10000000149011612},
        {ids::countInBars, 0.1, true, 0.1},
        {ids::countInBars, "2.5", true, 2.5},
        {ids::metronomeGain, "1e999", false, {}},
        {ids::metronomeGain, "nan", false, {}},
        {ids::theme, 12, false, {}},
        {ids::theme, "12", true, "12"},
        {ids::makeupGainEnabled, "anything", true, "anything"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.toString() + " <- '" + c.value.toString() + "'");
        EXPECT_EQ(SettingsStore::isValidForKey(c.key, c.value), c.valid);
        if (c.valid)
        {
            EXPECT_TRUE(SettingsStore::coerceToKind(c.key, c.value).equalsWithSameType(c.coerced));
        }
    }
}

// Damaged settings: what can be read survives, the rest is set aside beside the file.
TEST_F(SettingsStoreTest, DamagedSettingsKeepTheReadableValues)
{
    struct Case
    {
        const char* name;
        bool damageWholeFile;
    };
    for (const Case c : {Case{"machine settings cut short", false}, Case{"settings file cut short", true}})
    {
        SCOPED_TRACE(c.name);
        file.getParentDirectory().deleteRecursively();
        {
            SettingsStore writer(file);
            writer.set(ids::theme, "light");
            writer.set(ids::uiScale, 1.5);
            writer.set(ids::lastOpenedProject, "/music/a & b.ovra");
            writer.set(ids::padColor, "ff112233");
        }
        const auto good = file.loadFileAsString();
        if (c.damageWholeFile)
        {
            // Cut inside the last attribute of the machine settings: the file no longer parses.
            const int cut = good.indexOf("padColor");
            ASSERT_GT(cut, 0);
            file.replaceWithText(good.substring(0, cut + 14));
        }
        else
        {
            writeMachineSettings(file, settingsText("theme=\"light\" uiScale=\"1.5\" lastOpenedProject=\"/music/a &amp; b.ovra\" padColor=\"ff11"));
        }

        SettingsStore store(file);
        EXPECT_EQ(store.get(ids::theme).toString(), "light");
        EXPECT_EQ(store.get(ids::uiScale).toString(), "1.5");
        EXPECT_EQ(store.get(ids::lastOpenedProject).toString(), "/music/a & b.ovra");
        EXPECT_EQ(store.get(ids::padColor).toString(), ""); // the cut value is not guessed

        const auto aside = file.getSiblingFile("daw-Ovra.settings.unreadable");
        ASSERT_TRUE(aside.existsAsFile());
        EXPECT_TRUE(aside.loadFileAsString().contains("padColor"));
        EXPECT_FALSE(aside.getSiblingFile("daw-Ovra.settings (2).unreadable").exists());

        store.set(ids::helpIntroSeen, true);
        const auto written = fileTree(file);
        EXPECT_EQ(written[ids::theme].toString(), "light");
        EXPECT_EQ(written[ids::uiScale].toString(), "1.5");
        EXPECT_EQ(written[ids::helpIntroSeen].toString(), "1");
    }
}

// Texts on which the framework's XML parser never returns: the start goes on from defaults
// and the text is kept beside the file.
TEST_F(SettingsStoreTest, TextTheXmlParserCannotFinishIsSetAside)
{
    const juce::String endless = "<settings theme=\"light\"><?x?>text</settings>";
    for (const bool wholeFile : {false, true})
    {
        SCOPED_TRACE(wholeFile ? "the settings file" : "the machine settings");
        file.getParentDirectory().deleteRecursively();
        if (wholeFile)
        {
            ASSERT_TRUE(file.getParentDirectory().createDirectory());
            ASSERT_TRUE(file.replaceWithText("<?xml version=\"1.0\"?>\n<PROPERTIES>" + endless + "</PROPERTIES>"));
        }
        else
        {
            // Written by hand: the framework's own save parses every value and would not return.
            juce::XmlElement properties("PROPERTIES");
            auto* value = properties.createNewChildElement("VALUE");
            value->setAttribute("name", SettingsStore::machineSettingsKey);
            value->setAttribute("val", endless);
            ASSERT_TRUE(file.getParentDirectory().createDirectory());
            ASSERT_TRUE(file.replaceWithText(properties.toString()));
        }

        SettingsStore store(file);
        const auto aside = file.getSiblingFile("daw-Ovra.settings.unreadable");
        ASSERT_TRUE(aside.existsAsFile());
        EXPECT_TRUE(aside.loadFileAsString().contains("&lt;?x?&gt;text") || aside.loadFileAsString().contains("<?x?>text"));

        store.set(ids::uiScale, 2.0);
        EXPECT_DOUBLE_EQ(static_cast<double>(fileTree(file)[ids::uiScale]), 2.0);
    }
}

TEST_F(SettingsStoreTest, AFileThatIsNotUtf8IsSetAsideByteForByte)
{
    const char damaged[] = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"pluginBlacklis\xff\xff\xfft\" "
                           "val=\"/x/A.vst";
    const juce::MemoryBlock bytes(damaged, sizeof(damaged) - 1);
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));

    SettingsStore store(file);
    juce::MemoryBlock aside;
    ASSERT_TRUE(file.getSiblingFile("daw-Ovra.settings.unreadable").loadFileAsData(aside));
    EXPECT_EQ(aside, bytes);
    store.set(ids::uiScale, 2.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(fileTree(file)[ids::uiScale]), 2.0);
}

TEST_F(SettingsStoreTest, ForeignXmlRootCountsAsEmpty)
{
    writeMachineSettings(file, "<?xml version=\"1.0\"?><other theme=\"light\"/>");
    SettingsStore store(file);
    EXPECT_EQ(store.get(ids::theme), juce::var("dark"));
    store.set(ids::uiScale, 2.0);
    EXPECT_EQ(fileTree(file).getType(), ids::settings);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsMemoryAndIsRetried)
{
    SettingsStore store(file);
    store.set(ids::theme, "light");
    // A folder where the file should be: the write fails.
    file.deleteFile();
    ASSERT_TRUE(file.createDirectory());
    store.set(ids::uiScale, 2.0);
    EXPECT_EQ(store.get(ids::uiScale), juce::var(2.0));
    file.deleteRecursively();
    store.set(ids::padColor, "ff000000");
    // The next successful save writes the value whose own save failed, and memory keeps it.
    const auto written = fileTree(file);
    EXPECT_EQ(written[ids::padColor], juce::var("ff000000"));
    EXPECT_EQ(written[ids::uiScale], juce::var(2.0));
    EXPECT_EQ(store.get(ids::uiScale), juce::var(2.0));
}

TEST_F(SettingsStoreTest, CutShortWriteLeavesTheLastWholeFile)
{
    SettingsStore store(file);
    store.set(ids::theme, "light");
    const auto before = file.loadFileAsString();
    ASSERT_TRUE(before.contains("theme=\"light\""));

    {
        const test::ScopedFileSizeCap cap(static_cast<rlim_t>(before.length() / 2));
        ASSERT_TRUE(cap.active());
        store.set(ids::uiScale, 2.0);
    }

    // The file is the last one written whole, and no half-written sibling is left behind.
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
    EXPECT_EQ(store.get(ids::uiScale), juce::var(2.0));

    store.set(ids::padColor, "ff000000");
    const auto written = fileTree(file);
    EXPECT_EQ(written[ids::padColor], juce::var("ff000000"));
    EXPECT_EQ(written[ids::uiScale], juce::var(2.0));
    EXPECT_EQ(written[ids::theme], juce::var("light"));
    EXPECT_EQ(store.get(ids::uiScale), juce::var(2.0));
}

// Two processes writing the same file: each keeps the other's keys.
constexpr const char* childFileVariable = "OVRA_SETTINGS_CHILD_FILE";
constexpr const char* childPrefixVariable = "OVRA_SETTINGS_CHILD_PREFIX";
constexpr int keysPerChild = 25;

TEST(SettingsStoreChildProcess, WritesItsKeysWhenStartedByTheTwoProcessTest)
{
    const char* path = std::getenv(childFileVariable);
    const char* prefix = std::getenv(childPrefixVariable);
    if (path == nullptr || prefix == nullptr)
        GTEST_SKIP() << "runs only as the child of the two-process test";
    SettingsStore store{juce::File(juce::String::fromUTF8(path))};
    for (int i = 0; i < keysPerChild; ++i)
        store.set(juce::Identifier(juce::String(prefix) + juce::String(i)), i);
}

bool runChildren(const juce::File& file, const std::vector<juce::String>& prefixes)
{
    test::ScopedEnvironment path(childFileVariable, file.getFullPathName().toRawUTF8());
    std::vector<std::unique_ptr<juce::ChildProcess>> children;
    for (const auto& prefix : prefixes)
    {
        test::ScopedEnvironment name(childPrefixVariable, prefix.toRawUTF8());
        auto child = std::make_unique<juce::ChildProcess>();
        const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
        if (!child->start(juce::StringArray{self, "--gtest_filter=SettingsStoreChildProcess.*"}, 0))
            return false;
        children.push_back(std::move(child));
    }
    bool ok = true;
    for (auto& child : children)
        ok = child->waitForProcessToFinish(60000) && child->getExitCode() == 0 && ok;
    return ok;
}

TEST_F(SettingsStoreTest, WritesOfAnotherProcessAreKept)
{
    SettingsStore mine(file);
    mine.set(ids::theme, "light");

    // Another process writes while this store holds its own tree; the next write here merges.
    ASSERT_TRUE(runChildren(file, {"childKey"}));
    mine.set(ids::uiScale, 1.25);

    const auto written = fileTree(file);
    EXPECT_EQ(written[ids::theme], juce::var("light"));
    EXPECT_EQ(written[ids::uiScale], juce::var(1.25));
    for (int i = 0; i < keysPerChild; ++i)
        EXPECT_EQ(written[juce::Identifier("childKey" + juce::String(i))].toString(), juce::String(i));
    // The second writer adopts the other's values.
    EXPECT_EQ(mine.get(juce::Identifier("childKey3")).toString(), "3");
}

TEST_F(SettingsStoreTest, ConcurrentProcessesLoseNoKey)
{
    ASSERT_TRUE(runChildren(file, {"alpha", "beta", "gamma"}));
    const auto written = fileTree(file);
    for (const char* prefix : {"alpha", "beta", "gamma"})
        for (int i = 0; i < keysPerChild; ++i)
            EXPECT_TRUE(written.hasProperty(juce::Identifier(prefix + juce::String(i)))) << prefix << i;
}

} // namespace
} // namespace ovra
