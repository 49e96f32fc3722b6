#include "midi/MidiMappingStore.h"
#include "controls/ControlRegistry.h"
#include "midi/MidiConnectAckStore.h"
#include "midi/MidiMappingEditor.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "support/ScriptedMidiDevices.h"
#include "platform/JsonTextCheck.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "support/OddTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using ovra::BindingClass;
using ovra::MidiMappingStore;
using ovra::MidiRouter;
using ovra::RouteKind;
using ovra::test::ScriptedMidiInputBackend;

namespace
{
struct StoreRig
{
    // Devices by name, in the slots they get in this order.
    explicit StoreRig(std::initializer_list<const char*> names)
        : StoreRig(juce::StringArray(names))
    {
    }
    explicit StoreRig(const juce::StringArray& names)
    {
        auto shared = std::make_shared<ScriptedMidiInputBackend::Shared>();
        int n = 0;
        for (const auto& name : names)
            shared->devices.add({name, "id" + juce::String(++n)});
        router.getDeviceManager().setBackend(std::make_unique<ScriptedMidiInputBackend>(shared));
        router.getDeviceManager().refreshDevices();
        registry.registerBuiltinControls();
    }
    ~StoreRig() { router.getDeviceManager().closeAllDevices(); }

    ovra::test::TempFolder temp;
    ovra::ControlRegistry registry;
    MidiRouter router;
    MidiMappingStore store{router, registry, temp.path().getChildFile("MidiMaps")};
};
} // namespace

TEST(MidiMappingStore, FileNamesAreCleanedAndHashed)
{
    EXPECT_EQ(ovra::mappingFileNameForDevice("abc"), "abc-96354.ovramap.json");
    EXPECT_EQ(ovra::mappingFileNameForDevice(""), "device-0.ovramap.json");
    EXPECT_TRUE(ovra::mappingFileNameForDevice("A/B").startsWith("A_B-"));
    EXPECT_NE(ovra::mappingFileNameForDevice("A/B"), ovra::mappingFileNameForDevice("A:B"));
    EXPECT_TRUE(ovra::mappingFileNameForDevice(juce::String::fromUTF8("Gr\xc3\xbcn")).startsWith("Gr_n-"));
    // A name of any length gives a name a folder can hold; one that fitted keeps its name.
    const auto fitted = juce::String::repeatedString("x", 223);
    EXPECT_TRUE(ovra::mappingFileNameForDevice(fitted).startsWith(fitted + "-"));
    for (const int length : {224, 1000, 64 * 1024})
    {
        const auto name = ovra::mappingFileNameForDevice(juce::String::repeatedString("x", length));
        EXPECT_LE(name.getNumBytesAsUTF8() + 7, 255u) << length; // and the sibling a save writes first
        EXPECT_NE(name, ovra::mappingFileNameForDevice(juce::String::repeatedString("x", length + 1)));
    }
    StoreRig rig({});
    EXPECT_EQ(rig.store.fileForDevice("abc").getParentDirectory().getFileName(), "MidiMaps");
}

TEST(MidiMappingStore, TheBuiltInMapsLoadIntoEverySlotOfTheirDevice)
{
    StoreRig rig({"Ovra Example Keyboard", "Other", "Ovra Example Keyboard"});
    const auto& factory = rig.store.enumerateFactoryMaps();
    ASSERT_EQ(factory.size(), 2u);
    EXPECT_EQ(rig.store.slotsForDevice("Ovra Example Keyboard"), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(rig.store.applyMapForDevice("Ovra Example Keyboard"));
    for (const int slot : {1, 3})
    {
        const auto& table = rig.router.getTable();
        EXPECT_EQ(ovra::CompiledBindingTable::routeThru(table.routeWord(slot, 1)),
                  ovra::ThruFlags::notes | ovra::ThruFlags::controllers);
        EXPECT_TRUE(ovra::CompiledBindingTable::isBound(table.entryAt(slot, BindingClass::pitchBend, 1, 0)));
        EXPECT_TRUE(
            ovra::CompiledBindingTable::isBound(table.entryAt(slot, BindingClass::controlChange, 1, 1)));
    }
    EXPECT_FALSE(
        ovra::CompiledBindingTable::isBound(rig.router.getTable().entryAt(2, BindingClass::pitchBend, 1, 0)));
    const auto entries = rig.store.collectDeviceEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].slots, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(entries[0].boundChannels, std::vector<int32_t>{1});
    EXPECT_FALSE(rig.store.applyMapForDevice("Nobody")) << "no map, no slot: nothing is sent";
}

TEST(MidiMappingStore, SavedMapsReadBackAndDamagedFilesAreMovedAside)
{
    StoreRig rig({"Desk Controller", "Pad Unit", "Desk Controller"});
    MidiRouter::TableEdit edit;
    edit.routes.push_back(
        {1, 10, static_cast<uint8_t>(RouteKind::padTriggerAndControls), 0xFF, ovra::ThruFlags::notes});
    edit.routes.push_back(
        {1, 2, static_cast<uint8_t>(RouteKind::padTriggerAndControls), 0xFF, 0}); // the default
    const auto target = ovra::ControlAddress::positional(ovra::ControlFamily::fader, 0);
    edit.bindings.push_back({1, 1, 1, 13,
                             ovra::CompiledBindingTable::packEntry(
                                 rig.registry.internAddress(target), ovra::BindingMode::absolute7Bit,
                                 ovra::RelativeEncoding::twosComplement, 1)});
    edit.bindings.push_back({1, 0, 1, 40,
                             ovra::CompiledBindingTable::packEntry(
                                 999, ovra::BindingMode::toggle, ovra::RelativeEncoding::twosComplement, 0)});
    ASSERT_TRUE(rig.router.editTable(edit));

    const auto file = rig.store.fileForDevice("Desk Controller");
    file.getParentDirectory().createDirectory();
    file.replaceWithText("{ this is not a map");
    ASSERT_TRUE(rig.store.saveUserMap("Desk Controller"));
    const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
    EXPECT_EQ(aside.loadFileAsString(), "{ this is not a map") << "the damaged file is kept";

    const auto read = rig.store.loadUserMap("Desk Controller");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->profile.routes.size(), 1u) << "a route at the default word is not saved";
    EXPECT_EQ(read->profile.routes[0].channel, 10);
    ASSERT_EQ(read->profile.bindings.size(), 1u) << "a binding whose control has no address is left out";
    EXPECT_EQ(read->profile.bindings[0].target, target);
    EXPECT_FALSE(file.loadFileAsString().endsWith("\n"));

    // Loaded into the other slot of the same name, and cleared again.
    ASSERT_TRUE(rig.store.applyMapForDevice("Desk Controller"));
    EXPECT_TRUE(ovra::CompiledBindingTable::isBound(
        rig.router.getTable().entryAt(3, BindingClass::controlChange, 1, 13)));
    EXPECT_TRUE(rig.store.clearMapForDevice("Desk Controller"));
    EXPECT_FALSE(ovra::CompiledBindingTable::isBound(
        rig.router.getTable().entryAt(3, BindingClass::controlChange, 1, 13)));

    // A file copied by hand for another device is not this device's map.
    file.replaceWithText(ovra::writeMappingJson({"Desk Controller 2", {}, {}}));
    EXPECT_FALSE(rig.store.loadUserMap("Desk Controller").has_value());
    EXPECT_TRUE(rig.store.deleteUserMap("Desk Controller"));
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(rig.store.saveUserMap(""));
}

// A controller the system names with any odd text, with a binding to a hosted plug-in's
// parameter whose key is such a text too: the map is saved as well-formed text and read back at
// the next start by the name the system gives, with the key as it could be written. Such a name
// was written as its bare bytes ("ED B3 BF"), the save said it saved, and every later read
// refused the file.
TEST(MidiMappingStore, AMapOfEveryOddDeviceNameAndParameterKeyIsReadBack)
{
    for (const auto& odd : ovra::test::oddTexts())
    {
        SCOPED_TRACE(odd.what);
        StoreRig rig(juce::StringArray(juce::String("Keys"), odd.given));
        const auto target = ovra::ControlAddress::stable("plugin.7", odd.given);
        MidiRouter::TableEdit edit;
        edit.bindings.push_back({2, static_cast<uint8_t>(BindingClass::controlChange), 1, 13,
                                 ovra::CompiledBindingTable::packEntry(rig.registry.internAddress(target),
                                                                       ovra::BindingMode::absolute7Bit,
                                                                       ovra::RelativeEncoding::twosComplement, 0)});
        ASSERT_TRUE(rig.router.editTable(edit));
        ASSERT_TRUE(rig.store.saveUserMap(odd.given));
        const auto file = rig.store.fileForDevice(odd.given);
        EXPECT_TRUE(ovra::platform::utf8TextOfFile(file).has_value());

        // The next start: a store of its own on the folder.
        MidiMappingStore restarted{rig.router, rig.registry, rig.temp.path().getChildFile("MidiMaps")};
        const auto read = restarted.loadUserMap(odd.given);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->skipped, 0);
        EXPECT_EQ(read->profile.device, ovra::platform::writableText(odd.given));
        ASSERT_EQ(read->profile.bindings.size(), 1u);
        EXPECT_EQ(read->profile.bindings[0].target,
                  ovra::ControlAddress::stable("plugin.7", ovra::platform::writableText(odd.given)));
        // Saved again, nothing is moved aside.
        ASSERT_TRUE(restarted.saveUserMap(odd.given));
        EXPECT_FALSE(file.getSiblingFile(file.getFileName() + ".unreadable").exists());
    }
}

// Loading and clearing a device's map are single undoable steps over all of the device's slots;
// undo puts every slot back as it was, redo as the step left it.
TEST(MidiMappingEditor, DeviceLoadsAndClearsAreOneStepOverEverySlotOfTheDevice)
{
    StoreRig rig({"Ovra Example Keyboard", "Other", "Ovra Example Keyboard"});
    ovra::EditHistory history;
    ovra::MidiMappingEditor editor(rig.router, history, rig.registry);
    EXPECT_FALSE(editor.loadMapForDevice("Ovra Example Keyboard")) << "no store: nothing to load from";
    editor.setMappingStore(&rig.store);

    const auto boundAt = [&rig](int slot)
    {
        return ovra::CompiledBindingTable::isBound(
            rig.router.getTable().entryAt(slot, BindingClass::pitchBend, 1, 0));
    };
    ASSERT_TRUE(editor.loadMapForDevice("Ovra Example Keyboard"));
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Load MIDI Mapping");
    EXPECT_TRUE(boundAt(1) && boundAt(3));
    EXPECT_FALSE(boundAt(2));

    ASSERT_TRUE(editor.clearMappingForDevice("Ovra Example Keyboard"));
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Clear MIDI Mapping");
    EXPECT_FALSE(boundAt(1) || boundAt(3));
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(boundAt(1) && boundAt(3));
    ASSERT_TRUE(history.undo());
    EXPECT_FALSE(boundAt(1) || boundAt(3));
    EXPECT_EQ(rig.router.getTable().routeWord(1, 1), ovra::CompiledBindingTable::defaultRouteWord);
    ASSERT_TRUE(history.redo());
    EXPECT_TRUE(boundAt(1) && boundAt(3));

    // No map, or no slot: no step.
    const int units = history.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands();
    EXPECT_FALSE(editor.loadMapForDevice("Other"));
    EXPECT_FALSE(editor.loadMapForDevice("Nobody"));
    EXPECT_FALSE(editor.clearMappingForDevice("Nobody"));
    EXPECT_EQ(history.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands(), units);
}

TEST(MidiConnectAckStore, NamesAreKeptInTheirFileAndDamageIsSurvived)
{
    ovra::test::TempFolder temp;
    const auto folder = temp.path().getChildFile("app");
    {
        ovra::MidiConnectAckStore acks(folder);
        acks.acknowledge("Desk Controller");
        acks.acknowledge("Pad Unit #2");
        acks.acknowledge("Desk Controller");
        acks.acknowledge("");
    }
    const auto file = folder.getChildFile("midi-connect-ack.json");
    EXPECT_EQ(file.getSize(), 43);
    EXPECT_EQ(file.loadFileAsString(), "[\r\n  \"Desk Controller\",\r\n  \"Pad Unit #2\"\r\n]");
    ovra::MidiConnectAckStore again(folder);
    EXPECT_TRUE(again.isAcknowledged("Pad Unit #2"));
    EXPECT_FALSE(again.isAcknowledged("pad unit #2"));
    EXPECT_FALSE(again.isAcknowledged(""));

    struct Case
    {
        const char* text;
        juce::StringArray names;
    };
    for (const auto& c :
         {Case{"[\"A\", \"\", \"A\", 7]", {"A", "7"}}, Case{"{\"A\": 1}", {}}, Case{"not json", {}}})
    {
        file.replaceWithText(c.text);
        ovra::MidiConnectAckStore read(folder);
        EXPECT_EQ(read.getAcknowledged(), c.names) << c.text;
    }
    ovra::MidiConnectAckStore damaged(folder);
    damaged.acknowledge("X");
    EXPECT_EQ(file.getSiblingFile("midi-connect-ack.json.unreadable").loadFileAsString(), "not json");
    EXPECT_EQ(file.loadFileAsString(), "[\r\n  \"X\"\r\n]");

    // A folder that cannot be made: the name is not kept.
    const auto blocker = temp.file("blocker");
    blocker.replaceWithText("a file where the folder should be");
    ovra::MidiConnectAckStore unwritable(blocker.getChildFile("app"));
    unwritable.acknowledge("Y");
    EXPECT_FALSE(unwritable.isAcknowledged("Y"));
}

// An earlier version wrote a name holding half of a surrogate pair as its escape ("\udeee"),
// and every name of the file was lost at the next start. The half reads as U+FFFD and every
// other name stays; a device the system names with such a half is acknowledged by the name the
// file holds, and found again after a restart. An escaped pair is the character it stands for.
TEST(MidiConnectAckStore, AnEscapeOfHalfACharacterReadsAsTheReplacementCharacter)
{
    ovra::test::TempFolder temp;
    const auto folder = temp.path().getChildFile("app");
    folder.createDirectory();
    const auto file = folder.getChildFile("midi-connect-ack.json");
    file.replaceWithText(R"(["Keys", "Pad\udeee"])");
    const auto replacement = juce::String::charToString(static_cast<juce::juce_wchar>(0xFFFD));
    {
        ovra::MidiConnectAckStore read(folder);
        EXPECT_EQ(read.getAcknowledged(), juce::StringArray(juce::String("Keys"), "Pad" + replacement));
        read.acknowledge(juce::String::fromUTF8("Synth \xed\xb3\xbf"));
    }
    EXPECT_FALSE(file.getSiblingFile("midi-connect-ack.json.unreadable").exists());
    EXPECT_TRUE(ovra::platform::checkedText(file.loadFileAsString()).has_value());
    const ovra::MidiConnectAckStore again(folder);
    EXPECT_EQ(again.getAcknowledged().size(), 3);
    EXPECT_TRUE(again.isAcknowledged("Keys"));
    EXPECT_TRUE(again.isAcknowledged(juce::String::fromUTF8("Synth \xed\xb3\xbf")));

    file.replaceWithText(R"(["\ud83e\udd41 Drums"])");
    const auto drum = juce::String::charToString(static_cast<juce::juce_wchar>(0x1F941));
    EXPECT_EQ(ovra::MidiConnectAckStore(folder).getAcknowledged(), juce::StringArray(drum + " Drums"));
}

// A device of every odd name acknowledged beside plain ones: at the next start each is
// acknowledged still, by the name the system gives.
TEST(MidiConnectAckStore, ADeviceOfEveryOddNameIsAcknowledgedAfterARestart)
{
    ovra::test::TempFolder temp;
    const auto folder = temp.path().getChildFile("app");
    {
        ovra::MidiConnectAckStore acks(folder);
        acks.acknowledge("Keys");
        for (const auto& odd : ovra::test::oddTexts())
            acks.acknowledge(odd.given);
        acks.acknowledge("Desk");
    }
    const ovra::MidiConnectAckStore again(folder);
    EXPECT_TRUE(again.isAcknowledged("Keys"));
    EXPECT_TRUE(again.isAcknowledged("Desk"));
    for (const auto& odd : ovra::test::oddTexts())
        EXPECT_TRUE(again.isAcknowledged(odd.given)) << odd.what;
    EXPECT_FALSE(folder.getChildFile(juce::String(ovra::MidiConnectAckStore::fileName) + ".unreadable").exists());
}

// A name that is no JSON the reader takes (a damaged byte run, an escape cut short) costs that
// name alone; the file as it was is kept aside before the next save replaces it.
TEST(MidiConnectAckStore, ANameThatCannotBeReadIsLeftOutAndTheFileKept)
{
    ovra::test::TempFolder temp;
    const auto folder = temp.path().getChildFile("app");
    folder.createDirectory();
    const auto file = folder.getChildFile("midi-connect-ack.json");
    const juce::String damaged = R"(["Keys", "Pad\u12", -"x", "Desk"])";
    file.replaceWithText(damaged);
    {
        ovra::MidiConnectAckStore read(folder);
        EXPECT_EQ(read.getAcknowledged(), juce::StringArray(juce::String("Keys"), juce::String("Desk")));
        read.acknowledge("Pads");
    }
    EXPECT_EQ(file.getSiblingFile("midi-connect-ack.json.unreadable").loadFileAsString(), damaged);
    EXPECT_EQ(ovra::MidiConnectAckStore(folder).getAcknowledged(), juce::StringArray(juce::String("Keys"), juce::String("Desk"), juce::String("Pads")));
}

namespace
{
// A JSON object of `members` members ("k0": 0, ...) after the given leading members.
juce::String objectWithMembers(const juce::String& leading, int members)
{
    juce::MemoryOutputStream out;
    out << "{" << leading;
    for (int i = 0; i < members; ++i)
        out << ",\"k" << i << "\":0";
    out << "}";
    return out.toString();
}
} // namespace

// The framework's reader adds each member of an object after a search through those before it
// (300,000 unknown keys took minutes to load, apply and save). A map or acknowledgement file
// with an object of more members than any of ours has is refused as damaged: the built-in map
// applies, and the file is moved aside whole before the next save replaces it.
TEST(MidiMappingStore, AFileWithAnObjectOfTooManyMembersIsRefusedAndKept)
{
    StoreRig rig({"Ovra Example Keyboard"});
    const auto file = rig.store.fileForDevice("Ovra Example Keyboard");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const auto leading = R"("v":1,"device":"Ovra Example Keyboard","routes":[],"bindings":[])";

    // At the limit the map reads (its unknown members are ignored).
    ASSERT_TRUE(file.replaceWithText(objectWithMembers(leading, ovra::platform::maxJsonObjectMembers - 4)));
    EXPECT_TRUE(rig.store.loadUserMap("Ovra Example Keyboard").has_value());

    const auto huge = objectWithMembers(leading, 300000);
    ASSERT_TRUE(file.replaceWithText(huge));
    EXPECT_FALSE(rig.store.loadUserMap("Ovra Example Keyboard").has_value());
    EXPECT_TRUE(rig.store.applyMapForDevice("Ovra Example Keyboard")) << "the built-in map applies";
    EXPECT_EQ(file.loadFileAsString(), huge) << "reading changes nothing";
    ASSERT_TRUE(rig.store.saveUserMap("Ovra Example Keyboard"));
    EXPECT_EQ(file.getSiblingFile(file.getFileName() + ".unreadable").loadFileAsString(), huge);
    EXPECT_TRUE(rig.store.loadUserMap("Ovra Example Keyboard").has_value());
}

TEST(MidiConnectAckStore, AFileWithAnObjectOfTooManyMembersIsRefusedAndKept)
{
    ovra::test::TempFolder temp;
    const auto folder = temp.path().getChildFile("app");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile(ovra::MidiConnectAckStore::fileName);
    const auto huge = objectWithMembers(R"("first":0)", 300000);
    ASSERT_TRUE(file.replaceWithText(huge));
    {
        ovra::MidiConnectAckStore acks(folder);
        EXPECT_TRUE(acks.getAcknowledged().isEmpty());
        acks.acknowledge("Desk Controller");
    }
    EXPECT_EQ(file.getSiblingFile(juce::String(ovra::MidiConnectAckStore::fileName) + ".unreadable").loadFileAsString(),
              huge);
    EXPECT_TRUE(ovra::MidiConnectAckStore(folder).isAcknowledged("Desk Controller"));

    // A list of that many names reads whole (each name is checked against the others once).
    juce::MemoryOutputStream list;
    list << "[";
    for (int i = 0; i < 300000; ++i)
        list << (i > 0 ? "," : "") << "\"Device " << i << "\"";
    list << ",\"Device 7\"]";
    ASSERT_TRUE(file.replaceWithText(list.toString()));
    const ovra::MidiConnectAckStore many(folder);
    EXPECT_EQ(many.getAcknowledged().size(), 300000);
    EXPECT_EQ(many.getAcknowledged()[299999], "Device 299999");
}

// The settings view asks for a device's map again and again: a user file is parsed once and
// kept until its size or time of change differ, then read again.
TEST(MidiMappingStore, AUserFileIsReadAgainOnlyWhenItChanged)
{
    StoreRig rig({"Desk Controller"});
    const auto file = rig.store.fileForDevice("Desk Controller");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText(ovra::writeMappingJson({"Desk Controller", {}, {}})));
    ASSERT_TRUE(rig.store.loadUserMap("Desk Controller").has_value());

    // Another device's map of the same length, with the time of change put back: not read.
    const std::filesystem::path path(file.getFullPathName().toStdString());
    const auto modified = std::filesystem::last_write_time(path);
    ASSERT_TRUE(file.replaceWithText(ovra::writeMappingJson({"Desk Controllex", {}, {}})));
    std::filesystem::last_write_time(path, modified);
    EXPECT_TRUE(rig.store.loadUserMap("Desk Controller").has_value()) << "the file was read again";

    // Its time of change moves on: read again.
    std::filesystem::last_write_time(path, modified + std::chrono::seconds(1));
    EXPECT_FALSE(rig.store.loadUserMap("Desk Controller").has_value());
    // So does its size.
    ASSERT_TRUE(file.replaceWithText(ovra::writeMappingJson({"Desk Controller", {}, {}}) + " "));
    std::filesystem::last_write_time(path, modified + std::chrono::seconds(1));
    EXPECT_TRUE(rig.store.loadUserMap("Desk Controller").has_value());
}
