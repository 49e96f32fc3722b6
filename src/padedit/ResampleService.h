#pragma once

#include "padedit/DerivedSampleParts.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ovra
{
// What the resample service needs of the waveform editor: the history it records into, and a
// word that the pad's sample was replaced.
class IResampleEditor
{
public:
    virtual ~IResampleEditor() = default;
    virtual EditHistory* editHistory() = 0;
    virtual void padResampled(int pad) = 0;
};

// Installs a finished render as one undo step "Resample": a checkpoint, then the command that
// stores the audio under the pad's id with a resample tag, puts the pad's settings back to
// neutral, ends the pad at its memory allowance and removes the baked effect slots, grouped
// with the sequence edits that keep the pad's recorded notes at their pitch.
class ResamplePadAction
{
public:
    enum class Status
    {
        Done = 0,
        NoSample = 1,
        EmptyRender = 2,
        Failed = 3
    };

    std::function<std::optional<int>(const juce::String& name)> createCheckpoint;
    // New, not yet performed edits that shift the pad's recorded pitch; the caller owns them.
    std::function<std::vector<juce::UndoableAction*>(int pad, float pitchDelta)> rebasePitch;
    // Samples at the rate the pad may use under the machine's memory limit; 0 or less: none.
    std::function<int(int pad, double sampleRate)> regionAllowance;
    IPadManager* padManager = nullptr;
    ISampleCommitter* committer = nullptr;
    std::function<juce::ValueTree(int pad)> getChain;
    std::function<void(int pad, const juce::ValueTree& chain)> applyChain;
    // The cache the new id is chosen against (the first resample count it does not hold).
    SampleCache* sampleCache = nullptr;
    DerivedSampleLedger* derived = nullptr;

    void setChainAccess(std::function<juce::ValueTree(int pad)> get,
                        std::function<void(int pad, const juce::ValueTree& chain)> apply);

    // The rendered sample of the pad whose id was renderedId when the render started: it is
    // installed only while the pad still plays that id or a resample of it.
    Status apply(int pad, juce::AudioBuffer<float> audio, EditHistory& history,
                 const std::vector<int64_t>& bakedEffectIds, double sampleRate,
                 const juce::String& renderedId = {});
};

// Starts a render of a pad as it sounds and installs the result through ResamplePadAction.
// The main view owns the one service and fills its members. Message thread.
class ResampleService
{
public:
    struct RenderedSample
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
        bool ok = false;
        juce::String error;
        std::vector<int64_t> bakedEffectIds;
    };
    using Completion = std::function<void(int pad, RenderedSample rendered)>;

    ResampleService() = default;
    ~ResampleService();

    ResampleService(const ResampleService&) = delete;
    ResampleService& operator=(const ResampleService&) = delete;

    IPadManager* padManager = nullptr;
    ResamplePadAction action;
    IResampleEditor* editor = nullptr;
    // Starts a render and calls the completion once, on the message thread.
    std::function<void(int pad, Completion completion)> runner;
    std::function<void(const juce::String& text)> notify;
    std::function<void(int pad)> onPadResampled;

    void setChainAccess(std::function<juce::ValueTree(int pad)> get,
                        std::function<void(int pad, const juce::ValueTree& chain)> apply);

    // Starts a resample of the pad when it has a sample, is not loading and a runner exists.
    void startResample(int pad);

private:
    void completed(int pad, const juce::String& renderedId, RenderedSample rendered);
    void tell(const juce::String& text) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ResampleService)
};
} // namespace ovra
