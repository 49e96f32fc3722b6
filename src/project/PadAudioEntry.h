#pragma once

#include "project/EditStep.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace ovra::project
{
// Where a pad sound lives in the shared sample store: its content hash (32 lower-case hex
// digits) and its size in bytes.
struct StoreReceipt
{
    juce::String hash;
    int64_t bytes = 0;

    bool operator==(const StoreReceipt&) const = default;
};

// Holds a pad's own audio buffer. Copying it yields an empty holder: a copied entry never
// shares or duplicates audio (duplicating is ProjectBundle::copyPadAudio's job).
class OwnedAudio
{
public:
    OwnedAudio() = default;
    OwnedAudio(std::unique_ptr<juce::AudioBuffer<float>> audio) : mAudio(std::move(audio)) {}
    OwnedAudio(const OwnedAudio&) {}
    OwnedAudio& operator=(const OwnedAudio&)
    {
        mAudio.reset();
        return *this;
    }
    OwnedAudio(OwnedAudio&&) noexcept = default;
    OwnedAudio& operator=(OwnedAudio&&) noexcept = default;
    OwnedAudio& operator=(std::unique_ptr<juce::AudioBuffer<float>> audio)
    {
        mAudio = std::move(audio);
        return *this;
    }

    juce::AudioBuffer<float>* get() const { return mAudio.get(); }
    juce::AudioBuffer<float>* operator->() const { return mAudio.get(); }
    juce::AudioBuffer<float>& operator*() const { return *mAudio; }
    explicit operator bool() const { return mAudio != nullptr; }
    void reset() { mAudio.reset(); }

private:
    std::unique_ptr<juce::AudioBuffer<float>> mAudio;
};

// Refers to the engine's buffer while a bundle is captured on the message thread. Copying
// it yields an empty reference, like OwnedAudio.
class SharedAudioRef
{
public:
    SharedAudioRef() = default;
    SharedAudioRef(const juce::AudioBuffer<float>* audio) : mAudio(audio) {}
    SharedAudioRef(const SharedAudioRef&) {}
    SharedAudioRef& operator=(const SharedAudioRef&)
    {
        mAudio = nullptr;
        return *this;
    }
    SharedAudioRef(SharedAudioRef&& other) noexcept : mAudio(std::exchange(other.mAudio, nullptr)) {}
    SharedAudioRef& operator=(SharedAudioRef&& other) noexcept
    {
        mAudio = std::exchange(other.mAudio, nullptr);
        return *this;
    }
    SharedAudioRef& operator=(const juce::AudioBuffer<float>* audio)
    {
        mAudio = audio;
        return *this;
    }

    const juce::AudioBuffer<float>* get() const { return mAudio; }
    explicit operator bool() const { return mAudio != nullptr; }
    void reset() { mAudio = nullptr; }

private:
    const juce::AudioBuffer<float>* mAudio = nullptr;
};

// A pad's unprocessed base sound: the audio its edit steps start from.
struct PadBaseAudio
{
    SharedAudioRef sharedAudio;
    OwnedAudio ownedAudio;
    double sourceRate = 0.0;
    int32_t channels = 0;
    int64_t lengthSamples = 0;
    uint32_t crc32 = 0;
    int32_t gainShift = 0;
    EditList layers;
    bool missing = false;
    juce::String missingReason;
    juce::String cacheSource;
    int64_t cacheRevision = 0;
    std::optional<StoreReceipt> receipt;
    bool carriedByReceipt = false;
    bool receiptUnresolved = false;

    // The audio to write: the engine's buffer while captured, else the entry's own copy.
    const juce::AudioBuffer<float>* audio() const
    {
        return sharedAudio ? sharedAudio.get() : ownedAudio.get();
    }
};

// One pad's audio with the values the manifest keeps for it.
struct PadAudioEntry
{
    int32_t bank = 0;
    int32_t pad = 0;
    SharedAudioRef sharedAudio;
    OwnedAudio ownedAudio;
    double engineRate = 0.0;
    double sourceRate = 0.0;
    int32_t channels = 0;
    int64_t lengthSamples = 0;
    uint32_t crc32 = 0;
    int32_t gainShift = 0;
    juce::String untaggedSampleId;
    EditList layers;
    juce::String source;
    bool liveSampled = false;
    std::optional<PadBaseAudio> base;
    bool missing = false;
    juce::String missingReason;
    juce::String cacheSource;
    int64_t cacheRevision = 0;
    std::optional<StoreReceipt> receipt;
    bool carriedByReceipt = false;
    bool receiptUnresolved = false;

    const juce::AudioBuffer<float>* audio() const
    {
        return sharedAudio ? sharedAudio.get() : ownedAudio.get();
    }
};
} // namespace ovra::project
