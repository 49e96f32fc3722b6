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
struct TurntableModelRig : ui::TurntableViewModel::Listener
{
    explicit TurntableModelRig(bool withNode = true)
    {
        if (withNode)
            project::ensureTurntableState(root);
        model = std::make_unique<ui::TurntableViewModel>(&pads);
        model->addListener(this);
        model->attach(root.getChildWithName(ids::turntable));
        model->setServices(recordingServices());
        calls.clear();
        notices = 0;
    }
    ~TurntableModelRig() override { model->removeListener(this); }

    void stateChanged() override { ++notices; }

    ui::TurntableViewModel::Callbacks recordingServices()
    {
        ui::TurntableViewModel::Callbacks c;
        const auto f = [](float v) { return juce::String(v, 4); };
        c.setMotor = [this](bool on) { calls.add("motor " + juce::String(on ? "on" : "off")); };
        c.brakeMotor = [this] { calls.add("brake"); };
        c.setTouch = [this, f](bool touching, float speed)
        { calls.add("touch " + juce::String(touching ? "on " : "off ") + f(speed)); };
        c.setDeckPad = [this](int pad) { calls.add("pad " + juce::String(pad)); };
        c.platterSpeed = [this] { return speed; };
        c.playFraction = [this] { return fraction; };
        c.setMixEngaged = [this](bool on) { calls.add("engaged " + juce::String(on ? "on" : "off")); };
        c.setCrossfader = [this, f](float v) { calls.add("crossfader " + f(v)); };
        c.setCurve = [this, f](float v) { calls.add("curve " + f(v)); };
        c.setHamster = [this](bool on) { calls.add("hamster " + juce::String(on ? "on" : "off")); };
        c.setUpfader = [this, f](int channel, float v)
        { calls.add("upfader " + juce::String(channel) + " " + f(v)); };
        c.setEq = [this, f](int channel, int band, float v)
        { calls.add("eq " + juce::String(channel) + " " + juce::String(band) + " " + f(v)); };
        c.playPosition = [this] { return position; };
        c.waveformSpan = [this] { return span; };
        c.seek = [this](int64_t sample) { calls.add("seek " + juce::String(sample)); };
        c.isSpinning = [this] { return spinning; };
        c.boundPadSample = [this]
        {
            ui::TurntableViewModel::BoundPadSample s;
            if (sampleLength > 0)
            {
                s.buffer = &sound;
                s.length = sampleLength;
                s.sampleRate = 26040.0;
                s.sampleId = soundId;
                s.version = soundVersion;
            }
            return s;
        };
        return c;
    }

    PadParameters& pad(int index) { return pads.padParameters(index); }
    juce::ValueTree node() { return root.getChildWithName(ids::turntable); }

    juce::ValueTree root{ids::projectState};
    RetireList retireList{nullptr, 0};
    PadManager pads{root, &retireList};
    std::unique_ptr<ui::TurntableViewModel> model;
    juce::StringArray calls;
    int notices = 0;

    // What the services answer.
    float speed = 0.0f;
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
