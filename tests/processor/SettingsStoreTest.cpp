#include "processor/settings/SettingsStore.h"

#include "platform/SettingsFileAccess.h"
#include "model/Identifiers.h"
#include "support/QueuedMessages.h"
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
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(ovra::platform::savePropertiesFile(properties, file, "Test"));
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

TEST_F(SettingsStoreTest, SetWritesWhenTheTurnEndsAndAnotherStoreReadsIt)
{
    SettingsStore store(file);
    EXPECT_EQ(store.get(ids::theme), juce::var("dark"));
    store.set(ids::theme, "light");
    store.set(ids::lcdGlare, false);
    test::deliverQueuedMessages();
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
    test::deliverQueuedMessages();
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
    test::deliverQueuedMessages();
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
    test::deliverQueuedMessages();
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
        test::deliverQueuedMessages();
        const auto written = fileTree(file);
        EXPECT_EQ(written[ids::theme].toString(), "light");
        EXPECT_EQ(written[ids::uiScale].toString(), "1.5");
        EXPECT_EQ(written[ids::helpIntroSeen].toString(), "1");
    }
}

// What a damaged file still holds is laid over what the store held, in the file's order: a
// name already held keeps its place, a name given twice takes its last value, a nameless value
// is dropped and new names follow.
TEST_F(SettingsStoreTest, SalvagedValuesKeepTheirOrderAndANameGivenTwiceTakesItsLastValue)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    {
        juce::PropertiesFile properties(file, settingsFileOptions());
        properties.setValue("kept", "1");
        properties.setValue("changed", "old");
        ASSERT_TRUE(ovra::platform::savePropertiesFile(properties, file, "Test"));
    }
    SettingsStore store(file);
    // Another writer leaves the file cut short.
    ASSERT_TRUE(file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                     "<VALUE name=\"second\" val=\"a\"/>\n<VALUE name=\"changed\" val=\"new\"/>\n"
                                     "<VALUE name=\"\" val=\"nameless\"/>\n<VALUE name=\"first\" val=\"b\"/>\n"
                                     "<VALUE name=\"second\" val=\"c\"/>\n<VAL"));
    store.set(ids::theme, "light");
    store.flush();

    juce::PropertiesFile written(file, settingsFileOptions());
    written.setNeedsToBeSaved(false);
    juce::StringArray names;
    for (const auto& name : written.getAllProperties().getAllKeys())
        if (name != SettingsStore::machineSettingsKey)
            names.add(name + "=" + written.getValue(name));
    EXPECT_EQ(names.joinIntoString(" "), "kept=1 changed=new second=c first=b");
    EXPECT_EQ(fileTree(file)[ids::theme].toString(), "light");
}

// A value whose closing tag is lost ends where the next entry starts, not at the end of the file
// (each such value would otherwise hold all the rest, and be found after a search to the end).
TEST_F(SettingsStoreTest, ASalvagedValueWithoutItsClosingTagEndsAtTheNextEntry)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                     "<VALUE name=\"first\">one</VALU>\n<VALUE name=\"second\">two</VALUE>\n"
                                     "<VALUE name=\"third\">three\n<VALUE name=\"fourth\" val=\"d\"/>\n<VAL"));
    SettingsStore store(file);
    store.set(ids::theme, "light");
    store.flush();

    juce::PropertiesFile written(file, settingsFileOptions());
    written.setNeedsToBeSaved(false);
    EXPECT_EQ(written.getValue("first"), "one</VALU>");
    EXPECT_EQ(written.getValue("second"), "two");
    EXPECT_EQ(written.getValue("third"), "three");
    EXPECT_EQ(written.getValue("fourth"), "d");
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
        test::deliverQueuedMessages();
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
    test::deliverQueuedMessages();
    EXPECT_DOUBLE_EQ(static_cast<double>(fileTree(file)[ids::uiScale]), 2.0);
}

TEST_F(SettingsStoreTest, ForeignXmlRootCountsAsEmpty)
{
    writeMachineSettings(file, "<?xml version=\"1.0\"?><other theme=\"light\"/>");
    SettingsStore store(file);
    EXPECT_EQ(store.get(ids::theme), juce::var("dark"));
    store.set(ids::uiScale, 2.0);
    test::deliverQueuedMessages();
    EXPECT_EQ(fileTree(file).getType(), ids::settings);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsMemoryAndIsRetried)
{
    SettingsStore store(file);
    store.set(ids::theme, "light");
    test::deliverQueuedMessages();
    // A folder where the file should be: the write fails.
    file.deleteFile();
    ASSERT_TRUE(file.createDirectory());
    store.set(ids::uiScale, 2.0);
    test::deliverQueuedMessages();
    EXPECT_EQ(store.get(ids::uiScale), juce::var(2.0));
    file.deleteRecursively();
    store.set(ids::padColor, "ff000000");
    test::deliverQueuedMessages();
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
    test::deliverQueuedMessages();
    const auto before = file.loadFileAsString();
    ASSERT_TRUE(before.contains("theme=\"light\""));

    {
        const test::ScopedFileSizeCap cap(static_cast<rlim_t>(before.length() / 2));
        ASSERT_TRUE(cap.active());
        store.set(ids::uiScale, 2.0);
        test::deliverQueuedMessages();
    }

    // The file is the last one written whole, and no half-written sibling is left behind.
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
    EXPECT_EQ(store.get(ids::uiScale), juce::var(2.0));

    store.set(ids::padColor, "ff000000");
    test::deliverQueuedMessages();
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
    test::deliverQueuedMessages();

    // Another process writes while this store holds its own tree; the next write here merges.
    ASSERT_TRUE(runChildren(file, {"childKey"}));
    mine.set(ids::uiScale, 1.25);
    test::deliverQueuedMessages();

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

// A settings file of `entries` entries "e<i>" besides the machine settings.
juce::String propertiesWithEntries(int entries, bool closed)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        << "  <VALUE name=\"machineSettings\"><settings theme=\"light\"/></VALUE>\n";
    for (int i = 0; i < entries; ++i)
        out << "  <VALUE name=\"e" << i << "\" val=\"" << i << "\"/>\n";
    if (closed)
        out << "</PROPERTIES>\n";
    return out.toString();
}

// Every change used to re-read and write the whole file under the lock at once: with a large
// file each took seconds. The changes of one turn of the message loop are written together when
// it ends, laid over what the file holds, and none of the file's other entries is lost.
TEST_F(SettingsStoreTest, TheChangesOfOneTurnAreWrittenTogether)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // As many entries as a file may have, the machine settings among them.
    const int entries = platform::maxSettingsFileEntries - 1;
    const auto text = propertiesWithEntries(entries, true);
    ASSERT_TRUE(file.replaceWithText(text, false, false, "\n"));
    SettingsStore store(file);
    ASSERT_EQ(store.get(ids::theme).toString(), "light");

    for (int i = 0; i < 1000; ++i)
        store.set(juce::Identifier("change" + juce::String(i)), i);
    EXPECT_EQ(file.loadFileAsString(), text) << "nothing is written before the turn ends";

    test::deliverQueuedMessages();
    juce::PropertiesFile written(file, settingsFileOptions());
    EXPECT_EQ(written.getAllProperties().size(), entries + 1);
    EXPECT_EQ(written.getValue("e" + juce::String(entries - 1)), juce::String(entries - 1));
    const auto tree = fileTree(file);
    EXPECT_EQ(tree[ids::theme].toString(), "light");
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(tree[juce::Identifier("change" + juce::String(i))].toString(), juce::String(i)) << i;

    // A store that goes before its turn ends still writes its changes.
    {
        SettingsStore last(file);
        last.set(ids::uiScale, 1.5);
    }
    EXPECT_EQ(fileTree(file)[ids::uiScale].toString(), "1.5");
}

// A file of more entries than the program can have is set aside whole and the store starts from
// its defaults; a damaged one of that many is salvaged only up to that many.
TEST_F(SettingsStoreTest, AFileOfTooManyEntriesIsSetAsideWhole)
{
    for (const bool closed : {true, false})
    {
        SCOPED_TRACE(closed ? "a file that parses" : "a file cut short");
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        const auto text = propertiesWithEntries(100000, closed);
        ASSERT_TRUE(file.replaceWithText(text, false, false, "\n"));
        const auto aside = file.getSiblingFile("daw-Ovra.settings.unreadable");
        {
            SettingsStore store(file);
            // Set aside whole, and what can be read of it kept: the machine settings come first.
            EXPECT_EQ(store.get(ids::theme).toString(), "light");
            EXPECT_EQ(aside.loadFileAsString(), text);
            store.set(ids::uiScale, 2.0);
        }
        juce::PropertiesFile written(file, settingsFileOptions());
        EXPECT_LE(written.getAllProperties().size(), platform::maxSettingsFileEntries);
        EXPECT_DOUBLE_EQ(static_cast<double>(fileTree(file)[ids::uiScale]), 2.0);
    }
}

// Lock tests: a second process holds a settings file's lock until asked to let go.
constexpr const char* lockChildFileVariable = "OVRA_LOCK_CHILD_FILE";
constexpr const char* lockChildFolderVariable = "OVRA_LOCK_CHILD_FOLDER";

TEST(SettingsLockChildProcess, HoldsTheLockWhenStartedByTheLockTests)
{
    const char* path = std::getenv(lockChildFileVariable);
    const char* folderPath = std::getenv(lockChildFolderVariable);
    if (path == nullptr || folderPath == nullptr)
        GTEST_SKIP() << "runs only as the child of the lock tests";
    const juce::File folder(juce::String::fromUTF8(folderPath));
    auto& lock = settingsFileLock(juce::File(juce::String::fromUTF8(path)));
    ASSERT_TRUE(lock.enter(0));
    ASSERT_TRUE(folder.getChildFile("holding").create());
    // Let go when asked, or after two minutes (a test that died never asks): far longer than
    // any write here waits for the lock.
    for (int waited = 0; waited < 120000 && !folder.getChildFile("release").exists(); waited += 20)
        juce::Thread::sleep(20);
    lock.exit();
    ASSERT_TRUE(folder.getChildFile("released").create());
}

// Starts the child that holds the lock of `settingsFile` (in the environment as it is now).
class LockHolder
{
public:
    LockHolder(const juce::File& settingsFile, const juce::File& folder)
        : mFolder(folder)
    {
        mFolder.createDirectory();
        test::ScopedEnvironment path(lockChildFileVariable, settingsFile.getFullPathName().toRawUTF8());
        test::ScopedEnvironment where(lockChildFolderVariable, folder.getFullPathName().toRawUTF8());
        const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
        mStarted = mChild.start(juce::StringArray{self, "--gtest_filter=SettingsLockChildProcess.*"}, 0);
        while (mStarted && mChild.isRunning() && !mFolder.getChildFile("holding").exists())
            juce::Thread::sleep(10);
    }

    ~LockHolder() { release(); }

    bool holding() const { return mFolder.getChildFile("holding").exists() && !released(); }
    bool released() const { return mFolder.getChildFile("released").exists(); }

    bool release()
    {
        mFolder.getChildFile("release").create();
        return mStarted && mChild.waitForProcessToFinish(60000) && mChild.getExitCode() == 0;
    }

private:
    juce::File mFolder;
    juce::ChildProcess mChild;
    bool mStarted = false;
};

// A program stuck with the lock does not stall this one: a write gives up after the bounded
// wait, says so, and the change goes with the next write.
TEST_F(SettingsStoreTest, AWriteGivesUpOnALockAnotherProcessKeeps)
{
    SettingsStore store(file);
    store.set(ids::theme, "light");
    test::deliverQueuedMessages();

    LockHolder holder(file, temp.file("holder"));
    ASSERT_TRUE(holder.holding());
    testing::internal::CaptureStderr();
    store.set(ids::uiScale, 1.5);
    test::deliverQueuedMessages();
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(holder.released()) << "the write waited for the other process";
    EXPECT_NE(log.find("gave up"), std::string::npos) << log;
    EXPECT_EQ(store.get(ids::uiScale), juce::var(1.5));
    EXPECT_FALSE(fileTree(file).hasProperty(ids::uiScale));

    ASSERT_TRUE(holder.release());
    store.set(ids::padColor, "ff000000");
    test::deliverQueuedMessages();
    const auto written = fileTree(file);
    EXPECT_EQ(written[ids::uiScale], juce::var(1.5));
    EXPECT_EQ(written[ids::padColor], juce::var("ff000000"));
    EXPECT_EQ(written[ids::theme], juce::var("light"));
}

// Two users, each with a home and a runtime folder of their own, never share a lock: one
// user's program holding its lock does not hold up the other's writes.
TEST_F(SettingsStoreTest, TwoUsersNeverShareALock)
{
    const auto user = [this](const char* name) { return temp.file(name); };
    juce::File fileOfA;
    std::unique_ptr<LockHolder> holderOfA;
    {
        test::ScopedEnvironment home("HOME", user("a").getFullPathName().toRawUTF8());
        test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", user("a/run").getFullPathName().toRawUTF8());
        ASSERT_TRUE(user("a/run").createDirectory());
        fileOfA = user("a/.config/daw-Ovra/daw-Ovra.settings");
        holderOfA = std::make_unique<LockHolder>(fileOfA, temp.file("holder"));
        ASSERT_TRUE(holderOfA->holding());
        EXPECT_TRUE(platform::settingsLockFile(fileOfA).isAChildOf(user("a/run")));
    }

    test::ScopedEnvironment home("HOME", user("b").getFullPathName().toRawUTF8());
    test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", user("b/run").getFullPathName().toRawUTF8());
    ASSERT_TRUE(user("b/run").createDirectory());
    const auto fileOfB = user("b/.config/daw-Ovra/daw-Ovra.settings");
    EXPECT_TRUE(platform::settingsLockFile(fileOfB).isAChildOf(user("b/run")));
    testing::internal::CaptureStderr();
    {
        SettingsStore store(fileOfB);
        store.set(ids::theme, "light");
        test::deliverQueuedMessages();
    }
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(holderOfA->released()) << "the write waited for the other user's program";
    EXPECT_EQ(log.find("gave up"), std::string::npos) << log;
    EXPECT_EQ(fileTree(fileOfB)[ids::theme], juce::var("light"));
    EXPECT_TRUE(holderOfA->release());
}

} // namespace
} // namespace ovra
