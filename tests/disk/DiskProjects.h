/*
 * Builds project trees and bundles in memory for the disk tests. A test starts from an empty state
 * or bundle, then adds pad audio, segments with events, songs and mixes to it. ValueTree copies
 * refer to the same data, so a tree returned by a helper can be edited further and the project
 * changes with it. The adders look up their parent lists by name and so need a state made by
 * emptyProjectState. For tests that skip the project level, diskPayload writes sounds and sequence
 * records straight to a disk payload.
 */
#pragma once

#include "disk/DiskTestSupport.h"
#include "disk/SequenceRegion.h"
#include "model/Identifiers.h"
#include "project/ProjectBundle.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>

// Projects and disks made by our own writers for the disk tests.
namespace ovra::test
{
inline juce::ValueTree emptyProjectState()
{
    juce::ValueTree state(ids::projectState);
    juce::ValueTree metadata(ids::metadata);
    metadata.setProperty(ids::name, "Test", nullptr);
    metadata.setProperty(ids::bpm, 90.0, nullptr);
    state.appendChild(metadata, nullptr);
    juce::ValueTree pads(ids::pads);
    // Four banks of eight pads, added in index order. The lookup in padOf goes by child position
    // and relies on this order.
    for (int b = 0; b < 4; ++b)
    {
        juce::ValueTree bank(ids::bank);
        bank.setProperty(ids::bankIndex, b, nullptr);
        for (int p = 0; p < 8; ++p)
        {
            juce::ValueTree pad(ids::pad);
            pad.setProperty(ids::index, p, nullptr);
            bank.appendChild(pad, nullptr);
        }
        pads.appendChild(bank, nullptr);
    }
    state.appendChild(pads, nullptr);
    // Segments, songs and mixes start as empty lists, but the lists themselves must exist, because
    // the adders below append to them.
    juce::ValueTree sequencer(ids::sequencer);
    sequencer.appendChild(juce::ValueTree(ids::segments), nullptr);
    state.appendChild(sequencer, nullptr);
    state.appendChild(juce::ValueTree(ids::songs), nullptr);
    state.appendChild(juce::ValueTree(ids::mixes), nullptr);
    return state;
}

inline juce::ValueTree padOf(const juce::ValueTree& state, int pad)
{
    // Takes a pad number from 0 to 31: pad 9 is child 1 of bank 1. The result shares its data with
    // the state, so setting a property on it changes the project even though the state is const
    // here.
    return state.getChildWithName(ids::pads).getChild(pad / 8).getChild(pad % 8);
}

// A sine-ish test tone of `frames` samples in `channels` channels.
inline std::shared_ptr<project::AudioBufferF> tone(int frames, int channels = 1, float level = 0.5f)
{
    auto buffer = std::make_shared<project::AudioBufferF>(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer->setSample(c, i, level * std::sin(0.05f * static_cast<float>(i + 7 * c)));
    return buffer;
}

// A pad's sound lives in two places: the audio entry in the bundle and the sample id in the tree.
// Both are set here so that they agree. Pads added without an id of their own all share
// "take.wav".
inline void addPadAudio(project::ProjectBundle& bundle, int pad, std::shared_ptr<project::AudioBufferF> audio,
                        double rate = 26'040.0, const char* sampleId = "take.wav")
{
    project::PadAudioEntry entry;
    entry.bank = pad / 8;
    entry.pad = pad % 8;
    entry.engineRate = rate;
    entry.sourceRate = rate;
    entry.channels = audio->getNumChannels();
    entry.lengthSamples = audio->getNumSamples();
    // The move empties the pointer, so the channel count and length are read from it first.
    entry.ownedAudio = std::move(audio);
    entry.source = sampleId;
    bundle.pads.push_back(std::move(entry));
    padOf(bundle.state, pad).setProperty(ids::sampleId, sampleId, nullptr);
}

inline juce::ValueTree addEvent(juce::ValueTree& events, int pad, int tick, std::optional<double> velocity = {})
{
    juce::ValueTree event(ids::event);
    event.setProperty(ids::eventPad, pad, nullptr);
    event.setProperty(ids::tick, tick, nullptr);
    // Without a velocity the property is left out altogether, which lets a test cover events that
    // carry none.
    if (velocity)
        event.setProperty(ids::velocity, *velocity, nullptr);
    events.appendChild(event, nullptr);
    return event;
}

inline juce::ValueTree addSegment(juce::ValueTree& state, int index, int bars = 1)
{
    juce::ValueTree segment(ids::segment);
    segment.setProperty(ids::index, index, nullptr);
    segment.setProperty(ids::lengthBars, bars, nullptr);
    segment.setProperty(ids::timeSignature, "4/4", nullptr);
    segment.setProperty(ids::swing, 50.0, nullptr);
    segment.appendChild(juce::ValueTree(ids::events), nullptr);
    // Appending shares the tree, so events added later to the returned segment also appear in the
    // project.
    state.getChildWithName(ids::sequencer).getChildWithName(ids::segments).appendChild(segment, nullptr);
    return segment;
}

// Each pair is a segment reference and a repeat count, so {0, 2} stands for segment 0 with a
// repeat count of 2.
inline juce::ValueTree addSong(juce::ValueTree& state, int index, std::vector<std::pair<int, int>> steps)
{
    juce::ValueTree song(ids::song);
    song.setProperty(ids::index, index, nullptr);
    juce::ValueTree list(ids::steps);
    for (auto [ref, repeat] : steps)
    {
        juce::ValueTree step(ids::step);
        step.setProperty(ids::segmentRef, ref, nullptr);
        step.setProperty(ids::repeatCount, repeat, nullptr);
        list.appendChild(step, nullptr);
    }
    song.appendChild(list, nullptr);
    state.getChildWithName(ids::songs).appendChild(song, nullptr);
    return song;
}

inline juce::ValueTree addMix(juce::ValueTree& state, std::vector<std::tuple<int, double, int>> pads)
{
    juce::ValueTree mix(ids::mix);
    // The index is the number of mixes already there, read before this one is appended, so the
    // first mix gets 0 and the second 1.
    mix.setProperty(ids::index, state.getChildWithName(ids::mixes).getNumChildren(), nullptr);
    // Only the listed pads get an entry. The others have none in this mix.
    for (auto [pad, volume, group] : pads)
    {
        juce::ValueTree padMix(ids::padMix);
        padMix.setProperty(ids::index, pad, nullptr);
        padMix.setProperty(ids::volume, volume, nullptr);
        padMix.setProperty(ids::mixGroup, group, nullptr);
        mix.appendChild(padMix, nullptr);
    }
    state.getChildWithName(ids::mixes).appendChild(mix, nullptr);
    return mix;
}

inline project::ProjectBundle emptyBundle()
{
    project::ProjectBundle bundle;
    bundle.state = emptyProjectState();
    // The same rate as the default of addPadAudio, so bundle and pads agree unless a test passes
    // another one.
    bundle.engineRate = 26'040.0;
    return bundle;
}

// A payload holding the given sounds and region records, written by our own writers.
inline juce::MemoryBlock diskPayload(std::vector<disk::Sp12Sound> sounds, const disk::SequenceRegion& region = {},
                                     uint8_t defaultDecay = 31)
{
    disk::Sp12Image image;
    image.sounds = std::move(sounds);
    image.globalDefaultDecay = defaultDecay;
    // The region is encoded into the image first, as the image writer takes it from there. A
    // refused region trips the assertion instead of giving a bad test disk.
    const auto result = disk::writeSequenceRegion(region, image.sequenceRegion);
    jassert(result.ok);
    // Keeps the variable used in builds where jassert compiles to nothing.
    juce::ignoreUnused(result);
    return writeImage(image);
}
} // namespace ovra::test
