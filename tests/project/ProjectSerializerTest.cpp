/*
 * Checks how project state is captured from a processor into a bundle and read from a bundle into
 * a processor. Most tests capture a source, alter the captured state, pass it through JSON text
 * with fileText and bundleFromFile, read it into a fresh target, then inspect the report, the live
 * tree and the recorded calls. The audio tests hand the bundle over directly, because the JSON
 * text carries the state tree only. A few tests capture the target once more to see what the next
 * save would hold.
 */
#include "project/ProjectSerializer.h"

#include "TestProjectProcessor.h"
#include "project/StateJson.h"
#include "project/TurntableState.h"
#include "support/FuzzSeeds.h"
#include "support/TreeBuilder.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;
using namespace ovra::project;
using ovra::test::node;

namespace
{
// The state of a bundle as the project file stores it, and back.
juce::String fileText(const ProjectBundle& bundle)
{
    // Only the state tree goes into the text. Versions, engine rate and pad entries are left
    // behind, which is why bundleFromFile has to set the versions and the rate again.
    return toCanonicalJson(treeToVar(bundle.state), true);
}

ProjectBundle bundleFromFile(const juce::String& text, int formatVersion, int minReaderVersion = 4)
{
    ProjectBundle bundle;
    bundle.formatVersion = formatVersion;
    bundle.minReaderVersion = minReaderVersion;
    bundle.engineRate = 26040.0;
    juce::String error;
    bundle.state = stateTreeFromJson(text, &error);
    // EXPECT rather than ASSERT, since ASSERT macros work only in functions returning void. A text
    // that fails to parse therefore marks the test as failed with the parser's message, yet the
    // bundle is still returned with an invalid state.
    EXPECT_TRUE(bundle.state.isValid()) << error;
    // The seed is one byte with the low three bits of the format version, followed by the JSON
    // text. Version 4 gives the byte 4 and version 7 the byte 7. The version 0 test writes its
    // seed in the same layout under the same name, so both places must change together.
    ovra::test::writeFuzzSeed("ProjectStateRead", std::string(1, static_cast<char>(formatVersion & 7)) + text.toStdString());
    return bundle;
}

// A missing child at any step yields an invalid tree, so on a tree without segments the result is
// invalid and its properties read as void instead of crashing.
juce::ValueTree firstSegment(const juce::ValueTree& root)
{
    return root.getChildWithName(ids::sequencer).getChildWithName(ids::segments).getChild(0);
}

// Returns -1 when the cache holds no buffer for the id. The sounds in these tests use positive
// sample values, so a missing buffer can't be mistaken for a loaded one. The buffer must have at
// least one channel and one frame.
float firstSample(ovra::SampleCache& cache, const juce::String& id)
{
    const auto* buffer = cache.getBuffer(id);
    return buffer == nullptr ? -1.0f : buffer->getSample(0, 0);
}
} // namespace

// The damage is spread over the root, the pads, the sequencer and the host parameters, and the
// notes are expected in that order. Both sides of the repair are checked: the values in the target
// and the values in a second capture of it.
TEST(ProjectSerializer, DamagedFileOpensWithNotesInOrderAndResavesRepaired)
{
    TestProjectProcessor source;
    auto saved = ProjectSerializer::capture(source);
    auto& state = saved.state;
    state.setProperty(ids::masterMixGain, 9, nullptr);
    state.getChildWithName(ids::pads).setProperty(ids::activeBank, 7, nullptr);
    auto segments = state.getChildWithName(ids::sequencer).getChildWithName(ids::segments);
    // The time signature 9/6 is repaired to 9/4 and the segment itself survives. The two events
    // sit on either side of the tick limit: 855359 is the last tick kept, while 855360 is dropped
    // with a note. A fresh capture holds no segments, so this one becomes segment[0] in the notes.
    segments.appendChild(node(ids::segment, {{ids::index, 1}, {ids::timeSignature, "9/6"}},
                              {node(ids::events, {},
                                    {node(ids::event, {{ids::eventPad, 1}, {ids::tick, 855359}}),
                                     node(ids::event, {{ids::eventPad, 2}, {ids::tick, 855360}})})}),
                         nullptr);
    auto hostParams = state.getChildWithName(ids::hostParams);
    // Slots 3, 1 and 3 replace the captured ones. The second 3 is reported as slot[2], its
    // position in the file, not its slot number. Two distinct slots remain out of 64, which leaves
    // 62 to be filled in.
    hostParams.removeAllChildren(nullptr);
    for (int slot : {3, 1, 3})
        hostParams.appendChild(node(ids::hostParamSlot, {{ids::slot, slot}, {ids::instanceId, ""}, {ids::paramKey, ""}}),
                               nullptr);

    auto file = bundleFromFile(fileText(saved), 4);
    TestProjectProcessor target;
    ProjectSerializer::ReadReport report;
    ASSERT_TRUE(ProjectSerializer::read(file, target, &report, true).ok);

    const auto& notes = report.sanitiserReport.notes;
    // Four notes come from the gain, the bank, the time signature and the tick, one from the
    // duplicate slot and 62 from the missing slots, 67 in total. ASSERT is needed because the
    // lines below index up to notes[66].
    ASSERT_EQ(notes.size(), 4 + 1 + 62);
    EXPECT_EQ(notes[0], "projectState/masterMixGain: 9 -> 8");
    EXPECT_EQ(notes[1], "pads/activeBank: 7 -> 3");
    EXPECT_EQ(notes[2], "sequencer/segments/segment[0]/timeSignature: 9/4 (was 9/6)");
    EXPECT_EQ(notes[3], "sequencer/segments/segment[0]/events[1]: tick out of range");
    EXPECT_EQ(notes[4], "hostParams/slot[2]: duplicate slot 3");
    EXPECT_EQ(notes[5], "hostParams: missing slot 2 -> unmapped");
    // The missing slots are reported in ascending order, skipping 1 and 3, so slot 2 is at index 5
    // and slot 64 at index 66.
    EXPECT_EQ(notes[66], "hostParams: missing slot 64 -> unmapped");
    EXPECT_EQ(target.masterMixGain, 8.0f);
    EXPECT_EQ(target.model.pads.getActiveBank(), 3);

    // Saved again: the repaired values, not the damaged ones.
    const auto resaved = stateTreeFromJson(fileText(ProjectSerializer::capture(target)), nullptr);
    ASSERT_TRUE(resaved.isValid());
    const auto slots = resaved.getChildWithName(ids::hostParams);
    // The file listed slot 3 before slot 1, yet the saved slots run from 1 to 64 in order, so
    // child i holds slot i + 1.
    ASSERT_EQ(slots.getNumChildren(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(static_cast<int>(slots.getChild(i).getProperty(ids::slot)), i + 1);
    const auto segment = firstSegment(resaved);
    EXPECT_EQ(segment.getProperty(ids::timeSignature).toString(), "9/4");
    const auto events = segment.getChildWithName(ids::events);
    ASSERT_EQ(events.getNumChildren(), 1);
    EXPECT_EQ(static_cast<int>(events.getChild(0).getProperty(ids::tick)), 855359);
    EXPECT_EQ(static_cast<double>(resaved.getProperty(ids::masterMixGain)), 8.0);
}

// A higher format version alone doesn't block reading. What decides is the minimum reader version,
// here 4, which this reader meets even though the file has format 7.
TEST(ProjectSerializer, NewerFileOpensAndKeepsWhatItDoesNotKnow)
{
    TestProjectProcessor source;
    auto saved = ProjectSerializer::capture(source);
    saved.state.appendChild(node(juce::Identifier("lightShow"), {{ids::name, "strobe"}}, {node(juce::Identifier("cue"))}),
                            nullptr);
    saved.state.setProperty(juce::Identifier("futureFlag"), true, nullptr);

    auto file = bundleFromFile(fileText(saved), 7, 4);
    TestProjectProcessor target;
    // These two exist only in the live tree before the read. They must be gone afterwards, which
    // shows that unknown content is taken over from the file and not merged with leftovers of the
    // previous session.
    target.model.root.setProperty(juce::Identifier("sessionOnly"), 1, nullptr);
    target.model.root.appendChild(node(juce::Identifier("staleThing")), nullptr);
    ProjectSerializer::ReadReport report;
    ASSERT_TRUE(ProjectSerializer::read(file, target, &report, true).ok);
    EXPECT_TRUE(report.newerFormat);
    EXPECT_EQ(report.formatVersion, 7);
    // A newer file is opened without being migrated, so it counts as newer but not as updated.
    EXPECT_FALSE(report.updated);
    EXPECT_TRUE(report.migrationNotes.isEmpty());

    const auto& live = target.model.root;
    EXPECT_TRUE(live.getChildWithName("lightShow").isValid());
    EXPECT_FALSE(live.getChildWithName("staleThing").isValid());
    EXPECT_FALSE(live.hasProperty("sessionOnly"));
    EXPECT_TRUE(live.hasProperty(ids::outputStageEnabled));
    EXPECT_TRUE(live.hasProperty(ids::masterMixGain));

    // Surviving the read isn't enough: the unknown child, its own nested child and the unknown
    // root property must also reach the next save, or saving here would strip data that a newer
    // version wrote.
    const auto text = fileText(ProjectSerializer::capture(target));
    const auto resaved = stateTreeFromJson(text, nullptr);
    const auto kept = resaved.getChildWithName("lightShow");
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(kept.getProperty(ids::name).toString(), "strobe");
    EXPECT_EQ(kept.getNumChildren(), 1);
    EXPECT_TRUE(static_cast<bool>(resaved.getProperty("futureFlag")));
}

// A refused read must be decided before the first call on the processor. Hence the call log has to
// be empty and the live tree equal to its earlier copy, in addition to the exact error text.
TEST(ProjectSerializer, RefusalsLeaveTheProcessorUntouched)
{
    const struct
    {
        int formatVersion;
        int minReaderVersion;
        juce::Identifier rootType;
        // The rows cover a file asking for reader 5 where 4 is supported, a negative format
        // version, and acceptable versions with a root of the wrong type.
        const char* message;
    } cases[] = {
        {4, 5, ids::projectState, "Saved by newer Ovra\nneeds v5, reads v4"},
        {-1, 0, ids::projectState, "Bad project.json\nbad formatVersion"},
        {4, 4, ids::pads, "Not an Ovra project\n(no projectState)"},
    };
    for (const auto& c : cases)
    {
        TestProjectProcessor target;
        // ValueTree is a handle to shared data, so a plain assignment would follow any change made
        // by the read. Only a deep copy can serve as the state to compare with.
        const auto before = target.model.root.createCopy();
        ProjectBundle bundle;
        bundle.formatVersion = c.formatVersion;
        bundle.minReaderVersion = c.minReaderVersion;
        bundle.state = juce::ValueTree(c.rootType);
        const auto result = ProjectSerializer::read(bundle, target, nullptr, true);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, juce::String(c.message));
        EXPECT_TRUE(target.calls.empty());
        EXPECT_TRUE(target.model.root.isEquivalentTo(before));
    }

    // A default bundle has no valid state tree at all, and this gives the same message as a root
    // of the wrong type.
    TestProjectProcessor target;
    ProjectBundle invalid;
    EXPECT_EQ(ProjectSerializer::read(invalid, target, nullptr, true).error, "Not an Ovra project\n(no projectState)");
}

TEST(ProjectSerializer, VersionZeroAndThreeFilesAreMigrated)
{
    // Version 0: the oldest host state, a bare tree.
    juce::ValueTree pads(ids::pads);
    // Builds four banks of eight pads. Flat pad numbers are bank * 8 + pad, so bank 3, pad 7 is
    // pad 31, the one checked after the read.
    for (int b = 0; b < 4; ++b)
    {
        juce::ValueTree bank(ids::bank);
        for (int p = 0; p < 8; ++p)
            bank.appendChild(node(ids::pad, {{ids::index, p}}), nullptr);
        pads.appendChild(bank, nullptr);
    }
    pads.getChild(0).getChild(0).setProperty(ids::channelAssignment, 5, nullptr);
    pads.getChild(3).getChild(7).setProperty(ids::channelAssignment, 6, nullptr);
    // The segment index and the active segment are both 0 here, and both are expected to be 1
    // after migration. They have to move together, or the active segment would no longer point at
    // the stored one.
    auto v0 = bundleFromBareState(node(ids::projectState, {},
                                       {pads, node(ids::sequencer, {{ids::activeSegment, 0}},
                                                   {node(ids::segments, {}, {node(ids::segment, {{ids::index, 0}})})})}));
    EXPECT_FALSE(v0.embedSettings);
    ovra::test::writeFuzzSeed("ProjectStateRead", std::string(1, '\0') + fileText(v0).toStdString());
    TestProjectProcessor target;
    ProjectSerializer::ReadReport report;
    ASSERT_TRUE(ProjectSerializer::read(v0, target, &report, false).ok);
    EXPECT_TRUE(report.updated);
    EXPECT_EQ(report.formatVersion, 0);
    // The notes are joined to check their order as well as their text. Two pads were given a
    // channel assignment, which becomes their mix group (pad 31 goes from channel 6 to group 6),
    // while the pitch mode is set on all 32 pads.
    EXPECT_EQ(report.migrationNotes.joinIntoString("|"),
              "2 pads: group from choke channel|32 pads: pitch mode sp1200|"
              "Seg/song numbers kept (00-99): 1 seg, 0 song, 0 step");
    EXPECT_EQ(target.model.padValue(31, ids::mixGroup).toString(), "6");
    EXPECT_EQ(target.model.padValue(0, ids::pitchMode).toString(), "sp1200");
    EXPECT_EQ(target.model.sequencer.getActiveSegment(), 1);
    EXPECT_EQ(static_cast<int>(firstSegment(target.model.root).getProperty(ids::index)), 1);
    // The end of the restore must be the last recorded call, with nothing touching the processor
    // afterwards. The count matches whole strings, so an entry such as "syncHostSlots(notify)"
    // wouldn't be included.
    EXPECT_EQ(target.calls.back(), "endStateRestore");
    EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "syncHostSlots"), 1);

    // Version 3: a sequencer without activeSegment, nothing numbered.
    TestProjectProcessor source;
    auto saved = ProjectSerializer::capture(source);
    auto sequencer = saved.state.getChildWithName(ids::sequencer);
    // The absent property is filled with 1 on reading. That alone doesn't count as an update: the
    // report stays free of migration notes and updated stays false.
    sequencer.removeProperty(ids::activeSegment, nullptr);
    auto v3 = bundleFromFile(fileText(saved), 3, 3);
    TestProjectProcessor second;
    ProjectSerializer::ReadReport report3;
    ASSERT_TRUE(ProjectSerializer::read(v3, second, &report3, true).ok);
    EXPECT_FALSE(report3.updated);
    EXPECT_TRUE(report3.migrationNotes.isEmpty());
    EXPECT_EQ(static_cast<int>(second.model.root.getChildWithName(ids::sequencer).getProperty(ids::activeSegment)), 1);
}

TEST(ProjectSerializer, EngineValuesTurntableAndDefaultsAfterARead)
{
    TestProjectProcessor source;
    auto saved = ProjectSerializer::capture(source);
    // Out-of-range values are expected at the nearest limit after the read: gain -0.5 becomes 0,
    // selected pad 40 becomes 31 and crossfader 1.7 becomes 1. The turntable node carries no eq
    // values, so those must come from the default of 0.5.
    saved.state.setProperty(ids::masterMixGain, -0.5, nullptr);
    saved.state.removeChild(saved.state.getChildWithName(ids::songs), nullptr);
    saved.state.removeChild(saved.state.getChildWithName(ids::hostParams), nullptr);
    saved.state.appendChild(node(ids::turntable, {{ids::turntableSelectedPad, 40}, {ids::crossfaderPosition, 1.7},
                                                  {ids::turntableEngaged, true}}),
                            nullptr);
    // The effect id 77 is placed inside a stored mix and not on a pad, so the read has to look
    // into the mixes as well for nextEffectInstanceId to end up at 77.
    saved.state.getChildWithName(ids::mixes)
        .appendChild(node(ids::mix, {{ids::mixCaptured, true}},
                          {node(ids::mixFx, {},
                                {node(ids::effectSlot, {{ids::effectInstanceId, juce::var(static_cast<juce::int64>(77))}})})}),
                     nullptr);

    TestProjectProcessor target;
    target.model.songs.song(5); // a song of the previous project
    // Taken before the read on purpose. Comparing ValueTrees with == asks whether both handles
    // refer to the same object, not whether the contents match, so a replaced child with equal
    // contents would fail below.
    const auto livePads = target.model.root.getChildWithName(ids::pads);
    const auto liveSequencer = target.model.root.getChildWithName(ids::sequencer);
    auto file = bundleFromFile(fileText(saved), 4);
    ASSERT_TRUE(ProjectSerializer::read(file, target, nullptr, true).ok);

    // The known children keep their objects, so whatever listens to them stays attached.
    EXPECT_TRUE(target.model.root.getChildWithName(ids::pads) == livePads);
    EXPECT_TRUE(target.model.root.getChildWithName(ids::sequencer) == liveSequencer);

    EXPECT_EQ(target.masterMixGain, 0.0f);
    // Compares type as well as value: the live tree must hold the gain as a double, so an integer
    // 0 wouldn't pass.
    EXPECT_TRUE(target.model.root.getProperty(ids::masterMixGain).equalsWithSameType(0.0));
    EXPECT_EQ(target.turntable.selectedPad, 31);
    EXPECT_EQ(target.turntablePad, 31);
    EXPECT_EQ(target.turntable.crossfaderPosition, 1.0f);
    EXPECT_EQ(target.turntable.eq[0], 0.5f);

    const auto songs = target.model.root.getChildWithName(ids::songs);
    // The file has no songs node, so song 5 of the previous project must disappear and the active
    // song must be 1. In the same way, the missing host parameters come back as a full set of 64
    // slots.
    EXPECT_EQ(songs.getNumChildren(), 0);
    EXPECT_EQ(static_cast<int>(songs.getProperty(ids::activeSong)), 1);
    EXPECT_EQ(target.model.root.getChildWithName(ids::hostParams).getNumChildren(), 64);
    EXPECT_EQ(target.nextEffectInstanceId, 77);
    EXPECT_TRUE(target.model.root.getChildWithName(ids::metadata).hasProperty(ids::bpm));

    // The machine is quiesced before anything is replaced, and brought back in line after.
    const auto at = [&](const char* step) {
        return std::find(target.calls.begin(), target.calls.end(), juce::String(step)) - target.calls.begin();
    };
    EXPECT_LT(at("beginStateRestore"), at("stopLiveSampling"));
    EXPECT_LT(at("detachAllChains"), at("rebindAllChains"));
    EXPECT_LT(at("pushOutputRoutingToEngine"), at("applyProjectTempoToEngine"));
    EXPECT_LT(at("rebuildAllPadInstruments"), at("syncHostSlots(notify)"));
    EXPECT_EQ(target.droppedInstruments.size(), 32u);
    EXPECT_EQ(target.model.takeCutPads().size(), 32u);
}

TEST(ProjectSerializer, ProjectSettingsAndTheMachineMode)
{
    const struct
    {
        int machineMode;
        double bundleRate;
        bool overrideApplied;
        juce::var sampleRate;
        // The last two columns are what the override should contain, and {} means the property
        // must be absent. An active machine mode is overridden with 0, and a rate of 44100 is
        // passed on as an integer. A rate of 26040 or 0 causes no override by itself.
        juce::var mode;
    } cases[] = {
        {2, 26040.0, true, {}, 0},
        {0, 26040.0, false, {}, {}},
        {0, 0.0, false, {}, {}},
        {0, 44100.0, true, 44100, {}},
    };
    for (const auto& c : cases)
    {
        TestProjectProcessor source;
        auto file = bundleFromFile(fileText(ProjectSerializer::capture(source)), 4);
        file.engineRate = c.bundleRate;
        TestProjectProcessor target;
        target.sp1200Mode = c.machineMode;
        ASSERT_TRUE(ProjectSerializer::read(file, target, nullptr, true).ok);
        EXPECT_EQ(target.count("applyProjectOutputStageOverride"), c.overrideApplied ? 1 : 0) << c.machineMode;
        EXPECT_FALSE(target.model.root.getChildWithName(ids::settings).isValid());
        // Without an engine child this is an invalid tree whose properties read as void, which
        // equals the {} of the table. The rows without an override can therefore share these
        // checks.
        const auto engine = target.appliedOverride.getChildWithName(ids::engine);
        EXPECT_TRUE(engine.getProperty(ids::sp1200SampleRate).equalsWithSameType(c.sampleRate)) << c.bundleRate;
        EXPECT_TRUE(engine.getProperty(ids::sp1200Mode).equalsWithSameType(c.mode)) << c.machineMode;
        EXPECT_EQ(target.count("conformProjectToMachineMode"), c.machineMode != 0 ? 1 : 0);
    }

    // A project that carries its own settings keeps them in the live tree.
    TestProjectProcessor source;
    // A settings child in the live tree is enough for capture to mark the settings as embedded.
    // The target runs in mode 2, but the project's own value 1 has to win in the tree.
    source.model.root.appendChild(node(ids::settings, {}, {node(ids::engine, {{ids::sp1200Mode, 1}})}), nullptr);
    auto bundle = ProjectSerializer::capture(source);
    EXPECT_TRUE(bundle.embedSettings);
    TestProjectProcessor target;
    target.sp1200Mode = 2;
    ASSERT_TRUE(ProjectSerializer::read(bundle, target, nullptr, true).ok);
    EXPECT_TRUE(target.projectSettings);
    EXPECT_EQ(static_cast<int>(target.model.root.getChildWithName(ids::settings).getChildWithName(ids::engine).getProperty(ids::sp1200Mode)), 1);
}

// In the bundle, a pad's sample id becomes a key made of bank letter, pad number from 1 and edit
// tags. Pad 9 is in the second bank at its second place, so "stock:3#norm" turns into
// "ovra:B:2#norm".
TEST(ProjectSerializer, PadAudioTravelsUnderPerPadKeys)
{
    TestProjectProcessor source;
    source.giveSound(0, "file:///Users/x/My%20Kick.wav", 100, 1, 0.25f);
    source.giveSound(9, "stock:3#norm", 50, 2, 0.5f);
    source.giveSound(4, "/Volumes/Disk/snare:v2.aif", 10, 1, 0.125f);
    source.model.padTree(5).setProperty(ids::sampleId, "file:///gone.wav", nullptr); // not in the cache
    auto bundle = ProjectSerializer::capture(source);

    // Entries follow the pad order 0, 4, 9, not the order in which the sounds were given. Pad 5
    // gets no entry because its audio isn't cached, and its id is cleared in the captured copy
    // only.
    ASSERT_EQ(bundle.pads.size(), 3u);
    // The shown source is the decoded file name. A colon ends the path part too, so "snare:v2.aif"
    // shows as "v2.aif", whereas "stock:3" stays whole and loses just its tag.
    EXPECT_EQ(bundle.pads[0].source, "My Kick.wav");
    EXPECT_FALSE(bundle.pads[0].liveSampled);
    EXPECT_EQ(bundle.pads[1].source, "v2.aif");
    EXPECT_EQ(bundle.pads[2].source, "stock:3");
    EXPECT_EQ(bundle.pads[2].bank, 1);
    EXPECT_EQ(bundle.pads[2].pad, 1);
    EXPECT_EQ(bundle.pads[2].channels, 2);
    EXPECT_EQ(bundle.pads[2].layers.size(), 1u);
    EXPECT_GT(bundle.pads[0].sampleVersion, 0u);
    const auto copyPads = bundle.state.getChildWithName(ids::pads);
    EXPECT_EQ(findPadNode(copyPads, 0, 0).getProperty(ids::sampleId).toString(), "ovra:A:1");
    EXPECT_EQ(findPadNode(copyPads, 1, 1).getProperty(ids::sampleId).toString(), "ovra:B:2#norm");
    EXPECT_TRUE(findPadNode(copyPads, 0, 5).getProperty(ids::sampleId).toString().isEmpty());
    // The live tree keeps its own ids.
    EXPECT_EQ(source.model.padValue(5, ids::sampleId).toString(), "file:///gone.wav");
    EXPECT_EQ(source.model.padValue(0, ids::sampleId).toString(), "file:///Users/x/My%20Kick.wav");

    // After capture an entry refers to audio through a plain pointer. This call gives the bundle
    // its own copy and clears that pointer, so the bundle no longer depends on the source's cache.
    bundle.copyPadAudio();
    EXPECT_EQ(bundle.pads[0].audio, nullptr);
    ASSERT_NE(bundle.pads[0].ownedAudio, nullptr);

    TestProjectProcessor target;
    // The 0.9 differs from the 0.25 in the bundle, so keeping the old buffer under the shared key
    // would show up in firstSample.
    target.giveSound(0, "ovra:A:1", 100, 1, 0.9f); // the previous project's pad under the same key
    target.giveSound(16, "ovra:C:1", 10);          // and one the new project does not have
    ProjectSerializer::ReadReport report;
    ASSERT_TRUE(ProjectSerializer::read(bundle, target, &report, true).ok);
    EXPECT_EQ(report.padsLoaded, 3);
    EXPECT_FLOAT_EQ(firstSample(target.cache(), "ovra:A:1"), 0.25f);
    EXPECT_FLOAT_EQ(firstSample(target.cache(), "ovra:B:2#norm"), 0.5f);
    EXPECT_EQ(target.cache().getBuffer("ovra:C:1"), nullptr);
    EXPECT_EQ(target.model.padValue(0, ids::sampleId).toString(), "ovra:A:1");
    EXPECT_EQ(target.model.padValue(0, ids::sampleSource).toString(), "My Kick.wav");
    EXPECT_EQ(target.model.pads.padParameters(9).getTree().getProperty(ids::sampleId).toString(), "ovra:B:2#norm");
    EXPECT_TRUE(report.missingPads.isEmpty());

    // Captured again, the per-pad keys keep the shown source.
    const auto again = ProjectSerializer::capture(target);
    ASSERT_EQ(again.pads.size(), 3u);
    EXPECT_EQ(again.pads[0].source, "My Kick.wav");
    EXPECT_FALSE(again.pads[0].liveSampled);
}

// A gain base is the same sound without its gain tags. For "#ts:2000-c#norm#ig3" the base keeps
// "#ts:2000-c", and for "#norm#ig3" it has no layers left. Pads without gain tags get no base.
TEST(ProjectSerializer, CaptureLeavesOutInstrumentPadsAndBuildsGainBases)
{
    TestProjectProcessor source;
    source.giveSound(0, "file:///a.wav#ts:2000-c#norm#ig3");
    source.giveSound(1, "file:///a.wav#ts:2000-c"); // the structural base of pad 0, under its own key
    source.giveSound(2, "file:///b.wav#norm#ig3");
    source.giveSound(3, "file:///b.wav");
    // This id has no cached audio, like pad 5 in the previous test, but the pad holds an
    // instrument. It therefore gets no entry in the bundle and keeps its id in the captured state
    // instead of having it cleared.
    source.model.padTree(4).setProperty(ids::sampleId, "file:///stale.wav", nullptr);
    source.model.padTree(4).appendChild(node(ids::padInstrument), nullptr);

    const auto bundle = ProjectSerializer::capture(source);
    ASSERT_EQ(bundle.pads.size(), 4u);
    const auto& stretched = bundle.pads[0];
    ASSERT_TRUE(stretched.base.has_value());
    EXPECT_EQ(withEditTags({}, stretched.base->layers), "#ts:2000-c");
    EXPECT_NE(stretched.base->audio, nullptr);
    EXPECT_EQ(stretched.base->liveSampleId, "file:///a.wav#ts:2000-c");
    const auto& normalised = bundle.pads[2];
    ASSERT_TRUE(normalised.base.has_value());
    EXPECT_TRUE(normalised.base->layers.empty());
    EXPECT_FALSE(bundle.pads[1].base.has_value());
    EXPECT_EQ(findPadNode(bundle.state.getChildWithName(ids::pads), 0, 4).getProperty(ids::sampleId).toString(),
              "file:///stale.wav");
}

TEST(ProjectSerializer, CaptureMetadataSettingsAndLiveValues)
{
    TestProjectProcessor source;
    source.model.root.removeChild(source.model.root.getChildWithName(ids::metadata), nullptr);
    source.model.root.appendChild(node(ids::settings, {}, {node(ids::general)}), nullptr);
    auto liveMixes = source.model.root.getChildWithName(ids::mixes);
    // The first mix lacks the captured flag and the second has it set to false. Capture must write
    // true for the missing flag in the bundle and leave false alone, without changing the live
    // mix.
    liveMixes.appendChild(node(ids::mix), nullptr);
    liveMixes.appendChild(node(ids::mix, {{ids::mixCaptured, false}}), nullptr);
    source.masterMixGain = 0.5f;
    source.outputStage = false;
    source.macroValues[2] = 0.75f;
    source.turntablePad = 12;
    ovra::project::ensureTurntableState(source.model.root);

    // Capture also writes the processor's current gain, output stage, turntable pad and macro
    // values into the live tree, so it isn't a pure read. Macro values count from 0 and host slots
    // from 1, so macroValues[2] ends up in slot 3.
    auto bundle = ProjectSerializer::capture(source);
    EXPECT_TRUE(bundle.name.isEmpty());
    EXPECT_FALSE(bundle.createdAt.isEmpty());
    EXPECT_EQ(bundle.modifiedAt, bundle.createdAt);
    EXPECT_EQ(bundle.appName, "daw-Ovra");
    EXPECT_EQ(bundle.appVersion, "3.0.0");
    EXPECT_EQ(bundle.appBuild.length(), 8);
    EXPECT_EQ(bundle.formatVersion, 4);
    EXPECT_EQ(bundle.engineRate, 26040.0);
    EXPECT_EQ(source.count("captureHostedStates"), 1);

    // The settings the project does not embed stay in the live tree only.
    EXPECT_TRUE(bundle.embedSettings); // the live tree has a settings child
    source.model.root.removeChild(source.model.root.getChildWithName(ids::settings), nullptr);
    bundle = ProjectSerializer::capture(source);
    EXPECT_FALSE(bundle.embedSettings);

    const auto& live = source.model.root;
    EXPECT_TRUE(live.getProperty(ids::outputStageEnabled).equalsWithSameType(false));
    EXPECT_TRUE(live.getProperty(ids::masterMixGain).equalsWithSameType(0.5));
    EXPECT_EQ(static_cast<int>(live.getChildWithName(ids::turntable).getProperty(ids::turntableSelectedPad)), 12);
    EXPECT_FLOAT_EQ(static_cast<float>(ovra::HostParams::findSlot(live.getChildWithName(ids::hostParams), 3)
                                           .getProperty(ids::lastValue)),
                    0.75f);

    const auto mixes = bundle.state.getChildWithName(ids::mixes);
    EXPECT_TRUE(mixes.getChild(0).getProperty(ids::mixCaptured).equalsWithSameType(true));
    EXPECT_TRUE(mixes.getChild(1).getProperty(ids::mixCaptured).equalsWithSameType(false));
    EXPECT_FALSE(live.getChildWithName(ids::mixes).getChild(0).hasProperty(ids::mixCaptured));

    // An unchanged project captures to equal files.
    source.model.root.appendChild(node(ids::metadata, {{ids::createdAt, "2024-05-01T12:34:56.789Z"}}), nullptr);
    const auto first = ProjectSerializer::capture(source);
    const auto second = ProjectSerializer::capture(source);
    EXPECT_EQ(fileText(first), fileText(second));
    EXPECT_EQ(first.createdAt, "2024-05-01T12:34:56.789Z");
    EXPECT_EQ(first.modifiedAt, first.createdAt);

    // A project that holds its own settings drops their "general" section.
    source.model.root.appendChild(node(ids::settings, {}, {node(ids::general), node(ids::engine)}), nullptr);
    source.projectSettings = true;
    // The returned bundle is ignored because the point is the effect on the live tree, where
    // "general" is removed and "engine" stays.
    ProjectSerializer::capture(source);
    EXPECT_FALSE(source.model.root.getChildWithName(ids::settings).getChildWithName(ids::general).isValid());
    EXPECT_TRUE(source.model.root.getChildWithName(ids::settings).getChildWithName(ids::engine).isValid());
}

TEST(ProjectSerializer, MissingReceiptAudioIsReportedAndCarriedToTheNextSave)
{
    TestProjectProcessor source;
    source.giveSound(0, "file:///kick.wav");
    auto bundle = ProjectSerializer::capture(source);
    // Makes the bundle look like one read from a file whose audio couldn't be found. copyPadAudio
    // has to come first, since it clears the borrowed pointer. Resetting the owned copy then
    // leaves the entry with no audio at all.
    bundle.copyPadAudio();
    auto& kick = bundle.pads[0];
    kick.ownedAudio.reset();
    kick.missing = true;
    kick.receiptBacked = true;
    kick.missingReason = "store entry missing";
    kick.receipt = StoreReceipt{"00112233445566778899aabbccddeeff"};
    kick.source = "kick.wav";
    bundle.storeAvailable = false;
    bundle.storeReceipts.insert("ffeeddccbbaa99887766554433221100");
    findPadNode(bundle.state.getChildWithName(ids::pads), 0, 0).setProperty(ids::padName, "  Boom  ", nullptr);

    TestProjectProcessor target;
    ProjectSerializer::ReadReport report;
    ASSERT_TRUE(ProjectSerializer::read(bundle, target, &report, true).ok);
    // The label joins bank letter, pad number and the trimmed pad name, so "  Boom  " on the first
    // pad gives "A1 Boom".
    EXPECT_EQ(report.missingPads.joinIntoString("|"), "A1 Boom");
    EXPECT_EQ(report.silentPads, 1);
    EXPECT_TRUE(report.missingExplained);
    // Follows from storeAvailable being false. The later read of the same pad with an available
    // store reports false and explains the loss by a cleaned store or a reinstall.
    EXPECT_TRUE(report.audioOnOtherDevice);
    EXPECT_EQ(report.padsLoaded, 0);
    EXPECT_EQ(describeMissingAudio(report),
              "Missing audio: A1 Boom. That pad is silent. This session's pad audio lives in Ovra's shared store "
              "on iPad and isn't available here.");
    EXPECT_EQ(missingPadsSummary(report), "1 pad missing");
    ASSERT_NE(target.unresolved, nullptr);
    // The unresolved record is kept under the per-pad key. It lets the next capture write the
    // pad's receipt and sample id again although no audio is loaded.
    EXPECT_EQ(target.unresolved->pads.count("ovra:A:1"), 1u);
    EXPECT_EQ(target.keptReceipts.count("ffeeddccbbaa99887766554433221100"), 1u);

    // The next save writes the carried record again, and reading it reports the same pad.
    auto resaved = ProjectSerializer::capture(target);
    ASSERT_EQ(resaved.pads.size(), 1u);
    EXPECT_TRUE(resaved.pads[0].carried);
    ASSERT_TRUE(resaved.pads[0].receipt.has_value());
    EXPECT_EQ(resaved.pads[0].receipt->hash, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(findPadNode(resaved.state.getChildWithName(ids::pads), 0, 0).getProperty(ids::sampleId).toString(),
              "ovra:A:1");
    resaved.storeAvailable = true;
    TestProjectProcessor third;
    ProjectSerializer::ReadReport again;
    ASSERT_TRUE(ProjectSerializer::read(resaved, third, &again, true).ok);
    EXPECT_EQ(again.missingPads.joinIntoString("|"), "A1 Boom");
    EXPECT_FALSE(again.audioOnOtherDevice);
    EXPECT_TRUE(describeMissingAudio(again).endsWith(" The shared sample store was cleaned or Ovra was reinstalled."));
}
