#pragma once

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "sequencer/SequenceEvent.h"

#include <optional>

namespace ovra::test
{
// A project tree with its sequencer, songs and mixes, and a few writers for tests of the
// sequencer's compile, commands and views.
struct SequencerProject
{
    juce::ValueTree root{ids::projectState};
    SequencerState sequencer{root};
    SongState songs{root};
    MixPool mixes{root};
    EditHistory history;

    SequencerProject()
    {
        sequencer.ensure();
        songs.ensure();
        mixes.ensure();
    }

    // Appends an event to the segment (created with its defaults when missing); the id
    // comes from the counter unless one is given.
    SequenceEvent addEvent(int segment, int pad, int tick, int gate = 0, float velocity = 1.0f, int eventId = 0)
    {
        SequenceEvent e;
        e.eventPad = pad;
        e.tick = tick;
        e.gateLength = gate;
        e.velocity = velocity;
        e.eventId = eventId != 0 ? eventId : sequencer.takeNextEventId();
        return addEvent(segment, e);
    }

    SequenceEvent addEvent(int segment, const SequenceEvent& e)
    {
        juce::ValueTree node(ids::event);
        SegmentEvents::writeEvent(node, e);
        juce::ValueTree events = sequencer.segment(segment).getEventsTree();
        events.appendChild(node, nullptr);
        return e;
    }

    void setSegment(int segment, int lengthBars, const juce::String& signature = "4/4", double swing = 50.0)
    {
        juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
        tree.setProperty(ids::lengthBars, lengthBars, nullptr);
        tree.setProperty(ids::timeSignature, signature, nullptr);
        tree.setProperty(ids::swing, swing, nullptr);
    }

    // Appends a step to the song; returns its id.
    int addStep(int song, int segmentRef, int repeats = 1, std::optional<double> bpm = std::nullopt,
                std::optional<int> mixRef = std::nullopt)
    {
        SongStep step;
        step.segmentRef = segmentRef;
        step.repeatCount = repeats;
        step.bpmOverride = bpm;
        step.mixRef = mixRef;
        step.stepId = songs.takeNextStepId();
        auto& steps = songs.song(song);
        steps.insertStep(steps.getNumSteps(), step);
        return step.stepId;
    }

    // A stored mix with the given id and per-pad (pad, property, value) entries.
    juce::ValueTree addMix(int mixId, int index)
    {
        juce::ValueTree mix(ids::mix);
        mix.setProperty(ids::mixId, mixId, nullptr);
        mix.setProperty(ids::index, index, nullptr);
        juce::ValueTree tree = mixes.getMixesTree();
        tree.appendChild(mix, nullptr);
        return mix;
    }

    static void setPadMix(juce::ValueTree mix, int pad, const juce::Identifier& property, const juce::var& value)
    {
        MixPool::ensurePadMix(mix, pad).setProperty(property, value, nullptr);
    }
};
} // namespace ovra::test
