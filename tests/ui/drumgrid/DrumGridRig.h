#pragma once

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "padedit/PadEditRig.h"
#include "support/MessagePump.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra::test
{
// The drum grid editor over a whole processor, wired as the main view wires it (pad manager,
// sequencer, history, internal transport, the engine as pad trigger and sample cache), with the
// notices, checkpoints, republishes and mute/solo hand-overs written down, at the program's
// default size.
struct DrumGridRig
{
    PadEditRig pads;
    std::unique_ptr<ui::drumgrid::DrumGridEditorComponent> ownedGrid = std::make_unique<ui::drumgrid::DrumGridEditorComponent>();
    ui::drumgrid::DrumGridEditorComponent& grid = *ownedGrid;
    std::vector<juce::String> toasts;
    std::vector<juce::String> checkpoints;
    int republished = 0;
    int muteSoloHandOvers = 0;
    bool sp1200 = false;
    bool recording = false;

    explicit DrumGridRig(int width = 894, int height = 671)
    {
        auto& p = pads.processor;
        grid.setPadManager(&p.getPadManager());
        grid.services.sequencerState = &p.getSequencerState();
        grid.services.editHistory = &p.getEditHistory();
        grid.services.transport = &p.getEngine().getInternalTransport();
        grid.services.padTrigger = &p.getEngine();
        grid.services.sampleCache = &p.getEngine().getSampleCache();
        grid.services.showToast = [this](const juce::String& text) { toasts.push_back(text); };
        grid.services.createCheckpoint = [this](const juce::String& name) -> std::optional<int>
        {
            checkpoints.push_back(name);
            return std::nullopt;
        };
        grid.services.onSequenceEdited = [this] { ++republished; };
        grid.services.isRecording = [this] { return recording; };
        grid.services.isSp1200Mode = [this] { return sp1200; };
        grid.services.onMuteSoloEdited = [this] { ++muteSoloHandOvers; };
        grid.services.getProjectTempo = [&p] { return p.getProjectBpm(); };
        grid.services.setProjectTempo = [&p](double bpm) { p.setProjectBpm(bpm); };
        grid.setSize(width, height);
    }

    SequencerState& sequencer() { return pads.processor.getSequencerState(); }
    EditHistory& history() { return pads.processor.getEditHistory(); }
    int activeSegment() { return sequencer().getActiveSegment(); }
    SegmentEvents& segment(int index) { return sequencer().segment(index); }
    SegmentEvents& active() { return segment(activeSegment()); }

    // The active segment's events as XML, to compare a tree before and after.
    juce::String eventsXml(int index = -1)
    {
        return segment(index < 0 ? activeSegment() : index).getEventsTree().toXmlString();
    }

    EventRecord addEvent(int pad, int tick, int segmentIndex = -1, float pitchOffset = 0.0f, int gate = 0)
    {
        EventRecord e;
        e.eventPad = pad;
        e.tick = tick;
        e.pitchOffset = pitchOffset;
        e.gateLength = gate;
        e.eventId = sequencer().takeNextEventId();
        juce::ValueTree node(ids::event);
        SegmentEvents::writeEvent(node, e);
        juce::ValueTree events = segment(segmentIndex < 0 ? activeSegment() : segmentIndex).getEventsTree();
        events.appendChild(node, nullptr);
        return e;
    }

    void setLengthBars(int segmentIndex, int bars)
    {
        juce::ValueTree tree = segment(segmentIndex).getSegmentTree();
        tree.setProperty(ids::lengthBars, bars, nullptr);
    }

    void writeActiveSegmentForTest(int index)
    {
        juce::ValueTree tree = sequencer().getSequencerTree();
        tree.setProperty(ids::activeSegment, index, nullptr);
    }

    int stepCount()
    {
        int n = 0;
        auto& undo = history().getUndoManager();
        while (undo.canUndo())
        {
            undo.undo();
            ++n;
        }
        for (int i = 0; i < n; ++i)
            undo.redo();
        return n;
    }

    // The centre of a row's cell at a tick.
    juce::Point<int> cellAt(int row, int64_t tick)
    {
        const auto bounds = grid.rowBounds(row);
        return {static_cast<int>(std::lround(grid.xOf(tick))) + 2, bounds.getCentreY()};
    }

    void open()
    {
        grid.open();
        deliverQueuedMessages();
    }

    // The editor destroyed as a host closing its window would; grid must not be used after.
    void destroyGrid() { ownedGrid.reset(); }
};

// Mouse events delivered straight to the handlers of the component under the point (the target
// or one of its children, as a window would pick it, shown or not), with the buttons and keys
// given; a drag and the release go where the press went.
class GridMouse
{
public:
    explicit GridMouse(juce::Component& target, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        : mTarget(target), mMods(mods)
    {
    }

    void press(juce::Point<int> at)
    {
        mDown = at.toFloat();
        mDragged = false;
        mReceiver = receiverAt(at);
        mReceiver->mouseDown(make(mDown));
    }
    void drag(juce::Point<int> to)
    {
        mDragged = true;
        receiver().mouseDrag(make(to.toFloat()));
    }
    void release(juce::Point<int> at) { receiver().mouseUp(make(at.toFloat())); }
    void click(juce::Point<int> at)
    {
        press(at);
        release(at);
    }

private:
    juce::Component* receiverAt(juce::Point<int> at) const
    {
        for (int i = mTarget.getNumChildComponents(); --i >= 0;)
        {
            auto* child = mTarget.getChildComponent(i);
            if (auto* hit = child->getComponentAt(child->getLocalPoint(&mTarget, at)))
                return hit;
        }
        return &mTarget;
    }
    juce::Component& receiver() const { return mReceiver != nullptr ? *mReceiver : mTarget; }

    juce::MouseEvent make(juce::Point<float> at) const
    {
        auto& to = receiver();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), to.getLocalPoint(&mTarget, at), mMods,
                                1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &to, &to, now, to.getLocalPoint(&mTarget, mDown), now, 1,
                                mDragged);
    }

    juce::Component& mTarget;
    juce::Component* mReceiver = nullptr;
    juce::ModifierKeys mMods;
    juce::Point<float> mDown;
    bool mDragged = false;
};
} // namespace ovra::test
