// A processor with its own settings in a folder of the test and the face's shared assets
// loaded, for the tests of the upper and lower faces, the faceplate and the main view.
#pragma once

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "sequencer/SequenceEvent.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/mainview/FaceServices.h"
#include "ui/mainview/MachineViewWiring.h"

#include <memory>

namespace ovra::test
{
struct FaceRig
{
    explicit FaceRig(juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
        : owner(folder.path(), "FaceRig", type)
    {
    }

    PluginProcessor& processor() { return *owner.processor; }
    AudioEngine& engine() { return processor().getEngine(); }
    // What the main view gives the drawn machine of this processor.
    ui::mainview::FaceServices faceServices() { return ui::mainview::MachineViewWiring::faceServices(processor()); }

    // Appends a hit of the pad at the tick to the segment.
    void addHit(int segment, int pad, int tick)
    {
        SequenceEvent e;
        e.eventPad = pad;
        e.tick = tick;
        e.velocity = 1.0f;
        e.eventId = processor().getSequencerState().takeNextEventId();
        juce::ValueTree node(ids::event);
        SegmentEvents::writeEvent(node, e);
        juce::ValueTree events = processor().getSequencerState().segment(segment).getEventsTree();
        events.appendChild(node, nullptr);
    }

    // How many hits of the pad the segment holds.
    int hitsOf(int segment, int pad)
    {
        int count = 0;
        for (const auto& child : processor().getSequencerState().segment(segment).getEventsTree())
            if (SegmentEvents::readEvent(child).eventPad == pad)
                ++count;
        return count;
    }

    LoadedFaceAssets assets;
    TempFolder folder;
    ProcessorWithOwnSettings owner;
};
} // namespace ovra::test
