/*
 * Builds a TurntableViewModel over an in-memory project tree and pad manager, and hands it a port
 * whose setters write text into the rig. What the model tells its services thus ends up in
 * `calls`, while its state notifications reach the rig as a listener and raise `notices`. Answers
 * go the other way: the port reads the rig's fields at the moment it is asked, so a test can
 * change them between two steps.
 */
#pragma once

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "project/TurntableState.h"
#include "realtime/Retirer.h"
#include "ui/turntable/TurntableViewModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace ovra::test
{
// The turntable's model over a project tree of its own and a real pad manager, with services
// that write down every call (as text, in order) and answer what the test sets. Headless.
struct TurntableModelRig : ui::turntable::TurntableViewModel::Listener
{
    explicit TurntableModelRig(bool withNode = true)
    {
        // Without the node the lookup below yields an invalid tree, so the model is attached to
        // nothing and has to work from its defaults.
        if (withNode)
            project::ensureTurntableState(root);
        model = std::make_unique<ui::turntable::TurntableViewModel>(&pads);
        model->addListener(this);
        model->attach(root.getChildWithName(ids::turntable));
        model->setServices(recordingServices());
        // Installing the services already sends the mixer's values through the port. Both records
        // are wiped here so that a test can compare the whole of `calls` with what its own steps
        // caused.
        calls.clear();
        notices = 0;
    }
    ~TurntableModelRig() override { model->removeListener(this); }

    void stateChanged() override { ++notices; }

    // A deck that writes down every call and answers what the test sets.
    struct RecordingDeck final : ui::turntable::TurntableDeckPort
    {
        explicit RecordingDeck(TurntableModelRig& owner) : rig(owner) {}
        // Four fixed decimals make the texts exact to compare: 0.25 is written as "0.2500".
        static juce::String f(float v) { return juce::String(v, 4); }
        static juce::String onOff(bool on) { return on ? "on" : "off"; }
        void setMotor(bool on) override { rig.calls.add("motor " + onOff(on)); }
        void brakeMotor() override { rig.calls.add("brake"); }
        void setTouch(bool touching, float speed) override
        {
            rig.calls.add("touch " + onOff(touching) + " " + f(speed));
        }
        void setDeckPad(int pad) override { rig.calls.add("pad " + juce::String(pad)); }
        void setMixEngaged(bool on) override { rig.calls.add("engaged " + onOff(on)); }
        void setCrossfader(float v) override { rig.calls.add("crossfader " + f(v)); }
        void setCurve(float v) override { rig.calls.add("curve " + f(v)); }
        void setHamster(bool on) override { rig.calls.add("hamster " + onOff(on)); }
        void setUpfader(int channel, float v) override
        {
            rig.calls.add("upfader " + juce::String(channel) + " " + f(v));
        }
        void setEq(int channel, int band, float v) override
        {
            rig.calls.add("eq " + juce::String(channel) + " " + juce::String(band) + " " + f(v));
        }
        void seek(int64_t sample) override { rig.calls.add("seek " + juce::String(sample)); }
        float playFraction() const override { return rig.fraction; }
        int64_t playPosition() const override { return rig.position; }
        int64_t waveformSpan() const override { return rig.span; }
        bool isSpinning() const override { return rig.spinning; }
        ui::turntable::BoundPadSample boundPadSample() const override
        {
            ui::turntable::BoundPadSample s;
            // A length of 0 stands for a pad without a sound and gives back a default-made sample.
            // The length is reported as set, not taken from the buffer, so a test can claim 1000
            // samples while `sound` holds 16.
            if (rig.sampleLength > 0)
            {
                s.buffer = &rig.sound;
                s.length = rig.sampleLength;
                s.sampleRate = 26040.0;
                s.sampleId = rig.soundId;
                s.version = rig.soundVersion;
            }
            return s;
        }
        TurntableModelRig& rig;
    };

    // Each call makes a new port that writes to the same rig, so a test can install services again
    // and go on with the same record.
    std::unique_ptr<ui::turntable::TurntableDeckPort> recordingServices() { return std::make_unique<RecordingDeck>(*this); }

    PadParameters& pad(int index) { return pads.padParameters(index); }
    juce::ValueTree node() { return root.getChildWithName(ids::turntable); }

    juce::ValueTree root{ids::projectState};
    RetireList retireList{nullptr, 0};
    // Built from the two members above and pointed to by the model below. Members are destroyed in
    // reverse order, so the model goes while the pads still exist.
    PadManager pads{root, &retireList};
    std::unique_ptr<ui::turntable::TurntableViewModel> model;
    juce::StringArray calls;
    int notices = 0;

    // What the services answer.
    float fraction = -1.0f;
    int64_t position = -1;
    int64_t span = -1;
    bool spinning = false;
    int64_t sampleLength = 0;
    juce::AudioBuffer<float> sound{1, 16};
    juce::String soundId = "test:sound";
    uint64_t soundVersion = 1;
};
} // namespace ovra::test
