/*
 * Cuts the first eight regions of a pad's sound into separate samples and sets up one pad of the
 * chosen bank for each. The checks and the copying come first, so a refusal or an allocation
 * failure while cutting leaves the pads as they were. Next come the optional checkpoint, the
 * storing of every chop, and only then the pad changes. The source's name and settings are
 * captured early because the source pad may itself be one of the targets.
 */
#include "padedit/ChopExport.h"

#include "engine/ISampleCommitter.h"
#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/FaderPositions.h"
#include "padedit/SampleSourceLabels.h"

#include <cmath>
#include <new>
#include <vector>

namespace ovra
{
namespace
{
// Owns its copy of the audio until storeChops moves the buffer out; the id and name are still
// needed afterwards for the pad.
struct ExportedChop
{
    juce::String id;
    juce::String name;
    juce::AudioBuffer<float> buffer;
};

ChopExportResult failedExport(const juce::String& message)
{
    // The first number is the outcome: 2 for a failure with a message, 1 for a pad without
    // regions, 0 for success. The second is the number of chops exported.
    return {2, 0, message};
}

// "Chop 3" or "Region 12": a label the editor gave, not one the user typed.
bool isDefaultRegionLabel(const juce::String& label)
{
    for (const char* prefix : {"Chop ", "Region "})
    {
        if (!label.startsWith(prefix))
            continue;
        // Something must follow the prefix, and only digits: "Chop 3" is a default, while "Chop "
        // and "Chop 3b" count as typed names.
        const auto digits = label.substring(juce::String(prefix).length());
        if (digits.isNotEmpty() && digits.containsOnly("0123456789"))
            return true;
    }
    return false;
}

// Maps a fraction to a valid sample index; length must be at least 1, or the limits would be
// reversed. With 1000 samples, 0.25 gives 250 and 1.0 gives 999.
int64_t sampleOf(float fraction, int64_t length)
{
    // Infinity and NaN are sorted out first, because llround has no defined result for them.
    if (!std::isfinite(fraction))
        return 0;
    return juce::jlimit<int64_t>(0, length - 1,
                                 std::llround(static_cast<double>(fraction) * static_cast<double>(length)));
}

// The source pad's sound settings that every chop pad takes over.
struct ChopSoundSettings
{
    // These defaults last only until soundSettingsOf, which assigns each field from the source
    // pad.
    float volume = 1.0f;
    float pan = 0.0f;
    float pitch = 0.0f;
    float finePitchCents = 0.0f;
    float filterCutoff = 500.0f;
    float filterResonance = 3.2f;
    int attack = 0;
    int decay = 31;
    int sustain = 0;
    int release = 0;
    int channel = 1;
};

ChopSoundSettings soundSettingsOf(const PadParameters& source)
{
    using F = PadMirrorField;
    const auto& m = source.mirror();
    ChopSoundSettings settings;
    settings.volume = m.getFloat(F::volume);
    settings.pan = m.getFloat(F::pan);
    settings.pitch = m.getFloat(F::pitch);
    // The one setting that is limited on the way; the others are passed on as read.
    settings.finePitchCents = juce::jlimit(-100.0f, 100.0f, m.getFloat(F::finePitchCents));
    settings.filterCutoff = m.getFloat(F::filterCutoff);
    settings.filterResonance = m.getFloat(F::filterResonance);
    settings.attack = m.getInt(F::attackTime);
    settings.decay = m.getInt(F::decayTime);
    settings.sustain = m.getInt(F::sustainLevel);
    settings.release = m.getInt(F::releaseTime);
    settings.channel = m.getInt(F::channelAssignment);
    return settings;
}

// Why the bank's first pads cannot take the chops (a pad hosting an instrument), empty when they can.
juce::String targetPadsRefusal(const IPadManager& pads, int bank, size_t count)
{
    // Looks only at the pads that will receive a chop, so an instrument further along the bank
    // does not block the export. The message counts pads from 1.
    for (size_t k = 0; k < count; ++k)
        if (pads.padParameters(padNumber(bank, static_cast<int>(k)))
                .getTree()
                .getChildWithName(ids::padInstrument)
                .isValid())
            return "Target pad " + juce::String(static_cast<int>(k) + 1) + " hosts an instrument - clear it first";
    return {};
}

// Each region's samples copied out of the sound, with its id and name; empty when a region is
// too small.
std::vector<ExportedChop> cutChops(const std::vector<PadRegion>& regions, const juce::AudioBuffer<float>& sound,
                                   const juce::String& sourceId, const juce::String& baseName)
{
    const int64_t length = sound.getNumSamples();
    std::vector<ExportedChop> chops;
    for (size_t k = 0; k < regions.size(); ++k)
    {
        const auto s = sampleOf(regions[k].start, length);
        const auto e = sampleOf(regions[k].end, length);
        // The end sample belongs to the chop. Of 1000 samples, 0.25 to 0.5 gives 250 to 500, which
        // is 251 samples. When the end is not after the start, the chop becomes the end sample and
        // the one before it.
        const auto first = e > s ? s : e - 1;
        // Happens when the end falls on sample 0 with nothing before it. The empty list drops the
        // chops already cut too, so the caller refuses the whole export.
        if (first < 0)
            return {};
        const int count = static_cast<int>(e - first + 1);
        ExportedChop chop;
        // The id carries the source, the place and the sample range, as in "x#chop1:250-500", so
        // moving a region to other samples gives its chop a different id.
        chop.id = sourceId + "#chop" + juce::String(static_cast<int>(k) + 1) + ":" + juce::String(first) + "-" +
                  juce::String(e);
        const auto& label = regions[k].label;
        // Numbered from 1 by position in the region list, so the third chop without a typed name
        // becomes the base name followed by "-3".
        chop.name = (label.isEmpty() || isDefaultRegionLabel(label)) ? baseName + "-" + juce::String(static_cast<int>(k) + 1)
                                                                     : label;
        // setSize leaves the samples undefined, so a silent source needs the explicit clear below.
        chop.buffer.setSize(sound.getNumChannels(), count);
        if (sound.hasBeenCleared())
            chop.buffer.clear();
        else
            for (int ch = 0; ch < sound.getNumChannels(); ++ch)
                chop.buffer.copyFrom(ch, 0, sound, ch, static_cast<int>(first), count);
        chops.push_back(std::move(chop));
    }
    return chops;
}

// Stores every chop's samples (as derived from the source where a ledger keeps them); the
// error of the first that fails, empty when all are stored.
juce::String storeChops(ChopExportServices& services, std::vector<ExportedChop>& chops, const juce::String& sourceId,
                        double rate)
{
    // The first failure ends the loop, and chops stored before it are not withdrawn here. The
    // buffers are moved out, so later code must not take a chop's length from its buffer.
    for (auto& chop : chops)
    {
        LoadResult stored;
        if (services.derived != nullptr)
            stored = services.derived->store(*services.sampleCommitter, chop.id, sourceId, std::move(chop.buffer), rate);
        else
            stored = services.sampleCommitter->commitSample(chop.id, std::move(chop.buffer), rate);
        if (!stored.ok)
            return stored.error.isNotEmpty() ? stored.error : juce::String("Export failed");
    }
    return {};
}

// The target pad plays the chop whole (or as much as its sample allowance holds) with the
// source pad's sound settings.
void setUpChopPad(ChopExportServices& services, int target, const ExportedChop& chop, const ChopSoundSettings& settings,
                  bool copyChannelAssignment)
{
    auto& pad = services.padManager->padParameters(target);
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto& tree = pad.getTree();
    // Comes before the property writes, so that the values below have the last word.
    pad.resetSampleInfo(chop.id);

    double endPoint = 1.0;
    std::pair<int, int> endFaders{127, 127};
    if (services.padSampleAllowance)
    {
        const int allowance = services.padSampleAllowance(target);
        // The length is asked from the cache because the chop's own buffer has been moved away. A
        // missing entry counts as length 0 and leaves the end at its default.
        const auto* stored = services.sampleCache->getBuffer(chop.id);
        const int chopLength = stored != nullptr ? stored->getNumSamples() : 0;
        // An allowance of 0 or less sets no limit. With an allowance of 500 and a chop of 1000
        // samples the end point becomes 0.5, and the end faders are derived from the same two
        // numbers so that both describe one position.
        if (allowance > 0 && chopLength > allowance)
        {
            endFaders = positionToCoarseFine(allowance, chopLength);
            // Rounded to float before it is stored as a double, so narrowing it to float later
            // gives exactly the same value.
            endPoint = static_cast<double>(static_cast<float>(static_cast<double>(allowance) / chopLength));
        }
    }
    // Written straight to the tree with no undo manager, so none of these writes becomes an undo
    // step of its own.
    tree.setProperty(ids::startPoint, 0.0, nullptr);
    tree.setProperty(ids::endPoint, endPoint, nullptr);
    tree.setProperty(ids::coarseStartFader, 0, nullptr);
    tree.setProperty(ids::fineStartFader, 0, nullptr);
    tree.setProperty(ids::coarseEndFader, endFaders.first, nullptr);
    tree.setProperty(ids::fineEndFader, endFaders.second, nullptr);
    // The target may have had regions of its own, and those fractions would not fit the new
    // sample.
    pad.clearRegions();
    tree.setProperty(ids::padName, chop.name, nullptr);
    tree.setProperty(ids::volume, static_cast<double>(settings.volume), nullptr);
    tree.setProperty(ids::pan, static_cast<double>(settings.pan), nullptr);
    tree.setProperty(ids::pitch, static_cast<double>(settings.pitch), nullptr);
    tree.setProperty(ids::finePitchCents, static_cast<double>(settings.finePitchCents), nullptr);
    tree.setProperty(ids::filterCutoff, static_cast<double>(settings.filterCutoff), nullptr);
    tree.setProperty(ids::filterResonance, static_cast<double>(settings.filterResonance), nullptr);
    tree.setProperty(ids::attackTime, settings.attack, nullptr);
    tree.setProperty(ids::decayTime, settings.decay, nullptr);
    tree.setProperty(ids::sustainLevel, settings.sustain, nullptr);
    tree.setProperty(ids::releaseTime, settings.release, nullptr);
    if (copyChannelAssignment)
        pad.setChannelAssignment(settings.channel);
    // Called last, when the pad's tree already holds the new sample and settings.
    services.sampleCommitter->cutPad(target);
}
} // namespace

ChopExportResult exportChopsToPads(ChopExportServices& services, int sourcePad, int bank,
                                   bool copyChannelAssignment)
{
    // The ledger, the checkpoint function and the allowance function are not checked here because
    // each is optional and tested where it is used.
    if (services.padManager == nullptr || services.sampleCache == nullptr ||
        services.sampleCommitter == nullptr || !isValidPadNumber(sourcePad) || !isValidBankNumber(bank))
        return failedExport("Export unavailable");

    auto& pads = *services.padManager;
    auto& source = pads.padParameters(sourcePad);
    auto regions = source.getRegions();
    // A pad without regions is reported as outcome 1 with no message, apart from the failures.
    if (regions.empty())
        return {1, 0, {}};
    // Regions past the eighth are left out without an error; the returned count shows how many
    // were exported.
    if (regions.size() > 8)
        regions.resize(8);

    const auto sourceId = source.sampleIdSnapshot();
    if (sourceId.isEmpty())
        return failedExport("No sample to export");
    const auto* sound = services.sampleCache->getBuffer(sourceId);
    if (sound == nullptr)
        return failedExport("Sample unavailable");
    // At least two samples are needed, since the shortest chop cutChops makes is two samples long.
    if (sound->getNumChannels() < 1 || sound->getNumSamples() < 2)
        return failedExport("Sample too short to export");
    // An unknown rate does not stop the export; it is handed to the store as 0.
    const double rate = services.sampleCache->getRate(sourceId).value_or(0.0);

    // Read before any pad is written. If the source pad is among the targets, setUpChopPad
    // overwrites its name and settings, and later chops would otherwise inherit the changed
    // values.
    const auto baseName = padSourceLabel(source);
    const auto settings = soundSettingsOf(source);
    if (const auto refusal = targetPadsRefusal(pads, bank, regions.size()); refusal.isNotEmpty())
        return failedExport(refusal);

    std::vector<ExportedChop> chops;
    try
    {
        // Copies all the audio before anything is stored, so the cache's buffer is not read again
        // once storing begins.
        chops = cutChops(regions, *sound, sourceId, baseName);
    }
    catch (const std::bad_alloc&)
    {
        return failedExport("Export failed");
    }
    if (chops.empty())
        return failedExport("Region too small to export");

    // Placed after the last refusal, so a refused export makes no checkpoint, and before the first
    // change. Bank 0 is named A and bank 2 is C.
    if (services.createCheckpoint)
        services.createCheckpoint("Export Chops " +
                                  juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank)));

    // All chops must be stored before the first pad is touched, so a failed store leaves no pad
    // pointing at a sample that was not kept.
    if (const auto error = storeChops(services, chops, sourceId, rate); error.isNotEmpty())
        return failedExport(error);
    for (size_t k = 0; k < chops.size(); ++k)
        setUpChopPad(services, padNumber(bank, static_cast<int>(k)), chops[k], settings, copyChannelAssignment);
    return {0, static_cast<int>(chops.size()), {}};
}
} // namespace ovra
