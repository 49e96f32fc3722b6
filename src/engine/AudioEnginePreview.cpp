/*
 * Turns a file into sound in two ways, each tagged with a request number so that a decode
 * finishing late can be told from the current one. A preview publishes its decoded buffer to
 * mPreview, and a long file goes through the same callback a second time. An audition picks its
 * pad first, then offers the buffer to mAudition and reports the answer to the caller. On the
 * render side, renderPreviewStep ends the pad sounds an audition has marked before it renders the
 * preview.
 */
#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <utility>

namespace ovra
{
// Preview of files on a voice of their own and auditions of files on pads, both decoded in
// the background (FileDecodeJobs).

namespace
{
// The first decode of a preview covers this much of the file; a file at least
// longPreviewSeconds long is decoded again whole while its start already plays.
constexpr double firstPreviewSeconds = 8.0;
// Slightly under the 8 seconds asked for, so a first decode that comes back a little short still
// counts as cut: at 44100 Hz, 350595 samples are enough out of 352800.
constexpr double longPreviewSeconds = 7.95;

bool isPlainFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.exists() && !file.isDirectory();
}
} // namespace

// A maxSeconds of 0.0 asks for the whole file, as the second preview decode and the auditions do.
void AudioEngine::decodeFileForCommitAsync(const juce::File& file, DecodeCompletion completion,
                                           double maxSeconds, bool conform)
{
    mDecodes.decodeAsync(file, std::move(completion), maxSeconds, conform);
}

//==============================================================================
void AudioEngine::previewFile(const juce::File& file)
{
    // Tested before a request begins, so an unusable file leaves the current preview request
    // valid.
    if (!isPlainFile(file))
        return;
    const int32_t request = mPreview.beginRequest();
    decodeFileForCommitAsync(
        file,
        [this, request, file](std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate)
        { previewDecoded(request, file, true, std::move(buffer), rate); },
        firstPreviewSeconds, false);
}

void AudioEngine::previewDecoded(int request, const juce::File& file, bool first,
                                 std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate)
{
    // A newer request makes this result stale. A null buffer on the second pass publishes nothing,
    // so the start published earlier stays in place.
    if (!mPreview.isCurrentRequest(request) || buffer == nullptr)
        return;

    // Worked out before the buffer is moved away below. Requiring `first` stops the whole-file
    // pass from asking for yet another decode.
    const bool isLong = first && rate > 0.0 && buffer->getNumSamples() / rate >= longPreviewSeconds;
    mPreview.publish(first, std::move(buffer), rate);

    // The second decode keeps the same request number, so a preview begun meanwhile discards it
    // too.
    if (isLong)
        decodeFileForCommitAsync(
            file,
            [this, request, file](std::unique_ptr<juce::AudioBuffer<float>> whole, double wholeRate)
            { previewDecoded(request, file, false, std::move(whole), wholeRate); },
            0.0, false);
}

void AudioEngine::stopPreview()
{
    mPreview.stop();
}

std::function<bool()> AudioEngine::makePreviewLivenessGuard()
{
    return mPreview.makeLivenessGuard();
}

//==============================================================================
void AudioEngine::auditionSampleOnPad(int pad, const juce::File& file, int64_t token,
                                      std::function<void(bool)> completion)
{
    // Here the completion runs at once, inside this call; otherwise it runs when the decode
    // reports.
    if (!isValidPadNumber(pad) || !isPlainFile(file))
    {
        if (completion)
            completion(false);
        return;
    }

    // A bank in a multi mode plays its source pad: the audition goes there.
    const int bank = pad / 8;
    // Pad 13 is in bank 1; with source pad 2 the audition moves to pad 1 * 8 + 2 = 10. The clamp
    // keeps the result inside the bank.
    if (const auto* multi = mPadManager.bankMultiMode(bank); multi != nullptr && multi->getActiveMode() != 0)
        pad = bank * 8 + std::clamp(multi->getSourcePad(), 0, 7);

    const int32_t request = mAudition.begin(pad, token);

    // Copies of the decode callback share this one completion.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(completion));
    decodeFileForCommitAsync(
        file,
        [this, request, pad, token, shared](std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate)
        { auditionDecoded(request, pad, token, shared, std::move(buffer), rate); },
        0.0, true);
}

// Each decode result ends in a report, a null buffer included, since accept decides the outcome.
void AudioEngine::auditionDecoded(int32_t request, int pad, int64_t token,
                                  const std::shared_ptr<std::function<void(bool)>>& completion,
                                  std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate)
{
    const auto report = [&completion](bool ok)
    {
        // Both the pointer and the function it holds are tested, because calling an empty
        // std::function throws.
        if (completion != nullptr && *completion)
            (*completion)(ok);
    };

    report(mAudition.accept(request, pad, token, std::move(buffer), rate, mRenderer.getStartSerial()));
}

void AudioEngine::stopAudition()
{
    mAudition.stop();
}

// The start serial is taken when the guard is made, not when it is called. The guard tests `alive`
// first, so once mLiveness is gone it returns false without touching the engine.
std::function<bool()> AudioEngine::makeAuditionLivenessGuard(const juce::AudioBuffer<float>* buffer)
{
    const uint64_t serial = mRenderer.getStartSerial();
    std::weak_ptr<int> alive = mLiveness;
    return [this, alive, buffer, serial] { return !alive.expired() && padVoiceMayPlay(buffer, serial); };
}

//==============================================================================
void AudioEngine::preparePreviewAndAudition(int blockSize, double rate, bool keep)
{
    mPreview.prepare(blockSize, rate, keep);
    mAudition.release(keep);
}

void AudioEngine::releasePreviewAndAudition(bool keep)
{
    mPreview.release(keep);
    mAudition.release(keep);
}

//==============================================================================
void AudioEngine::endPadSoundsForAudition() noexcept
{
    // One bit per pad: a mask of 5 selects pads 0 and 2.
    const uint32_t pads = mAudition.takeEndSoundPads();
    if (pads == 0)
        return;
    for (int pad = 0; pad < numPads; ++pad)
    {
        if ((pads & (1u << static_cast<unsigned>(pad))) == 0)
            continue;
        const uint64_t before = mAudition.endSoundBefore(pad);
        for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        {
            auto& v = mRenderer.voice(slot);
            // Voices started after the pad's stamp play on: with a stamp of 40, a voice stamped 40
            // ends and one stamped 41 continues.
            if (v.isActive() && v.getPad() == pad && mRenderer.getStartStamp(slot) <= before)
                v.endSound();
        }
    }
}

void AudioEngine::renderPreviewStep(float* const* view, int viewChannels, int numSamples,
                                    bool viewClear) noexcept
{
    endPadSoundsForAudition();
    mPreview.renderStep(view, viewChannels, numSamples, viewClear);
}
} // namespace ovra
