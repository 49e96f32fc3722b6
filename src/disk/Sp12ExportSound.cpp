/*
 * Turns one pad of the project into a sound for the disk image. exportPad cuts the span between
 * the pad's start and end points, makes it mono, brings it to the machine's rate and quantizes it
 * to 12 bits, then adds name, voicing and loop. placeSound appends either this sound or the
 * original disk's equal one to the shared state. It also records the slot's tuning, level and mode
 * there for the sequence export. What had to be altered or skipped is counted per pad and added to
 * the totals.
 */
#include "disk/Sp12ExportState.h"

#include "disk/Sp12Slots.h"
#include "dsp/SampleRateConversion.h"
#include "dsp/StockKit.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>

namespace ovra::disk
{
namespace
{
const project::PadAudioEntry* entryFor(const project::ProjectBundle& bundle, int bank, int position)
{
    for (const auto& entry : bundle.pads)
        if (entry.bank == bank && entry.pad == position)
            return &entry;
    return nullptr;
}

// Both pointers can be null, which exportPad treats as a pad without audio.
const project::AudioBufferF* bufferOf(const project::PadAudioEntry& entry)
{
    return entry.ownedAudio != nullptr ? entry.ownedAudio.get() : entry.audio;
}

// Tries the pad's own name, its stock label and the source without its extension, with the slot
// label as last resort. If a source "Snare Big.wav" has no stock name, it becomes "Snare Big", is
// cut to six characters and ends as "Snare".
juce::String soundName(const juce::ValueTree& pad, const project::PadAudioEntry& entry, int slot)
{
    juce::String t = pad.getProperty(ids::padName).toString();
    if (t.trim().isEmpty())
        t = stockLabelForPad(pad);
    if (t.trim().isEmpty())
    {
        juce::String s = entry.source.isNotEmpty() ? entry.source : pad.getProperty(ids::sampleSource).toString();
        if (const auto stock = stockDisplayName(s); stock.isNotEmpty())
            s = stock;
        const int dot = s.lastIndexOfChar('.');
        t = dot >= 0 ? s.substring(0, dot) : s;
    }
    juce::String printable;
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p <= 0x7E)
            printable += juce::String::charToString(*p);
    juce::String name = printable.trim().substring(0, 6).trimEnd();
    return name.isEmpty() ? sp12SlotLabel(slot) : name;
}

// 2^(c / 12) of the pad's clean turntable pitch; 1 when absent, 0 or not finite.
double cleanPitchFactor(const juce::ValueTree& pad)
{
    if (!pad.hasProperty(ids::turntableCleanPitch))
        return 1.0;
    const float c = floatProperty(pad, ids::turntableCleanPitch, 0.0f);
    if (c == 0.0f || !std::isfinite(c))
        return 1.0;
    // The clamp to ten octaves either way keeps the factor between 1/1024 and 1024; a pitch of 12
    // gives 2.
    const double factor = std::pow(2.0, static_cast<double>(std::clamp(c, -120.0f, 120.0f)) / 12.0);
    return factor > 0.0 ? factor : 1.0;
}

// Gives 12 bits, left-aligned in 16, with the sign bit flipped so that silence is 0x8000. A value
// of 0.5 becomes 0x4000 and is stored as 0xC000; 1.0 would be 32,768, is held to 32,767 and ends
// as 0xFFF0; -1.0 gives 0.
uint16_t sampleWord(float x)
{
    // std::clamp passes NaN through, and casting it to int would be undefined, so it is stored as
    // silence.
    if (std::isnan(x))
        return 0x8000;
    x = std::clamp(x, -1.0f, 1.0f);
    const double v = std::clamp(std::floor(static_cast<double>(x) * 32'768.0 + 0.5), -32'768.0, 32'767.0);
    return static_cast<uint16_t>((static_cast<int>(v) & 0xFFF0) ^ 0x8000);
}

bool sameFloat(const juce::ValueTree& a, const juce::ValueTree& b, const juce::Identifier& id, float fallback)
{
    return std::abs(floatProperty(a, id, fallback) - floatProperty(b, id, fallback)) < 1e-6f;
}

// Compares settings only, a missing one being equal to its default. The audio is compared in
// placeSound, by sample words that already include the clean turntable pitch.
bool samePad(const juce::ValueTree& current, const juce::ValueTree& original)
{
    return current.getProperty(ids::padName).toString() == original.getProperty(ids::padName).toString()
           && sameFloat(current, original, ids::pitch, 0.0f) && sameFloat(current, original, ids::volume, 1.0f)
           && sameFloat(current, original, ids::startPoint, 0.0f) && sameFloat(current, original, ids::endPoint, 1.0f)
           && sameFloat(current, original, ids::loopPoint, 0.0f)
           && sameFloat(current, original, ids::finePitchCents, 0.0f)
           && readInt(current, ids::decayTime, 31) == readInt(original, ids::decayTime, 31)
           && readInt(current, ids::channelAssignment, 1) == readInt(original, ids::channelAssignment, 1)
           && readInt(current, ids::mixGroup, -1) == readInt(original, ids::mixGroup, -1);
}
// The pad's span of the source as one channel: a stereo source summed to mono (counted, and
// counted again when the sum cancels most of it).
std::unique_ptr<project::AudioBufferF> monoSpan(const project::AudioBufferF& source, int start, int length, PadExportCounts& counts)
{
    auto mono = std::make_unique<project::AudioBufferF>(1, length);
    float* out = mono->getWritePointer(0);
    if (source.getNumChannels() >= 2)
    {
        ++counts.stereoSummed;
        const float* left = source.getReadPointer(0, start);
        const float* right = source.getReadPointer(1, start);
        float inputPeak = 0.0f;
        float sumPeak = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            out[i] = (left[i] + right[i]) * 0.5f;
            inputPeak = std::max({inputPeak, std::abs(left[i]), std::abs(right[i])});
            sumPeak = std::max(sumPeak, std::abs(out[i]));
        }
        // Counted when the sum's peak is under a tenth of the input's. With 0.8 on the left and
        // -0.7 on the right throughout, the sum is 0.05, which is below 0.08.
        if (inputPeak > 0.0f && inputPeak * 0.1f > sumPeak)
            ++counts.stereoCancels;
    }
    else if (source.hasBeenCleared())
    {
        mono->clear();
    }
    else
    {
        std::copy_n(source.getReadPointer(0, start), length, out);
    }
    return mono;
}

// The samples at the machine's rate (the pad's clean pitch played into the rate); false when
// the conversion fails.
bool toMachineRate(std::unique_ptr<project::AudioBufferF>& mono, const project::PadAudioEntry& entry, const juce::ValueTree& padTree)
{
    double rate = entry.engineRate > 0.0 ? entry.engineRate : entry.sourceRate;
    // The negated test catches NaN too. Without a usable rate the audio is taken to be at the
    // machine's rate already.
    if (!(rate > 0.0))
        rate = sp12MachineRate;
    // A clean pitch of 12 doubles the assumed rate, so the conversion yields half as many samples
    // and the sound plays an octave higher.
    const double effective = rate * cleanPitchFactor(padTree);
    if (!(effective > 0.0 && std::abs(effective - sp12MachineRate) > 0.5))
        return true;
    auto converted = effective > sp12MachineRate ? downsampleToMachineRate(*mono, effective, sp12MachineRate)
                                                 : resampleBuffer(*mono, effective, sp12MachineRate);
    if (converted == nullptr)
        return false;
    mono = std::move(converted);
    return true;
}

// The sound's tuning or decay, level and output channel from the pad.
PadTuning setSoundVoicing(Sp12Sound& sound, const juce::ValueTree& padTree, PadExportCounts& counts)
{
    const PadTuning tuning = padTuning(padTree);
    if (tuning.centsRounded)
        ++counts.centsRounded;
    // Tuning and decay share one five-bit field of the disk record, and decayMode tells which one
    // it holds, so just one of them can be exported.
    if (tuning.decayMode)
    {
        sound.tuneDecay = std::clamp(tuning.decayTime, 0, 31);
        sound.decayMode = true;
    }
    else
    {
        // The offset turns -16..15 into 0..31: an untuned pad is stored as 16, one at 20 semitones
        // as 31.
        sound.tuneDecay = std::clamp(tuning.semitones, -16, 15) + 16;
        if (tuning.decayDropped)
            ++counts.decayDropped;
    }

    if (padTree.hasProperty(ids::volume))
    {
        const float volume = floatProperty(padTree, ids::volume, 1.0f);
        sound.mixLevel = mixLevelForVolume(volume);
        if (!(volume > 0.0f))
            ++counts.levelProvis;
    }
    if (padTree.hasProperty(ids::channelAssignment))
    {
        const int c = readInt(padTree, ids::channelAssignment, 1);
        // Channels 1 to 8 become 0 to 7. Values outside go to the nearest end and are counted, so
        // 12 becomes 7 and 0 stays 0.
        sound.channel = c > 0 ? std::min(c, 8) - 1 : 0;
        if (c < 1 || c > 8)
            ++counts.channelsClamped;
    }
    return tuning;
}

// The pad's loop point as the sound's loop: source samples start..end became n samples.
void setSoundLoop(Sp12Sound& sound, const juce::ValueTree& padTree, int total, int start, int end, int n,
                  PadExportCounts& counts)
{
    const int length = end - start;
    const float loopPoint = floatProperty(padTree, ids::loopPoint, 0.0f);
    if (!(loopPoint > 0.0f))
        return;
    // The loop point is a fraction of the whole source, so it is made relative to the span and
    // then scaled to the converted length. With 1000 source samples, a span of 200 to 800, a loop
    // point of 0.5 and 300 converted samples, position 500 becomes 300 and then 150.
    const double a = static_cast<double>(loopPoint) * total;
    long long li = a < 0.75 ? 0 : std::llround(std::min(a, 1e15));
    // A loop point before the span loops the whole sound; one behind it moves to the last sample.
    long long off = li < start ? 0 : std::min<long long>(end - 1, li) - start;
    if (n != length)
        off = std::llround(static_cast<double>(off) * n / length);
    // Rounding can reach n: offset 599 of 600 scaled to 300 samples is 299.5, rounded to 300,
    // which leaves nothing to loop.
    if (off >= n)
    {
        ++counts.loopsDropped;
    }
    else
    {
        // The loop runs to the end of the sound. One shorter than four samples is still set here,
        // but writeSoundRecord stores it as no loop.
        sound.hasLoop = true;
        sound.loopStart = static_cast<int>(off);
        sound.loopEnd = n;
    }
}

// Export: the original disk's own record when nothing about the pad changed, else the sound.
void placeSound(Sp12ExportState& state, Sp12Sound&& sound, const juce::ValueTree& padTree, int bank, int position,
                const PadTuning& tuning)
{
    const int slot = sound.slot;
    state.pitch.padSemitones[static_cast<size_t>(slot)] = tuning.semitones;
    state.pitch.present[static_cast<size_t>(slot)] = true;
    const Sp12Sound* original = nullptr;
    if (state.originKept)
        for (const auto& candidate : state.originalImage.sounds)
            if (candidate.slot == slot)
            {
                original = &candidate;
                break;
            }
    const auto originalPad = state.originKept ? padTreeAt(state.originalProject, bank, position) : juce::ValueTree();
    // The words are compared by content and not by pointer, because the new sound's buffer has
    // just been built.
    const bool reuse = original != nullptr && originalPad.isValid() && samePad(padTree, originalPad)
                       && original->samples != nullptr && *original->samples == *sound.samples;
    if (reuse)
    {
        // The copy brings along the raw name, placement and head words, which exportPad leaves
        // unset in a new sound.
        state.sounds.push_back(*original);
    }
    else
    {
        state.sounds.push_back(std::move(sound));
        state.newSoundExported = true;
    }
    // Level and mode come from the sound really appended, which may be the original, so that the
    // sequence export matches the disk. The reference is valid only until state.sounds grows
    // again.
    const auto& appended = state.sounds.back();
    state.slotLevelCodes[static_cast<size_t>(slot)] = appended.mixLevel;
    state.pitch.decayMode[static_cast<size_t>(slot)] = appended.decayMode;
    state.exportedSlots.insert(slot);
}
} // namespace

// A new counter has to be added here too, or its per-pad values do not reach the state's totals.
PadExportCounts& PadExportCounts::operator+=(const PadExportCounts& other)
{
    centsRounded += other.centsRounded;
    stereoSummed += other.stereoSummed;
    stereoCancels += other.stereoCancels;
    decayDropped += other.decayDropped;
    channelsClamped += other.channelsClamped;
    loopsDropped += other.loopsDropped;
    levelProvis += other.levelProvis;
    tinySkipped += other.tinySkipped;
    resampleFailed += other.resampleFailed;
    return *this;
}

// Index 19 is bank 2, position 3. A pad without audio leaves the state untouched and an instrument
// pad is just counted; another pad either reaches placeSound or leaves its counts and, if too
// long, an error.
void exportPad(int padIndex, Sp12ExportState& state)
{
    const int bank = padIndex / 8;
    const int position = padIndex % 8;
    const int slot = hardwareSlotForPad(padIndex);
    const juce::String label = sp12SlotLabel(slot);
    const auto padTree = padTreeAt(state.root, bank, position);
    const project::PadAudioEntry* entry = entryFor(state.bundle, bank, position);

    if (padTree.isValid() && padTree.getChildWithName(ids::padInstrument).isValid())
    {
        ++state.instrumentPadsSkipped;
        return;
    }
    if (entry == nullptr || bufferOf(*entry) == nullptr)
        return;
    const project::AudioBufferF& source = *bufferOf(*entry);

    Sp12Sound sound;
    sound.slot = slot;
    PadExportCounts counts;
    bool skip = false;
    bool tooLong = false;
    const int total = source.getNumSamples();

    // Every early end goes through here so that the counts are always added.
    const auto finish = [&] {
        // The captures are by reference, so tooLong and skip are read as they stand at the call. A
        // second call for the same pad would add its counts twice.
        state.totals += counts;
        if (tooLong)
        {
            state.report.errors.add("Pad " + label + " too long");
            state.report.lcdPrompts.add("TRUNCATE PAD " + label);
        }
        return !tooLong && !skip;
    };

    if (total <= 0)
    {
        skip = true;
        finish();
        return;
    }
    sound.name = soundName(padTree, *entry, slot);

    const auto point = [total](float fraction) {
        const double product = static_cast<double>(fraction) * total;
        // NaN becomes 0, and the inner clamp keeps llround within range for huge or infinite
        // fractions.
        return std::isnan(product) ? 0LL : std::clamp(std::llround(std::clamp(product, -1e15, 1e15)), 0LL,
                                                      static_cast<long long>(total));
    };
    const long long s = point(floatProperty(padTree, ids::startPoint, 0.0f));
    const long long e = point(floatProperty(padTree, ids::endPoint, 1.0f));
    // Swapped points are put in order: 0.75 and 0.25 of 1000 samples give the span 250 to 750.
    const int start = static_cast<int>(std::min(s, e));
    const int end = static_cast<int>(std::max(s, e));
    const int length = end - start;
    if (length < 4)
    {
        skip = true;
        ++counts.tinySkipped;
        finish();
        return;
    }

    auto mono = monoSpan(source, start, length, counts);
    if (!toMachineRate(mono, *entry, padTree))
    {
        skip = true;
        ++counts.resampleFailed;
        finish();
        return;
    }

    const int n = mono->getNumSamples();
    // Tested again because the conversion can shrink the span: 6 samples at twice the machine's
    // rate come down to about 3.
    if (n <= 3)
    {
        skip = true;
        ++counts.tinySkipped;
        finish();
        return;
    }
    // Just noted here. Voicing and loop still run so that their counts are complete; finish then
    // reports the error and keeps the sound out.
    tooLong = n >= 65'535;

    auto words = std::make_shared<Sp12SampleWords>(static_cast<size_t>(n));
    const float* converted = mono->getReadPointer(0);
    for (int i = 0; i < n; ++i)
        (*words)[static_cast<size_t>(i)] = sampleWord(converted[i]);
    sound.samples = words;
    mono.reset();

    const PadTuning tuning = setSoundVoicing(sound, padTree, counts);
    setSoundLoop(sound, padTree, total, start, end, n, counts);

    if (!finish())
        return;
    placeSound(state, std::move(sound), padTree, bank, position, tuning);
}
} // namespace ovra::disk
