// Takes over a song, through the real recorder and engine: a count-in before the song, then
// every hit written where it was heard against the song, at the tempo of the step that played
// it. The test plays its pads as MIDI at the very samples where the song's own beats sound,
// block by block as a device would, and reads back the ticks the recorder wrote.
#include "processor/Recorder.h"

#include "midi/MidiClockSender.h"
#include "model/EditHistory.h"
#include "model/MixPool.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/SongSteps.h"
#include "model/TreeValues.h"
#include "sequencer/InternalTransportSource.h"
#include "sequencer/SequenceEvent.h"
#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace ovra;

namespace
{
constexpr double takeProjectTempo = 90.0;
constexpr int takeQ = 960;
// The pad whose hits on every quarter mark the song's beats; the take plays another.
constexpr int songTakeBeatPad = 6;
constexpr int songTakePlayedPad = 2;

// One step of the song: the segment it plays, that segment's bars and the step's own tempo.
struct SongTakeStep
{
    int segment = 1;
    int bars = 1;
    std::optional<double> bpm;
};

struct SongTakeRig : test::EngineTestRig
{
    SequencerState sequencer{root};
    SongState songs{root};
    MixPool mixPool{root};
    EditHistory history;
    Recorder recorder{sequencer, history, engine, [] {}};
    std::vector<SongTakeStep> plan;
    double countInBars = 0.0;

    // Built by the tests themselves, one a case.
    void TestBody() override {}

    SongTakeRig()
    {
        sequencer.ensure();
        songs.ensure();
        mixPool.ensure();
        giveConstantSounds(8, 0.5f, 400);
    }

    void setRecorded(int segment, int bars, int quantize)
    {
        juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
        tree.setProperty(ids::lengthBars, bars, nullptr);
        tree.setProperty(ids::quantize, quantize, nullptr);
        juce::ValueTree sequencerTree = sequencer.getSequencerTree();
        sequencerTree.setProperty(ids::activeSegment, segment, nullptr);
    }

    void setCountIn(double bars)
    {
        countInBars = bars;
        juce::ValueTree tree = sequencer.getRecorderTree();
        tree.setProperty(ids::countInBars, bars, nullptr);
    }

    // Each step's segment holds the beat pad on every quarter; the song is published as the
    // processor publishes it in song mode.
    void buildSong(const std::vector<SongTakeStep>& steps, bool withBeats = true, bool loop = false)
    {
        plan = steps;
        auto& song = songs.song(1);
        juce::ValueTree songTree = song.getSongTree();
        songTree.setProperty(ids::songLoop, loop, nullptr);
        for (const auto& step : steps)
        {
            auto& segment = sequencer.segment(step.segment);
            juce::ValueTree tree = segment.getSegmentTree();
            tree.setProperty(ids::lengthBars, step.bars, nullptr);
            juce::ValueTree events = segment.getEventsTree();
            if (withBeats && events.getNumChildren() == 0)
                for (int beat = 0; beat < 4 * step.bars; ++beat)
                {
                    EventRecord hit;
                    hit.eventPad = songTakeBeatPad;
                    hit.tick = beat * takeQ;
                    hit.gateLength = 100;
                    hit.eventId = sequencer.takeNextEventId();
                    juce::ValueTree node(ids::event);
                    SegmentEvents::writeEvent(node, hit);
                    events.appendChild(node, nullptr);
                }
            StepRecord record;
            record.segmentRef = step.segment;
            record.bpmOverride = step.bpm;
            record.stepId = songs.takeNextStepId();
            song.insertStep(song.getNumSteps(), record);
        }
        engine.getSequencerEngine().publishSong(song, sequencer, mixPool.getMixesTree(), takeQ, takeProjectTempo);
    }

    static double samplesPerBeat(std::optional<double> bpm)
    {
        return 60.0 / bpm.value_or(takeProjectTempo) * defaultRate;
    }

    // Where the song's beat sounds, in samples from the take's start: after the count-in (at the
    // tempo the song starts with), each step's beats at its own tempo.
    int64_t beatSample(int beat) const
    {
        double at = countInBars * 4.0 * samplesPerBeat(plan.front().bpm);
        for (const auto& step : plan)
        {
            const int beats = 4 * step.bars;
            if (beat < beats)
                return std::llround(at + beat * samplesPerBeat(step.bpm));
            at += beats * samplesPerBeat(step.bpm);
            beat -= beats;
        }
        return std::llround(at);
    }

    int songBeats() const
    {
        int beats = 0;
        for (const auto& step : plan)
            beats += 4 * step.bars;
        return beats;
    }

    struct Heard
    {
        std::vector<int64_t> beats; // where the beat pad sounded
        int64_t stoppedAt = -1;     // the sample at which the transport stopped
        float countInPeak = 0.0f;   // the loudest sample before the song's start
    };

    // Starts the take on the stopped transport and plays the pad on the song's beats given,
    // block by block, until the transport stops.
    Heard takeOver(const std::vector<int>& pressedBeats)
    {
        std::vector<int64_t> presses;
        for (const int beat : pressedBeats)
            presses.push_back(beatSample(beat));
        return takeOverAt(presses);
    }

    // The same, playing the pad at the samples given (from the take's start).
    Heard takeOverAt(const std::vector<int64_t>& presses)
    {
        transport(false, 0.0, takeProjectTempo);
        recorder.start();
        Heard heard;
        const int64_t limit = beatSample(songBeats()) + 40 * blockSize;
        for (int64_t start = 0; start < limit; start += blockSize)
        {
            for (const int64_t at : presses)
            {
                if (at >= start && at < start + blockSize)
                    intents.pending.push_back({static_cast<int>(at - start), songTakePlayedPad, 1.0f, true, -1});
                if (at + 50 >= start && at + 50 < start + blockSize)
                    intents.pending.push_back({static_cast<int>(at + 50 - start), songTakePlayedPad, 0.0f, false, -1});
            }
            render();
            if (start + blockSize <= beatSample(0))
                heard.countInPeak = std::max(heard.countInPeak, out.getMagnitude(0, 0, blockSize));
            const auto* triggers = engine.getSequencerEngine().triggers();
            for (int i = 0; i < engine.getSequencerEngine().getTriggerCount(); ++i)
                if (triggers[i].noteOn && triggers[i].pad == songTakeBeatPad)
                    heard.beats.push_back(start + triggers[i].sampleOffset);
            recorder.timerCallback();
            if (!engine.getInternalTransport().playing.load())
            {
                heard.stoppedAt = start + blockSize;
                break;
            }
        }
        recorder.stop();
        return heard;
    }

    std::vector<int> writtenTicks(int segment)
    {
        std::vector<int> ticks;
        for (const auto& child : sequencer.segment(segment).getEventsTree())
        {
            const auto event = SegmentEvents::readEvent(child);
            if (event.eventPad == songTakePlayedPad)
                ticks.push_back(event.tick);
        }
        std::sort(ticks.begin(), ticks.end());
        return ticks;
    }
};

struct SongTakeCase
{
    const char* name;
    std::vector<SongTakeStep> steps;
    int recordInto;
    int recordBars;
    int quantize;
    double countIn;
    std::vector<int> pressedBeats;
    std::vector<int> expectedTicks;
};
} // namespace

// A take over steps whose tempo differs from the project's: hits on the song's beats land on
// the recorded segment's beats, quantised or not, with or without a count-in; over the step that
// plays the recorded segment they land where that step played it.
TEST(RecorderSongTake, HitsOnTheSongsBeatsLandOnTheSegmentsBeatsAtEachStepsTempo)
{
    const std::vector<SongTakeCase> cases = {
        {"one step at twice the project's tempo", {{1, 1, 180.0}}, 7, 1, 0, 0.0, {0, 1, 2, 3}, {0, 960, 1920, 2880}},
        {"the same quantised to quarters", {{1, 1, 180.0}}, 7, 1, 2, 0.0, {0, 1, 2, 3}, {0, 960, 1920, 2880}},
        {"the same after a bar's count-in", {{1, 1, 180.0}}, 7, 1, 0, 1.0, {0, 1, 2, 3}, {0, 960, 1920, 2880}},
        {"the project's tempo, then 120, after a count-in",
         {{1, 1, std::nullopt}, {2, 1, 120.0}},
         7,
         2,
         5,
         1.0,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 960, 1920, 2880, 3840, 4800, 5760, 6720}},
        {"over the step that plays the recorded segment",
         {{1, 1, std::nullopt}, {2, 2, 120.0}},
         2,
         2,
         0,
         0.0,
         {4, 6, 9, 11},
         {0, 1920, 4800, 6720}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SongTakeRig rig;
        rig.setRecorded(c.recordInto, c.recordBars, c.quantize);
        rig.setCountIn(c.countIn);
        rig.buildSong(c.steps);
        const auto heard = rig.takeOver(c.pressedBeats);

        // The song's own beats sound where the test played: the count-in first, then each step
        // at its tempo.
        ASSERT_EQ(static_cast<int>(heard.beats.size()), rig.songBeats());
        for (int beat = 0; beat < rig.songBeats(); ++beat)
            EXPECT_NEAR(static_cast<double>(heard.beats[static_cast<size_t>(beat)]),
                        static_cast<double>(rig.beatSample(beat)), 1.0)
                << "beat " << beat;

        const auto ticks = rig.writtenTicks(c.recordInto);
        ASSERT_EQ(ticks.size(), c.expectedTicks.size());
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            if (c.quantize != 0)
                EXPECT_EQ(ticks[i], c.expectedTicks[i]) << i;
            else
                EXPECT_NEAR(ticks[i], c.expectedTicks[i], 1) << i;
        }
    }
}

// A hit played a little after the block's clock changed pace or jumped inside the same block: a
// step of another tempo that began there, or the song that looped back to its start. The hit
// is stamped on the clock of the sample it was played at, not run on from the block's start.
TEST(RecorderSongTake, AHitInTheBlockWhereTheSongsClockTurnsIsStampedOnTheNewClock)
{
    struct Case
    {
        const char* name;
        std::vector<SongTakeStep> steps;
        bool loop;
        int turnBeat;       // the song beat at which the clock turns (a step's start, the loop's)
        int recordBars;     // the recorded segment's (7, which no step plays)
        int expectedBeat;   // where that beat falls in the recorded segment
        double tempoAfter;  // the tempo the song plays at after the turn
    };
    const std::vector<Case> cases = {
        {"a step at twice the tempo begins", {{1, 1, std::nullopt}, {2, 1, 180.0}}, false, 4, 2, 4, 180.0},
        {"a three-bar song loops back", {{1, 3, std::nullopt}}, true, 12, 2, 0, takeProjectTempo},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SongTakeRig rig;
        rig.setRecorded(7, c.recordBars, 0);
        rig.setCountIn(0.0);
        rig.buildSong(c.steps, true, c.loop);
        // Halfway between the turn and the end of the block it falls in.
        const int64_t turn = rig.beatSample(c.turnBeat);
        const int64_t blockEnd = (turn / rig.blockSize + 1) * rig.blockSize;
        const int64_t after = (blockEnd - turn) / 2;
        ASSERT_GE(after, 16) << "the turn falls too near its block's end to play after it in the block";
        rig.takeOverAt({turn + after});

        const double ticksPerSample = c.tempoAfter / 60.0 * takeQ / SongTakeRig::defaultRate;
        const auto ticks = rig.writtenTicks(7);
        ASSERT_EQ(ticks.size(), 1u);
        EXPECT_NEAR(ticks.front(), c.expectedBeat * takeQ + static_cast<double>(after) * ticksPerSample, 1.0);
    }
}

// Live erase during a take over a song: the held pad loses its hit where the playing step is in
// the recorded segment (the step's own tempo, from the step's start), not where the song's tick
// would fall in the segment.
TEST(RecorderSongTake, LiveEraseInATakeErasesWhereTheStepPlaysTheSegment)
{
    SongTakeRig rig;
    rig.setRecorded(2, 2, 0);
    rig.setCountIn(0.0);
    rig.buildSong({{1, 1, std::nullopt}, {2, 2, 180.0}});
    // Segment 2 holds the played pad on its second beat and on its sixth; the song reaches the
    // segment's second beat at the song's sixth (the second of step 2).
    juce::ValueTree events = rig.sequencer.segment(2).getEventsTree();
    for (const int tick : {takeQ, 5 * takeQ})
    {
        EventRecord hit;
        hit.eventPad = songTakePlayedPad;
        hit.tick = tick;
        hit.gateLength = 100;
        hit.eventId = rig.sequencer.takeNextEventId();
        juce::ValueTree node(ids::event);
        SegmentEvents::writeEvent(node, hit);
        events.appendChild(node, nullptr);
    }

    rig.transport(false, 0.0, takeProjectTempo);
    rig.recorder.start();
    ASSERT_TRUE(rig.recorder.isRecording());
    const int64_t heldAt = rig.beatSample(5);
    for (int64_t start = 0; start <= heldAt; start += rig.blockSize)
    {
        rig.render();
        rig.recorder.timerCallback();
    }
    rig.recorder.eraseHeld(songTakePlayedPad);
    EXPECT_EQ(rig.writtenTicks(2), (std::vector<int>{5 * takeQ})) << "the hit at the playhead goes, the other stays";
    EXPECT_EQ(rig.history.getUndoManager().getUndoDescription(), "Erase");
    rig.recorder.stop();
}

// On a host's transport the song still plays each step at its own tempo from its own start, and a
// hit is stamped on the song's clock there too: one in a step that plays the recorded segment goes
// where that step played it.
TEST(RecorderSongTake, OnAHostsTransportAHitGoesWhereTheStepPlayedTheSegment)
{
    SongTakeRig rig;
    rig.setRecorded(2, 2, 0);
    rig.setCountIn(0.0);
    rig.buildSong({{1, 1, std::nullopt}, {2, 2, 180.0}});
    InternalTransportSource host;
    host.bpm.store(takeProjectTempo);
    host.position.store(0.0);
    host.playing.store(true);
    rig.engine.setCurrentTransport(&host);
    rig.render();
    ASSERT_TRUE(rig.engine.isTransportExternal());
    rig.recorder.start();
    ASSERT_TRUE(rig.recorder.isRecording());

    // The song's sixth beat is the second of step 2: segment 2's second beat.
    const int64_t pressAt = rig.beatSample(5);
    for (int64_t start = rig.blockSize; start < rig.beatSample(8); start += rig.blockSize)
    {
        if (pressAt >= start && pressAt < start + rig.blockSize)
            rig.intents.pending.push_back({static_cast<int>(pressAt - start), songTakePlayedPad, 1.0f, true, -1});
        if (pressAt + 50 >= start && pressAt + 50 < start + rig.blockSize)
            rig.intents.pending.push_back({static_cast<int>(pressAt + 50 - start), songTakePlayedPad, 0.0f, false, -1});
        rig.render();
        rig.recorder.timerCallback();
    }
    rig.recorder.stop();
    rig.engine.setCurrentTransport(&rig.engine.getInternalTransport());
    const auto ticks = rig.writtenTicks(2);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_NEAR(ticks.front(), takeQ, 1.0);
}

// A take from stop with a count-in longer than the song: the count-in plays alone, the song
// starts from its beginning after it and plays whole, and the take ends with the song's end.
TEST(RecorderSongTake, TheCountInComesFirstAndNeverOutlivesTheSongsStart)
{
    SongTakeRig rig;
    rig.setRecorded(7, 1, 0);
    rig.setCountIn(2.0);
    rig.buildSong({{1, 1, std::nullopt}});
    // The metronome clicks while recording.
    juce::ValueTree recorderTree = rig.sequencer.getRecorderTree();
    recorderTree.setProperty(ids::metronomeMode, 1, nullptr);
    recorderTree.setProperty(ids::metronomeGain, 1.0, nullptr);
    const auto heard = rig.takeOver({1, 3});

    const int64_t songStart = rig.beatSample(0);
    ASSERT_EQ(songStart, std::llround(8 * SongTakeRig::samplesPerBeat(std::nullopt)));
    ASSERT_EQ(heard.beats.size(), 4u) << "the song plays whole";
    EXPECT_NEAR(static_cast<double>(heard.beats.front()), static_cast<double>(songStart), 1.0)
        << "nothing of the song sounds during the count-in";
    EXPECT_GT(heard.countInPeak, 0.0f) << "the count-in's clicks sound";
    EXPECT_GE(heard.stoppedAt, rig.beatSample(4)) << "the transport stops only after the song played";
    EXPECT_FALSE(rig.recorder.isRecording());
    EXPECT_EQ(rig.writtenTicks(7), (std::vector<int>{960, 2880}));
    EXPECT_EQ(rig.history.getUndoManager().getUndoDescription(), "Record");
}

// A take started on a later step (the song views' cursor, the panel's step) counts in at that
// step's tempo, and the song goes on from that step once the count-in is over.
TEST(RecorderSongTake, ACountInBeforeALaterStepRunsAtThatStepsTempo)
{
    SongTakeRig rig;
    rig.setRecorded(7, 1, 0);
    rig.setCountIn(1.0);
    rig.buildSong({{1, 1, std::nullopt}, {2, 1, 180.0}});
    rig.engine.getSequencerEngine().relocateToStep(1);
    const auto heard = rig.takeOver({});

    ASSERT_EQ(heard.beats.size(), 4u) << "only the second step plays";
    const double beatAt180 = SongTakeRig::samplesPerBeat(180.0);
    EXPECT_NEAR(static_cast<double>(heard.beats.front()), 4.0 * beatAt180, 1.0) << "a bar counted in at 180";
    for (size_t beat = 1; beat < heard.beats.size(); ++beat)
        EXPECT_NEAR(static_cast<double>(heard.beats[beat] - heard.beats[beat - 1]), beatAt180, 1.0);
}

// The song plays a step at twice the project's tempo: the metronome clicks each step's beats
// at its tempo, the MIDI clock sent out runs at it, and the transport the grid's playhead reads
// stands where the song does.
TEST(RecorderSongTake, TheClickTheClockOutAndTheTransportFollowEachStepsTempo)
{
    SongTakeRig rig;
    rig.buildSong({{1, 1, std::nullopt}, {2, 1, 180.0}}, false);
    MidiClockSender clockOut(&rig.port);
    clockOut.setEnabled(true);
    rig.engine.setMidiClockSender(&clockOut);
    std::vector<int64_t> pulses;
    juce::ValueTree recorderTree = rig.sequencer.getRecorderTree();
    recorderTree.setProperty(ids::metronomeMode, 2, nullptr);
    recorderTree.setProperty(ids::metronomeGain, 1.0, nullptr);
    rig.engine.applyMetronomeSettings(recorderTree);
    rig.transport(true, 0.0, takeProjectTempo);

    std::vector<float> left;
    const int64_t songEnd = rig.beatSample(8);
    double worstDrift = 0.0;
    for (int64_t start = 0; start < songEnd + 4 * rig.blockSize; start += rig.blockSize)
    {
        rig.port.clear();
        rig.render();
        for (int i = 0; i < rig.blockSize; ++i)
            left.push_back(rig.out.getSample(0, i));
        for (const auto& message : rig.port.messages)
            if (message.status == 0xf8)
                pulses.push_back(start + message.sampleOffset);
        const auto& sequencer = rig.engine.getSequencerEngine();
        if (rig.engine.getInternalTransport().playing.load() && sequencer.getSongTickForDisplay() > 0)
            worstDrift = std::max(worstDrift, std::abs(rig.engine.getInternalTransport().position.load() * takeQ -
                                                       static_cast<double>(sequencer.getSongTickForDisplay())));
    }
    EXPECT_LT(worstDrift, 1.0) << "the transport stands where the song does, in ticks";

    // A click starts where the output rises out of a silence.
    std::vector<int64_t> clicks;
    int64_t quietSince = 0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        if (std::abs(left[i]) < 1.0e-4f)
            continue;
        if (static_cast<int64_t>(i) - quietSince >= 800 || clicks.empty())
            clicks.push_back(static_cast<int64_t>(i));
        quietSince = static_cast<int64_t>(i) + 1;
    }
    rig.engine.setMidiClockSender(nullptr);
    // 24 clocks a quarter: 96 over each step's four beats, whatever its tempo.
    const auto pulsesBetween = [&pulses](int64_t from, int64_t to)
    { return std::count_if(pulses.begin(), pulses.end(), [&](int64_t at) { return at >= from && at < to; }); };
    EXPECT_NEAR(static_cast<double>(pulsesBetween(0, rig.beatSample(4))), 96.0, 1.0);
    EXPECT_NEAR(static_cast<double>(pulsesBetween(rig.beatSample(4), rig.beatSample(8) - 100)), 96.0, 1.0);

    ASSERT_EQ(clicks.size(), 8u) << "four beats at 90, four at 180";
    for (int beat = 0; beat < 8; ++beat)
        EXPECT_NEAR(static_cast<double>(clicks[static_cast<size_t>(beat)]), static_cast<double>(rig.beatSample(beat)),
                    2.0)
            << "beat " << beat;
}
