/*
 * Checks the play, record, position and tempo logic of Transport against an
 * InternalTransportSource. A TransportRig joins that clock to the services' hooks, and its log
 * records the order in which the recording hooks ran. The tests press play or record, then read
 * the clock and the log. Some hooks are set after the Transport is built, and its answers must
 * follow them.
 */
#include "ui/drumgrid/DrumGridTransport.h"

#include "sequencer/InternalTransportSource.h"
#include "ui/drumgrid/DrumGridGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra::ui::drumgrid
{
namespace
{
// The services over a real internal transport, with recording hooks that log what they did.
struct TransportRig
{
    InternalTransportSource clock;
    // The hooks capture this rig's address and services points at its clock, so a rig must stay
    // where it was built; a copy would still drive the first one.
    DrumGridEditorServices services;
    bool recordingNow = false;
    std::string log;

    TransportRig()
    {
        services.transport = &clock;
        services.isRecording = [this] { return recordingNow; };
        services.onStartRecording = [this]
        {
            log += "start ";
            recordingNow = true;
        };
        services.onStopRecording = [this]
        {
            // The clock is read inside the hook: stop(playing) proves that the recording ended
            // while the transport still ran.
            log += clock.playing.load() ? "stop(playing) " : "stop(stopped) ";
            recordingNow = false;
        };
    }
};

TEST(DrumGridTransport, PlayStartsFromTheTopAndStopsARecordingBeforeTheTransport)
{
    TransportRig rig;
    const Transport transport(rig.services);
    // A place other than 0 makes the jump to the top visible.
    rig.clock.position.store(7.5);
    transport.pressPlay();
    EXPECT_TRUE(rig.clock.playing.load());
    EXPECT_DOUBLE_EQ(rig.clock.position.load(), 0.0);
    EXPECT_TRUE(transport.playing());
    transport.pressRecord();
    EXPECT_TRUE(transport.recording());
    rig.clock.position.store(3.0);
    transport.pressPlay();
    EXPECT_FALSE(rig.clock.playing.load());
    EXPECT_DOUBLE_EQ(rig.clock.position.load(), 3.0) << "a stop keeps the place";
    EXPECT_EQ(rig.log, "start stop(playing) ");
    // One press starts and the next stops; with recordingNow false, neither may add to the log.
    transport.pressPlay();
    transport.pressPlay();
    EXPECT_EQ(rig.log, "start stop(playing) ") << "no recording runs: none is stopped";
}

TEST(DrumGridTransport, RecordStartsOrEndsARecordingAndPlayWithoutATransportDoesNothing)
{
    TransportRig rig;
    rig.services.transport = nullptr;
    const Transport transport(rig.services);
    EXPECT_FALSE(transport.known());
    transport.pressPlay();
    EXPECT_FALSE(rig.clock.playing.load());
    transport.pressRecord();
    transport.pressRecord();
    EXPECT_EQ(rig.log, "start stop(stopped) ");
    DrumGridEditorServices none;
    Transport(none).pressRecord();
    EXPECT_FALSE(Transport(none).recording());
}

TEST(DrumGridTransport, TheOwnersHooksLeadTheInternalTransportAndAnOutsideClockLeadsTheTempo)
{
    TransportRig rig;
    const Transport transport(rig.services);
    rig.clock.bpm.store(120.0);
    rig.clock.position.store(2.0);
    EXPECT_TRUE(transport.known());
    EXPECT_FALSE(transport.playing());
    EXPECT_DOUBLE_EQ(transport.position(), 2.0);
    EXPECT_DOUBLE_EQ(transport.tempo(), 120.0);
    rig.services.getProjectTempo = [] { return 100.0; };
    EXPECT_DOUBLE_EQ(transport.tempo(), 100.0);
    bool external = false;
    rig.services.isExternalTempo = [&external] { return external; };
    rig.services.getExternalTempo = [] { return 133.0; };
    // An outside tempo counts only while isExternalTempo says so: 133 is ignored here and used
    // once the flag turns.
    EXPECT_DOUBLE_EQ(transport.tempo(), 100.0);
    external = true;
    EXPECT_DOUBLE_EQ(transport.tempo(), 133.0);
    EXPECT_DOUBLE_EQ(transport.ownTempo(), 100.0);
    rig.services.isPlaying = [] { return true; };
    EXPECT_TRUE(transport.playing());
    // The clock still holds 2.0, but once isPlaying is hooked its position no longer counts.
    EXPECT_DOUBLE_EQ(transport.position(), 0.0) << "a host's transport without a position";
    rig.services.getPlayPosition = [] { return 5.25; };
    EXPECT_DOUBLE_EQ(transport.position(), 5.25);
    DrumGridEditorServices none;
    EXPECT_DOUBLE_EQ(Transport(none).tempo(), defaultTempo);
    EXPECT_FALSE(Transport(none).playing());
}
} // namespace
} // namespace ovra::ui::drumgrid
