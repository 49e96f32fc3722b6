/*
 * Turns a project into an export plan: a disk image plus a report of what was lost on the way. One
 * state object passes through the steps, and their order matters: the original disk is read back
 * first, then the pads are exported, tune locks computed, sounds placed and the sequence region
 * built. Errors do not stop the run but collect in the report, and the image is filled in only
 * when there are none and the region was built.
 */
#include "disk/Sp12ExportState.h"

#include "disk/KitBudget.h"
#include "disk/Sp12Import.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

namespace ovra::disk
{
namespace
{
void addCount(juce::StringArray& notes, const char* label, int count)
{
    if (count > 0)
        notes.add(juce::String(label) + juce::String(count));
}

// Step 2: the disk the project came from, read back as image, region and project.
void readOriginal(Sp12ExportState& state)
{
    if (state.bundle.sp12Original.isEmpty())
        return;
    juce::StringArray discarded;
    project::ProjectBundle imported;
    // The chain stops at the first failure, and the second read needs the sequence bytes held by
    // the image from the first. Notes from these reads go to a local list, so they stay out of the
    // export report.
    const bool ok = readSoundDirectory(state.bundle.sp12Original, state.originalImage, &discarded).ok
                    && readSequenceRegion(state.originalImage.sequenceRegion, state.originalRegion, &discarded).ok
                    && importSp12Image(state.bundle.sp12Original, imported, &discarded, 0).ok;
    if (ok)
    {
        state.originKept = true;
        state.originalProject = imported.state;
        return;
    }
    // An unreadable original is a note, not an error. Later steps must test originKept, since a
    // failed read can still leave originalImage partly filled.
    state.report.notes.add("Origin lost - fresh");
}

// Step 5: keep the original layout when nothing moved, else place every sound afresh.
void placeSounds(Sp12ExportState& state, bool allSegments)
{
    // One original slot that was not exported again is enough to force a fresh placement of every
    // sound.
    state.layoutKept = state.originKept && !state.newSoundExported;
    for (const auto& original : state.originalImage.sounds)
        state.layoutKept = state.layoutKept && state.exportedSlots.count(original.slot) != 0;
    if (state.layoutKept)
        return;

    auto& sounds = state.sounds;
    for (auto& sound : sounds)
    {
        // Old positions are cleared first, so if planning fails no sound keeps one and the bank
        // check in the caller skips them all.
        sound.segment.reset();
        sound.startAddr.reset();
    }
    // Equal audio in separate buffers is folded onto the earliest buffer. If sounds 0, 3 and 7
    // hold the same samples, all three end up with the pointer of sound 0.
    for (size_t i = 1; i < sounds.size(); ++i)
    {
        if (sounds[i].samples == nullptr)
            continue;
        for (size_t j = 0; j < i; ++j)
            if (sounds[j].samples != nullptr && sounds[j].samples != sounds[i].samples
                && *sounds[j].samples == *sounds[i].samples)
            {
                sounds[i].samples = sounds[j].samples;
                break;
            }
    }
    const auto plan = KitBudget::planForSounds(sounds, allSegments);
    if (!plan.ok)
    {
        state.report.errors.add("Kit over disk space");
        state.report.lcdPrompts.add("KIT OVER DISK SPACE");
        return;
    }
    // Placements are matched to sounds by position, so the list must not be reordered or resized
    // after planning.
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        sounds[i].segment = plan.placements[i].segment;
        sounds[i].startAddr = plan.placements[i].startAddr;
    }
}
} // namespace

Sp12ExportPlan planSp12Export(const project::ProjectBundle& bundle, bool allSegments)
{
    Sp12ExportState state(bundle);
    auto& report = state.report;
    readOriginal(state);

    for (int pad = 0; pad < 32; ++pad)
        exportPad(pad, state);

    computeTuneLocks(state.root.getChildWithName(ids::sequencer), state.pitch, report.notes);
    // Needs the locks computed just above. A lock of 3 is stored as 19; sounds in decay mode keep
    // their own value.
    for (auto& sound : state.sounds)
        if (!sound.decayMode)
            sound.tuneDecay = state.pitch.tuneLock[static_cast<size_t>(sound.slot)] + 16;

    placeSounds(state, allSegments);

    if (!allSegments)
    {
        // Also covers a kept layout, which never went through the planner. A sound without an
        // allocation value counts as used; one with allocation 0 is ignored.
        bool usesMiddle = false;
        for (const auto& sound : state.sounds)
            if (sound.segment && !(sound.allocation && *sound.allocation == 0) && *sound.segment >= 2
                && *sound.segment <= 5)
                usesMiddle = true;
        if (usesMiddle)
        {
            report.errors.add("Kit uses segs 2-5");
            report.lcdPrompts.add("REPACK FOR ORIGINAL DISK?");
            report.detail = "Sounds sit in banks 2-5; an original SP-1200 disk holds banks 0, 1, 6, 7 only.";
        }
    }

    const auto region = buildExportRegion(state);

    const auto& totals = state.totals;
    addCount(report.notes, "Inst pads skip: ", state.instrumentPadsSkipped);
    addCount(report.notes, "Cents rounded: ", totals.centsRounded);
    addCount(report.notes, "Stereo summed: ", totals.stereoSummed);
    addCount(report.notes, "Stereo cancels: ", totals.stereoCancels);
    addCount(report.notes, "Decay dropped: ", totals.decayDropped);
    addCount(report.notes, "Channels clamped: ", totals.channelsClamped);
    addCount(report.notes, "Loops dropped: ", totals.loopsDropped);
    addCount(report.notes, "Level provis: ", totals.levelProvis);
    addCount(report.notes, "Tiny pads skip: ", totals.tinySkipped);
    addCount(report.notes, "Resample fail: ", totals.resampleFailed);

    if (countEffectSlots(state.root.getChildWithName(ids::channelEffects))
            + countEffectSlots(state.root.getChildWithName(ids::masterEffects))
        > 0)
        report.notes.add("Effects lost");
    if (hasStripSettings(state.root))
        report.notes.add("EQ-comp lost");
    const auto pads = state.root.getChildWithName(ids::pads);
    for (int b = 0; b < pads.getNumChildren(); ++b)
    {
        const auto bank = pads.getChild(b);
        if (bank.hasType(ids::bank) && readInt(bank.getChildWithName(ids::multiMode), ids::multiActiveMode, 0) != 0)
        {
            report.notes.add("Multi-Mode flat");
            break;
        }
    }
    // Must follow the last added note, or the count falls short of the list.
    report.noteCount = report.notes.size();

    Sp12ExportPlan plan;
    if (report.errors.isEmpty() && region)
    {
        // These values survive even when the sounds were placed afresh.
        if (state.originKept)
        {
            plan.image.header = state.originalImage.header;
            plan.image.carriedByte = state.originalImage.carriedByte;
            plan.image.globalDefaultDecay = state.originalImage.globalDefaultDecay;
        }
        plan.image.sounds = std::move(state.sounds);
        plan.image.sequenceRegion = *region;
        // The raw bytes match only the original sound positions, so they are carried over just for
        // a kept layout and only at full size.
        if (state.originKept && state.layoutKept && state.originalImage.rawDirectory.size() == sp12DirectorySize
            && state.originalImage.rawSampleMemory.size() == sp12SampleMemorySize)
        {
            plan.image.rawDirectory = state.originalImage.rawDirectory;
            plan.image.rawSampleMemory = state.originalImage.rawSampleMemory;
        }
        plan.imageReady = true;
    }
    // The report is a reference into the state, so neither may be read for notes after this move.
    plan.report = std::move(report);
    return plan;
}

// Runs the full planning and drops the image, so it costs as much as a real plan.
project::Sp12ExportReport summarizeSp12Export(const project::ProjectBundle& bundle, bool allSegments)
{
    return planSp12Export(bundle, allSegments).report;
}
} // namespace ovra::disk
