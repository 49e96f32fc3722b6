/*
 * Turns one pad's sample into a finished block of audio by stepping a read position through the
 * source, one output sample at a time. A plan first fixes the region and the step per output
 * sample, then the voice is prepared and its declick ramp opened, and a take sets the sample
 * budgets. The loop reads a frame, applies the audio mode, filters and gain, and appends to the
 * take's vectors until the voice ends, fades into silence or hits a limit. Only a render stopped
 * by a limit gets the closing fade, before the vectors are copied into the output buffer.
 */
#include "engine/OfflineVoiceRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace ovra
{
namespace
{
// About -80 dB. Below this gain the play loop writes 0 and skips the source read and both filters.
constexpr float minimumGain = 0.0001f;
constexpr double longestRenderSeconds = 600.0;
constexpr double sincLobes = 3.0;
constexpr double maxSincRadius = 24.0;
// A radius of 24 spans at most 49 whole positions (24 either side and the centre), so 50 weights
// hold any window.
constexpr int maxSincTaps = 2 * static_cast<int>(maxSincRadius) + 2;

bool isStereoMode(int32_t audioMode) noexcept
{
    // Modes 1 to 3 make both channels equal, so one output channel is enough for them; any other
    // value keeps two.
    return audioMode < 1 || audioMode > 3;
}

// A count of samples for a length in samples: 0 for nothing (or a length that is not a
// number), the limit for anything at or beyond it, else rounded up.
int64_t samplesUpTo(double length, int64_t limit) noexcept
{
    // Written as a negation so that NaN, which fails every comparison, also ends up as 0.
    if (!(length > 0.0))
        return 0;
    const double rounded = std::ceil(length);
    // The limit is compared as a double before the cast, because converting infinity or a value
    // too large for int64_t is undefined.
    return rounded >= static_cast<double>(limit) ? limit : static_cast<int64_t>(rounded);
}

// The window of taps around a position, with each tap's weight. Returns the number of taps
// (0 for an empty window); weights of 0 mark taps that do not count.
int sincWindow(double position, double step, std::array<double, maxSincTaps>& weights,
               int64_t& firstTap) noexcept
{
    // A NaN or infinity would reach the integer casts below, so it gives an empty window instead.
    if (!std::isfinite(position) || !std::isfinite(step))
        return 0;
    // Steps above 1 skip source samples, so the kernel is stretched to lower its cutoff. Step 1
    // gives a radius of 3, step 2 gives scale 0.5 and radius 6, and from step 8 on the radius
    // stays at 24.
    const double scale = 1.0 / std::max(std::abs(step), 1.0);
    const double radius = std::min(maxSincRadius, sincLobes / scale);
    // Only whole positions inside the radius become taps: position 10.5 with radius 3 gives taps 8
    // to 13, six in all.
    firstTap = static_cast<int64_t>(std::ceil(position - radius));
    const int64_t lastTap = static_cast<int64_t>(std::floor(position + radius));
    const int count = static_cast<int>(std::clamp<int64_t>(lastTap - firstTap + 1, 0, maxSincTaps));

    // sin(pi x) and sin(pi x / 3) advance by a fixed angle from one tap to the next: rotate
    // them instead of calling sin twice per tap.
    const double x0 = (static_cast<double>(firstTap) - position) * scale;
    double s1 = std::sin(std::numbers::pi * x0), c1 = std::cos(std::numbers::pi * x0);
    double s3 = std::sin(std::numbers::pi * x0 / sincLobes), c3 = std::cos(std::numbers::pi * x0 / sincLobes);
    // The angle between neighbouring taps is constant because x grows by scale per tap; these are
    // the sine and cosine of that angle.
    const double sd1 = std::sin(std::numbers::pi * scale), cd1 = std::cos(std::numbers::pi * scale);
    const double sd3 = std::sin(std::numbers::pi * scale / sincLobes),
                 cd3 = std::cos(std::numbers::pi * scale / sincLobes);
    for (int k = 0; k < count; ++k)
    {
        // The distance is worked out afresh for each tap, so rounding builds up only in the
        // rotated sines and not in x. The centre tap needs its own case, since the formula would
        // be 0 / 0 there.
        const double x = (static_cast<double>(firstTap + k) - position) * scale;
        if (x == 0.0)
            weights[static_cast<size_t>(k)] = 1.0;
        else if (std::abs(x) >= sincLobes)
            weights[static_cast<size_t>(k)] = 0.0;
        else
            weights[static_cast<size_t>(k)] =
                (s1 * s3) / (std::numbers::pi * x * std::numbers::pi * x / sincLobes);
        // Angle-sum identities. The new sine waits in a temporary because the cosine update still
        // needs the old one.
        const double n1 = s1 * cd1 + c1 * sd1;
        c1 = c1 * cd1 - s1 * sd1;
        s1 = n1;
        const double n3 = s3 * cd3 + c3 * sd3;
        c3 = c3 * cd3 - s3 * sd3;
        s3 = n3;
    }
    return count;
}

// Weighted mean of the taps. Dividing by the sum of the weights keeps a constant signal at its
// level whatever the fraction or stretch of the window.
float applySincWindow(const float* samples, int lo, int hi, const std::array<double, maxSincTaps>& weights,
                      int count, int64_t firstTap) noexcept
{
    double sum = 0.0;
    double total = 0.0;
    for (int k = 0; k < count; ++k)
    {
        const double w = weights[static_cast<size_t>(k)];
        if (w == 0.0)
            continue;
        // Taps beyond the range repeat the edge sample but still count with their weight, so the
        // level does not sag near the edges.
        const int64_t index = std::clamp<int64_t>(firstTap + k, lo, hi);
        sum += w * static_cast<double>(samples[index]);
        total += w;
    }
    return total == 0.0 ? 0.0f : static_cast<float>(sum / total);
}

// Needs at least one sample. Halves round away from zero (2.5 reads index 3), NaN and negatives
// read index 0, and with 10 samples 9.6 rounds to 10 and is held at 9.
int nearestIndex(double position, int numSamples) noexcept
{
    const double nearest = std::round(position);
    if (!(nearest > 0.0))
        return 0;
    return nearest >= numSamples ? numSamples - 1 : static_cast<int>(nearest);
}

// Reads one frame of the source at a position, in the plan's reading mode.
struct SourceReader
{
    // Borrowed pointers into the source buffer; for a mono source both point at the same channel.
    const float* left = nullptr;
    const float* right = nullptr;
    int numSamples = 0;
    bool clean = false;
    OfflineVoiceRender::Plan plan;

    void read(double position, float& l, float& r) const noexcept
    {
        if (clean)
        {
            std::array<double, maxSincTaps> weights{};
            int64_t firstTap = 0;
            const int count = sincWindow(position, plan.step, weights, firstTap);
            // The sinc read stays inside the plan's region, while the two machine-style reads
            // below are held only to the whole buffer.
            const int lo = plan.start;
            const int hi = plan.end - 1;
            l = applySincWindow(left, lo, hi, weights, count, firstTap);
            r = right == left ? l : applySincWindow(right, lo, hi, weights, count, firstTap);
            return;
        }

        // An exact comparison works here: with turntable and fine pitch both at 0 the tune is 1.0
        // times 1.0.
        if (plan.tune == 1.0)
        {
            const int index = nearestIndex(position, numSamples);
            l = left[index];
            r = right[index];
            return;
        }

        // Machine-style read off the unit grid: the position snaps to the tune grid, then
        // the two neighbours are interpolated.
        const double q =
            plan.start + static_cast<double>(std::llround((position - plan.start) / plan.tune)) * plan.tune;
        // Example: start 100, tune 1.5, position 102. 2 / 1.5 rounds to 1 grid step, so q is 101.5
        // and the result lies halfway between samples 101 and 102.
        const double base = std::floor(q);
        const double fraction = q - base;
        // At the last sample both indices clamp to the same place, so the interpolation returns
        // that sample.
        const int i0 = static_cast<int>(std::clamp(base, 0.0, static_cast<double>(numSamples - 1)));
        const int i1 = static_cast<int>(std::clamp(base + 1.0, 0.0, static_cast<double>(numSamples - 1)));
        l = static_cast<float>(left[i0] + (left[i1] - left[i0]) * fraction);
        r = static_cast<float>(right[i0] + (right[i1] - right[i0]) * fraction);
    }
};
} // namespace

//==============================================================================
void OfflineVoiceRender::DeclickRamp::startFadeIn() noexcept
{
    state = fadingIn;
    level = 0.0f;
    counter = 0;
    fadeStartLevel = 1.0f;
}

// Does nothing when idle, already fading out or done. The play loop calls it for each sample past
// the end point, so without this check the counter would restart every time and the fade would
// never finish.
void OfflineVoiceRender::DeclickRamp::startFadeOut() noexcept
{
    if (state != fadingIn && state != open)
        return;
    // Starting from the current level lets a fade-in that is cut short turn round without a jump.
    fadeStartLevel = level;
    state = fadingOut;
    counter = 0;
}

// Returns the gain for the current sample, then advances. A ramp of 66 samples uses t from 0 to
// 65/66, so a fade-in starts at exactly 0 and reaches 1 on the sample after the ramp.
float OfflineVoiceRender::DeclickRamp::next() noexcept
{
    const float t =
        std::clamp(static_cast<float>(counter) / static_cast<float>(std::max(1, rampLength)), 0.0f, 1.0f);
    switch (state)
    {
        case fadingIn:
        {
            const float gain = (1.0f - std::cos(static_cast<float>(std::numbers::pi) * t)) * 0.5f;
            level = gain;
            if (++counter >= rampLength)
            {
                state = open;
                level = 1.0f;
            }
            return gain;
        }
        case open:
            level = 1.0f;
            return 1.0f;
        case fadingOut:
        {
            const float gain =
                (1.0f + std::cos(static_cast<float>(std::numbers::pi) * t)) * 0.5f * fadeStartLevel;
            level = gain;
            if (++counter >= rampLength)
            {
                // Nothing leads out of this state but a new startFadeIn() or prepare(); the play
                // loop takes it as the end of the voice.
                state = done;
                level = 0.0f;
            }
            return gain;
        }
        case idle:
        case done:
            break;
    }
    return 0.0f;
}

//==============================================================================
OfflineVoiceRender::VoiceState::VoiceState()
{
    // Gives a new voice usable rates from the start; the render prepares it again at its own rate.
    prepare(44100.0);
}

void OfflineVoiceRender::VoiceState::prepare(double rate)
{
    // The envelope steps at 250 Hz; the voice filter takes its 5 ms and 300 ms envelope
    // ramps from the rate; every filter state starts at zero and forgets its last design.
    envelope.prepare(rate);
    filter.prepare(rate);
    multiFilter.prepare(rate);
    // This resets the length too, so rampLength has to be set afterwards. At 44100 Hz it is 66.15,
    // cut to 66.
    declick = DeclickRamp{};
    declick.rampLength = std::max(1, static_cast<int32_t>(rate * 0.0015));
}

//==============================================================================
OfflineVoiceRender::Plan OfflineVoiceRender::plan(int numSamples, double sourceRate, double renderRate,
                                                  const VoiceParameters& parameters,
                                                  bool sevenBitPitch) noexcept
{
    Plan p;
    const auto& playback = parameters.playback;
    const auto region =
        VoiceRenderer::computeRegion(numSamples, playback.startPoint, playback.endPoint, 0.0f);
    p.start = region.startIndex;
    p.end = region.endIndex;
    // The last sample of the region: with start 0 and end 1000, reading runs up to position 999.
    p.endPosition = static_cast<double>(p.end - 1);

    // Pitch counts in whole semitones here (2.4 plays as 2); a value that is not finite plays as
    // 0.
    const double semitones = std::isfinite(parameters.pitch) ? std::round(parameters.pitch) : 0.0;
    double ratio = std::exp2(semitones / 12.0);
    if (playback.pitchMode != 1 && sevenBitPitch)
    {
        // One semitone up is 1.0595, or 135.6 steps, which becomes 136 / 128 = 1.0625. The floor
        // of 1/128 keeps the step above 0, so the position still advances.
        const double steps = std::round(ratio * 128.0);
        ratio = steps > 0.0 ? steps / 128.0 : 1.0 / 128.0;
    }

    // With an unusable rate the source is read as if both rates were equal.
    const bool ratesKnown =
        sourceRate > 0.0 && renderRate > 0.0 && std::isfinite(sourceRate) && std::isfinite(renderRate);
    const double rateRatio = ratesKnown ? sourceRate / renderRate : 1.0;

    // Turntable pitch is in semitones and fine pitch in cents, hence the divisors 12 and 1200. NaN
    // is caught first because std::clamp would pass it through.
    const float turntable =
        std::isfinite(playback.turntablePitch) ? std::clamp(playback.turntablePitch, -120.0f, 120.0f) : 0.0f;
    const float fine =
        std::isfinite(playback.finePitch) ? std::clamp(playback.finePitch, -100.0f, 100.0f) : 0.0f;
    p.tune = std::exp2(turntable / 12.0) * std::exp2(fine / 1200.0);
    // A 44100 Hz source rendered at 88200 Hz, 12 semitones up with tune 1, gives 0.5 * 2 * 1 = 1
    // source sample per output sample.
    p.step = rateRatio * ratio * p.tune;
    return p;
}

float OfflineVoiceRender::readWindowedSinc(const float* samples, int lo, int hi, double position,
                                           double step) noexcept
{
    if (samples == nullptr || hi < lo)
        return 0.0f;
    std::array<double, maxSincTaps> weights{};
    int64_t firstTap = 0;
    const int count = sincWindow(position, step, weights, firstTap);
    return applySincWindow(samples, lo, hi, weights, count, firstTap);
}

namespace
{
// The voice at the render rate, set up as a live voice start would set it.
void startOfflineVoice(OfflineVoiceRender::VoiceState& voice,
                       const OfflineVoiceRender::VoiceParameters& parameters,
                       const OfflineVoiceRender::Plan& p, double renderRate)
{
    // prepare() comes first because it resets the declick ramp, and would undo the fade-in started
    // at the end.
    const auto& filter = parameters.filter;
    voice.prepare(renderRate);
    voice.envelope.setTimes(parameters.envelope.attack, parameters.envelope.decay,
                            parameters.envelope.sustain, parameters.envelope.release,
                            static_cast<float>(static_cast<double>(p.end - p.start) / renderRate));
    float brightness = std::isfinite(filter.brightness) ? filter.brightness : 1.0f;
    brightness = std::clamp(brightness, 0.5f, 1.6f);
    voice.filter.startNote(
        filter.filterBypass, std::max(20.0f, filter.cutoff), std::clamp(filter.resonance, 1.0f, 20.0f),
        std::clamp(filter.envelopeAmount, 0.0f, 100.0f), filter.resonantPreset, brightness);
    voice.multiFilter.start(filter.multiFilterOn, filter.multiFilterMode, filter.multiFilterCutoff,
                            filter.multiFilterResonance);
    // An idle ramp yields gain 0, so without this every sample would come out silent.
    voice.declick.startFadeIn();
}

// The render's budgets, in output samples, and the rendered channels.
struct OfflineTake
{
    // Total length limit. It is computed first because the other budgets are clamped to it.
    int64_t cap = 0;
    float silenceLevel = 0.0f;
    int64_t hold = 1;
    int64_t tail = 0;
    bool stereo = false;
    std::vector<float> left;
    std::vector<float> right;

    OfflineTake(const OfflineVoiceRender::RenderConfig& config, const OfflineVoiceRender::Plan& p,
                double renderRate, bool stereoMode)
        : stereo(stereoMode)
    {
        cap = static_cast<int64_t>(std::ceil(longestRenderSeconds * renderRate));
        // Decibels to linear peak: -72 dB gives about 0.00025.
        silenceLevel = static_cast<float>(std::pow(10.0, config.silenceThresholdDb / 20.0));
        hold = std::max<int64_t>(
            1, samplesUpTo(static_cast<double>(config.silenceHoldMs) / 1000.0 * renderRate, cap));
        tail = samplesUpTo(config.maxTailSeconds * renderRate, cap);
        // Output samples needed to cross the region: 999 source samples at step 0.5 take 1998.
        // This feeds only the reservation, and the vectors can still grow past it.
        const int64_t body = samplesUpTo((p.endPosition - p.start) / p.step, cap);
        const int64_t estimate = std::min(tail + body + hold + 256, cap);
        left.reserve(static_cast<size_t>(estimate));
        if (stereo)
            right.reserve(static_cast<size_t>(estimate));
    }

    // A render stopped by a length limit ends on a raised-cosine fade.
    void fadeOutEnd(int64_t fadeSamples)
    {
        const int count = static_cast<int>(left.size());
        const int fade = static_cast<int>(std::min<int64_t>(fadeSamples, count));
        for (int k = 0; k < fade; ++k)
        {
            // For a fade of 4 samples the gains are 1, 0.85, 0.5 and 0.15. An empty take gives a
            // fade of 0, so the loop and its division never run.
            const float g = static_cast<float>((1.0 + std::cos(std::numbers::pi * k / fade)) * 0.5);
            const size_t index = static_cast<size_t>(count - fade + k);
            left[index] *= g;
            if (stereo)
                right[index] *= g;
        }
    }
};

// One sample of the voice at the read position: the source read, the audio mode, the filters and
// the gain.
void renderOfflineSample(OfflineVoiceRender::VoiceState& voice, const SourceReader& reader, int32_t audioMode,
                         double position, float gain, float& l, float& r) noexcept
{
    reader.read(position, l, r);
    switch (audioMode)
    {
        case 1:
            l = r = (l + r) * 0.5f;
            break;
        case 2:
            r = l;
            break;
        case 3:
            l = r;
            break;
        default:
            break;
    }
    float fl = 0.0f;
    float fr = 0.0f;
    voice.filter.process(l, r, fl, fr);
    voice.multiFilter.process(fl, fr);
    // Gain comes after the filters, so they work on the signal at its full level, before the
    // envelope and declick shape it.
    l = fl * gain;
    r = fr * gain;
}

// The voice played into the take until it ends by itself, dies away after the end point, or
// reaches a length limit; returns whether a limit cut it off.
bool playOfflineVoice(OfflineVoiceRender::VoiceState& voice, const SourceReader& reader, int32_t audioMode,
                      OfflineTake& take)
{
    using DeclickRamp = OfflineVoiceRender::DeclickRamp;
    using Stage = VoiceEnvelope::Stage;
    const OfflineVoiceRender::Plan& p = reader.plan;
    auto& envelope = voice.envelope;
    auto& declick = voice.declick;
    double position = p.start;
    bool pastEnd = false;
    int64_t silenceRun = 0;
    int64_t tailCount = 0;
    for (;;)
    {
        const bool declickQuiet = declick.state == DeclickRamp::idle || declick.state == DeclickRamp::done;
        if (declick.state == DeclickRamp::done || (envelope.stage() == Stage::idle && declickQuiet))
            return false; // the voice has ended by itself

        // Runs again for each sample past the end. The stage check means release() is called only
        // from attack, decay or sustain, so a release under way is not restarted.
        if (position >= p.endPosition)
        {
            declick.startFadeOut();
            const auto stage = envelope.stage();
            if (stage == Stage::attack || stage == Stage::decay || stage == Stage::sustain)
                envelope.release();
            pastEnd = true;
        }

        // Checked before rendering, so a tail of 0 stops right at the end point and counts as cut
        // off.
        if (pastEnd && tailCount >= take.tail)
            return true;

        // Both advance on every sample, even one too quiet to render, so the envelope and ramp
        // keep time with the output.
        const float envelopeValue = envelope.next();
        const float gain = envelopeValue * declick.next();
        float l = 0.0f;
        float r = 0.0f;
        if (gain >= minimumGain)
            renderOfflineSample(voice, reader, audioMode, position, gain, l, r);

        take.left.push_back(l);
        if (take.stereo)
            take.right.push_back(r);

        if (pastEnd)
        {
            const float peak = take.stereo ? std::max(std::abs(l), std::abs(r)) : std::abs(l);
            ++tailCount;
            // The quiet samples must be consecutive: at 44100 Hz a hold of 50 ms needs 2205 in a
            // row, and one louder sample starts the count again.
            if (peak < take.silenceLevel)
            {
                if (++silenceRun >= take.hold)
                    return false; // died away after the end point
            }
            else
                silenceRun = 0;
        }

        // Stops at the first position at or past the end, so the tail keeps reading that same spot
        // while the gain falls.
        if (position < p.endPosition)
            position += p.step;

        if (static_cast<int64_t>(take.left.size()) >= take.cap)
            return true;
    }
}
} // namespace

//==============================================================================
OfflineVoiceRender::Output OfflineVoiceRender::render(const juce::AudioBuffer<float>& source,
                                                      double sourceRate, double renderRate,
                                                      const VoiceParameters& parameters,
                                                      const RenderConfig& config, VoiceState& voice)
{
    const auto& playback = parameters.playback;
    const bool stereo = isStereoMode(playback.audioMode);
    const int outputChannels = stereo ? 2 : 1;

    Output output;
    output.sampleRate = renderRate;
    const int n = source.getNumChannels() > 0 ? source.getNumSamples() : 0;
    if (n <= 0 || !(renderRate > 0.0) || !std::isfinite(renderRate))
    {
        // An empty source or unusable rate still returns the right channel count and the given
        // rate, with zero samples.
        output.audio.setSize(outputChannels, 0);
        return output;
    }

    const Plan p = plan(n, sourceRate, renderRate, parameters, config.sevenBitPitch);
    startOfflineVoice(voice, parameters, p, renderRate);
    OfflineTake take(config, p, renderRate, stereo);

    SourceReader reader;
    reader.left = source.getReadPointer(0);
    reader.right = source.getReadPointer(source.getNumChannels() >= 2 ? 1 : 0);
    reader.numSamples = n;
    // Mode 1 reads with the windowed sinc; plan() leaves its ratio unquantised for the same mode.
    reader.clean = playback.pitchMode == 1;
    reader.plan = p;

    const bool cutOff = playOfflineVoice(voice, reader, playback.audioMode, take);

    const int count = static_cast<int>(take.left.size());
    // A voice that ended by itself is already quiet, so only a cut-off one is faded.
    if (cutOff && count > 0)
        take.fadeOutEnd(std::max<int64_t>(
            1, samplesUpTo(static_cast<double>(config.fadeOutMs) / 1000.0 * renderRate, take.cap)));

    // The length is known only once the loop ends, which is why the samples are gathered in
    // vectors first and copied here.
    output.audio.setSize(outputChannels, count);
    if (count > 0)
    {
        output.audio.copyFrom(0, 0, take.left.data(), count);
        if (stereo)
            output.audio.copyFrom(1, 0, take.right.data(), count);
    }
    return output;
}
} // namespace ovra
