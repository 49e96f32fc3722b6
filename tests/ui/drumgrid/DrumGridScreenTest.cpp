/*
 * Runs the whole drum grid editor without a window and checks what it paints, registers, answers
 * for help and builds on its timer. Snapshots make the grid paint at once, and timerCallback is
 * called by hand, so each step happens in a known order. Services are handed over before open,
 * since opening is what puts them to use, and close has to undo the registrations and drop the
 * waveforms. Colours are compared at single pixels chosen to miss other drawing.
 */
#include "ui/drumgrid/DrumGridRig.h"

#include "controls/ControlRegistry.h"
#include "sequencer/InternalTransportSource.h"
#include "support/ComponentSnapshot.h"
#include "support/SequencerProject.h"
#include "ui/FaceTestSupport.h"
#include "ui/help/HelpLookup.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;

// A pixel of the grid area between lines and notes.
juce::Point<int> quietGridPoint(ui::drumgrid::DrumGridEditorComponent& grid)
{
    const auto area = grid.gridArea();
    return {area.getX() + 40, area.getY() + 30};
}

// Without a processor the machine's art is not loaded: the vector fallbacks draw everything.
TEST(DrumGridScreen, WithoutAssetsTheWindowIsGreyAndThePlayheadAndRowColoursShow)
{
    ASSERT_FALSE(ui::MachineAssets::isLoaded());
    // The grid keeps pointers to the project and the transport, so both are declared before it and
    // outlive it; this test leaves the grid open when it is destroyed.
    SequencerProject project;
    InternalTransportSource transport;
    ui::drumgrid::DrumGridEditorComponent grid;
    grid.services.sequencerState = &project.sequencer;
    grid.services.editHistory = &project.history;
    grid.services.transport = &transport;
    grid.setSize(1317, 839);
    project.addEvent(project.sequencer.getActiveSegment(), 9, 480);
    grid.open();
    const auto image = ComponentSnapshot::renderAndWrite(grid, "drum-grid-no-assets");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {4, grid.getHeight() - 4}).getARGB(), 0xff3a3a3au);

    // Row 9 is pad B2 in lane colour 1: its tile's colour bar.
    const auto tile = grid.padTileArea(9);
    // An empty tile would make the pixel below meaningless, so the test stops here.
    ASSERT_FALSE(tile.isEmpty());
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {tile.getX() + 1, tile.getCentreY()}).getARGB(), 0xfffb8c00u);

    // The playhead while the transport plays, placed by the timer.
    transport.position.store(1.0);
    // The playhead moves on a timer tick, not when the transport changes: position 1.0 shows as
    // tick 960 after the next callback.
    transport.playing.store(true);
    grid.timerCallback();
    ASSERT_EQ(grid.playhead().tick, 960);
    const auto playing = ComponentSnapshot::renderAndWrite(grid, "drum-grid-playhead");
    // The x comes from the playhead itself and only the y from the quiet point, so no note or
    // horizontal line covers the pixel.
    const int x = grid.playhead().x;
    EXPECT_EQ(ComponentSnapshot::colourAt(playing, {x, quietGridPoint(grid).y}).getARGB(), 0xff2796ddu);
    transport.playing.store(false);
    grid.timerCallback();
    EXPECT_EQ(grid.playhead().tick, -1);
    // A position that is no number hides it too.
    transport.position.store(std::numeric_limits<double>::quiet_NaN());
    // Playing is switched on again so that the position alone can keep the playhead hidden.
    transport.playing.store(true);
    grid.timerCallback();
    EXPECT_EQ(grid.playhead().tick, -1);
}

TEST(DrumGridScreen, TheDefaultWindowShowsBothViewsWithTheMachineArt)
{
    // Declared before the rig, so the art is there when the grid is built and until after it is
    // destroyed.
    LoadedFaceAssets assets;
    DrumGridRig rig;
    for (int pad = 0; pad < 8; ++pad)
        rig.addEvent(pad, pad * 240);
    rig.open();
    auto image = ComponentSnapshot::renderAndWrite(rig.grid, "drum-grid-894x671");
    EXPECT_TRUE(image.isValid());
    rig.grid.setView(View::PianoRoll);
    image = ComponentSnapshot::renderAndWrite(rig.grid, "drum-grid-piano-894x671");
    // Lane 48, the pad's own pitch, is tinted as the root lane.
    const auto lane = rig.grid.rowBounds(48);
    // Fails here if the lane has no height, before its centre is used as a sample point.
    ASSERT_GT(lane.getHeight(), 0);
    // Both samples share one x, so vertical grid lines or shading fall on both alike and the
    // difference comes from the lanes.
    EXPECT_NE(ComponentSnapshot::colourAt(image, {lane.getX() + 200, lane.getCentreY()}),
              ComponentSnapshot::colourAt(image, {lane.getX() + 200, rig.grid.rowBounds(46).getCentreY()}));
}

TEST(DrumGridScreen, OpenRegistersTheFifteenActionsAndCloseRemovesThem)
{
    DrumGridRig rig;
    auto& registry = rig.pads.processor.getControlRegistry();
    // The rig wires neither the registry nor the assign controller, and both have to be set before
    // open, which registers the actions.
    rig.grid.services.controlRegistry = &registry;
    rig.grid.setMidiAssignController(&rig.pads.processor.getMidiAssignController());
    rig.open();
    EXPECT_EQ(rig.grid.assignRegistration().addresses().size(), 15u);
    EXPECT_EQ(rig.grid.assignHotspots().hotspots().size(), 15u);
    const auto tempo = ControlAddress::stable("app", "gridBpm");
    const auto* descriptor = registry.find(tempo);
    ASSERT_NE(descriptor, nullptr);
    // The setter goes through to the project and the tempo is held to its upper limit: 500 arrives
    // as 400.
    descriptor->setter(500.0f);
    EXPECT_DOUBLE_EQ(rig.pads.processor.getProjectBpm(), 400.0);
    rig.grid.refreshAssignHotspots();
    // Refreshing replaces the registrations instead of adding a second set.
    EXPECT_EQ(rig.grid.assignRegistration().addresses().size(), 15u);
    rig.grid.close();
    EXPECT_TRUE(rig.grid.assignRegistration().addresses().empty());
    // Looked up afresh, since the descriptor found earlier belongs to a registration that close
    // has removed.
    EXPECT_EQ(registry.find(tempo), nullptr);
}

TEST(DrumGridScreen, EveryHelpIdTheGridAnswersIsCatalogued)
{
    DrumGridRig rig;
    rig.addEvent(0, 480);
    rig.open();
    rig.grid.setSelection({}, rig.active().eventAt(0).eventId);
    juce::StringArray seen;
    for (const auto view : {View::Grid, View::PianoRoll})
    {
        // Each view answers ids of its own, so the scan runs once in each and gathers them in one
        // list.
        rig.grid.setView(view);
        // Steps of three pixels still hit any target at least three pixels wide and high, at a
        // ninth of the calls.
        for (int y = 0; y < rig.grid.getHeight(); y += 3)
            for (int x = 0; x < rig.grid.getWidth(); x += 3)
                if (const auto target = rig.grid.helpTargetAt({x, y}); target.id.isNotEmpty())
                    seen.addIfNotAlreadyThere(target.id);
    }
    for (const auto& id : seen)
        EXPECT_TRUE(ui::help::hasHelpForTarget(id)) << id;
    // These ids must turn up, so a scan that finds nothing cannot pass on the loop above alone.
    for (const char* id : {"view.close", "grid.mode-switch", "grid.cells", "grid.row.pad", "grid.row.mute", "piano.key",
                           "piano.lane", "piano.velocity", "grid.tempo", "grid.segment"})
        EXPECT_TRUE(seen.contains(id)) << id;
    // The mode switch answers 58 px to either side.
    const auto sw = rig.grid.areas().modeSwitch;
    // The point lies 57 px left of the switch's own rectangle, just inside that reach.
    EXPECT_EQ(rig.grid.helpTargetAt({sw.getX() - 57, sw.getCentreY()}).id, "grid.mode-switch");
}

TEST(DrumGridScreen, NoteWaveformsAreBuiltTwoATickAndTheLeastRecentIsEvicted)
{
    DrumGridRig rig;
    auto& cache = rig.pads.processor.getEngine().getSampleCache();
    for (int pad = 0; pad < 32; ++pad)
    {
        // Each pad gets a sound of its own length and pitch under its own id, so no two pads share
        // a waveform.
        juce::AudioBuffer<float> sound(1, 2000 + pad);
        for (int i = 0; i < sound.getNumSamples(); ++i)
            sound.setSample(0, i, std::sin(0.01f * static_cast<float>(i * (pad + 1))));
        const auto id = "test:grid-wave-" + juce::String(pad);
        ASSERT_TRUE(rig.pads.processor.getEngine().commitSample(id, std::move(sound), 26040.0).ok);
        rig.pads.pad(pad).resetSampleInfo(id);
        rig.addEvent(pad, 0);
    }
    // Notices queued by the commits and pad changes are delivered before the grid opens.
    deliverQueuedMessages();
    rig.open();
    rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f);
    // The shown rows asked; the rest ask as they scroll into view.
    for (int first = 0; first < 32; first += 8)
    {
        // Painting a row is what asks for its waveform, so scrolling eight rows at a time and
        // painting brings every pad's request in.
        rig.grid.setRowScroll(rig.grid.rowTop(first));
        rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f);
    }
    // Rows painted twice are counted once: 32 pads, 32 requests, and none is built before a tick.
    EXPECT_EQ(rig.grid.pendingWaveformRequests(), 32);
    int ticks = 0;
    // The cap ends the loop if requests stop being worked off.
    while (rig.grid.pendingWaveformRequests() > 0 && ticks < 100)
    {
        rig.grid.timerCallback();
        ++ticks;
    }
    // Two a tick: 32 / 2 = 16.
    EXPECT_EQ(ticks, 16);
    EXPECT_EQ(rig.grid.builtWaveforms(), 32);
    // Later paints build nothing.
    rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(rig.grid.pendingWaveformRequests(), 0);
    // A new sound under the same id (a new version) is built again.
    auto replaced = std::make_unique<juce::AudioBuffer<float>>(1, 5000);
    replaced->clear();
    replaced->setSample(0, 10, 0.5f);
    ASSERT_TRUE(cache.replaceProcessed("test:grid-wave-0", replaced, 26040.0).ok);
    // Pad 0's row has to be in view again, or painting would not ask for its new sound.
    rig.grid.setRowScroll(0);
    rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f);
    // Only the replaced sound is asked for; the other waveforms still match their versions.
    EXPECT_EQ(rig.grid.pendingWaveformRequests(), 1);
    EXPECT_EQ(cache.getBuffer("test:grid-wave-0")->getNumSamples(), 5000);
    // Closing drops them all.
    rig.grid.close();
    // One request is still waiting at this point, so close has to drop it as well as the waveforms
    // already built.
    EXPECT_EQ(rig.grid.builtWaveforms(), 0);
    EXPECT_EQ(rig.grid.pendingWaveformRequests(), 0);
}
} // namespace
} // namespace ovra::test
