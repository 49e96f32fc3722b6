/*
 * Maps fader positions to pad parameters and back. faderMoved clamps a position and passes it to
 * the writer for the current mode, while syncFaderPositions reads the pads' mirrors and recomputes
 * the stored positions. The two directions must stay matched fader by fader, or a sync would show
 * a value on a fader that does not edit it. The tune, mix and pan modes give each fader its own
 * target in the active bank, whereas the envelope and filter modes spread one pad's parameters
 * over the first few faders.
 */
#include "performance/PerformanceModeManager.h"

#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "performance/FaderScales.h"

namespace ovra::performance
{
namespace
{
using Field = ovra::PadMirrorField;

float mirrorFloat(const ovra::PadParameters& pad, Field field)
{
    return pad.mirror().getFloat(field);
}

int mirrorInt(const ovra::PadParameters& pad, Field field)
{
    return pad.mirror().getInt(field);
}
} // namespace

void PerformanceModeManager::faderMoved(int fader, int value)
{
    if (fader < 0 || fader >= numFaders)
        return;
    // Clamped here as well, because this method is public and can be reached without
    // handleFaderInput.
    const int v = ovra::performance::faders::clampPosition(value);
    switch (mMode)
    {
        case tuneMode:
        case mixMode:
        case panMode:
            moveBankFader(fader, v);
            break;
        case truncateMode:
            moveTruncateFader(fader, v);
            break;
        case envelopeMode:
            moveEnvelopeFader(fader, v);
            break;
        case filterMode:
            moveFilterFader(fader, v);
            break;
        case masterEffectsMode:
        case padEffectsMode:
            moveEffectFader(fader, v);
            break;
        default:
            break;
    }
}

void PerformanceModeManager::moveBankFader(int fader, int v)
{
    const auto target = bankFaderTarget(fader);
    // A target that resolves to nothing makes the move a no-op for the model; the fader's stored
    // position is not touched here.
    auto* pad = resolve(target);
    if (pad == nullptr)
        return;
    if (mMode == mixMode)
        return pad->setVolume(ovra::performance::faders::volumeForPosition(v));
    if (mMode == panMode)
        return pad->setPan(ovra::performance::faders::panForPosition(v));

    // Only tuneMode is left at this point, since faderMoved sends just the three bank modes here.
    const int pitch = ovra::performance::faders::pitchForPosition(v);
    // The decay rule that follows skips multi entries. In SP-1200 mode a plain pad moved to pitch
    // 3 with decay 12 ends with decay 31; one already at 31 is not written again.
    pad->setPitch(static_cast<float>(pitch));
    // On the original machine a transposed sound plays without the decay envelope.
    if (!target.isMultiEntry && sp1200() && pitch != 0 && mirrorInt(*pad, Field::decayTime) != 31)
        pad->setDecayTime(31);
}

void PerformanceModeManager::moveEnvelopeFader(int fader, int v)
{
    // Faders 4 to 7 have no envelope parameter.
    if (fader > 3)
        return;
    const int padIndex = editPad();
    if (padIndex < 0)
        return;
    auto& pad = mPadManager.padParameters(padIndex);
    const int step = ovra::performance::faders::envelopeStepForPosition(v);
    switch (fader)
    {
        case 0:
            pad.setAttackTime(step);
            break;
        case 1:
            pad.setDecayTime(step);
            // The counterpart of the decay rule in moveBankFader: in SP-1200 mode a decay below 31
            // sets the pitch back to 0, so a pad has either a transposition or a decay envelope.
            // Position 124 gives 30.27, rounded to 30, and clears the pitch; position 125 gives
            // 30.51, rounded to 31, and keeps it. The pitch is rounded too, so 0.4 already counts
            // as untransposed.
            if (sp1200() && ovra::performance::faders::roundHalfAway(v / 127.0 * 31.0) <= 30 &&
                ovra::performance::faders::roundHalfAway(mirrorFloat(pad, Field::pitch)) != 0)
                pad.setPitch(0.0f);
            break;
        case 2:
            pad.setSustainLevel(step);
            break;
        default:
            pad.setReleaseTime(step);
            break;
    }
}

void PerformanceModeManager::moveFilterFader(int fader, int v)
{
    const int padIndex = editPad();
    if (padIndex < 0 || fader > 2)
        return;
    auto& pad = mPadManager.padParameters(padIndex);
    // In this sub-mode only fader 0 is in use, and it sets two parameters at once.
    if (mFilterSubMode == 1)
    {
        if (fader != 0)
            return;
        const int preset = ovra::performance::faders::chebyshevPresetForPosition(v);
        // Leaves before the brightness is seeded. Without this, a small move within the current
        // preset would overwrite a brightness set since with the preset's seed.
        if (preset == mirrorInt(pad, Field::chebyshevPreset))
            return;
        // Lives until the return, so the preset and its brightness are both written inside one
        // batch.
        const ovra::PadParameters::ScopedMirrorBatch batch(pad);
        pad.setChebyshevPreset(preset);
        pad.setChebyshevBrightness(ovra::performance::faders::chebyshevSeedBrightness(preset));
        return;
    }
    if (mFilterSubMode == 0)
    {
        if (fader == 0)
            pad.setFilterCutoff(ovra::performance::faders::cutoffForPosition(v));
        else if (fader == 1)
            pad.setFilterResonance(ovra::performance::faders::resonanceForPosition(v));
        else
            pad.setFilterEnvAmount(ovra::performance::faders::envAmountForPosition(v));
        return;
    }
    // What remains is sub-mode 2, as stepFilterSubMode keeps the value within 0..2.
    if (fader == 0)
        pad.setMultiFilterCutoff(ovra::performance::faders::multiCutoffForPosition(v));
    else if (fader == 1)
        pad.setMultiFilterResonance(ovra::performance::faders::multiResonanceForPosition(v));
    else
        pad.setMultiFilterMode(ovra::performance::faders::multiTypeForPosition(v));
}

void PerformanceModeManager::syncFaderPositions()
{
    auto& positions = mFaderPositions;
    switch (mMode)
    {
        case neutralMode:
        case channelAssignMode:
            // These modes map no pad parameter to the faders, so the positions stay as they were
            // instead of being cleared.
            return;
        case tuneMode:
        case mixMode:
        case panMode:
            for (int i = 0; i < numFaders; ++i)
            {
                // Resolved anew for each fader, so a bank in multi mode shows its eight entries. A
                // target without parameters puts its fader at 0.
                const auto* pad = resolve(bankFaderTarget(i));
                int position = 0;
                if (pad != nullptr && mMode == tuneMode)
                    position = ovra::performance::faders::positionForPitch(mirrorFloat(*pad, Field::pitch));
                else if (pad != nullptr && mMode == mixMode)
                    position = ovra::performance::faders::positionForVolume(mirrorFloat(*pad, Field::volume));
                else if (pad != nullptr)
                    position = ovra::performance::faders::positionForPan(mirrorFloat(*pad, Field::pan));
                positions[static_cast<std::size_t>(i)] = position;
            }
            return;
        case truncateMode:
            syncTruncateFaders();
            return;
        case envelopeMode:
        {
            // Cleared first, so faders 4 to 7 stand at 0, and so do all eight when no pad is
            // selected.
            positions.fill(0);
            const int padIndex = editPad();
            if (padIndex < 0)
                return;
            const auto& pad = mPadManager.padParameters(padIndex);
            // The order is the fader order of moveEnvelopeFader; changing one means changing the
            // other.
            const Field fields[] = {Field::attackTime, Field::decayTime, Field::sustainLevel,
                                    Field::releaseTime};
            for (int i = 0; i < 4; ++i)
                positions[static_cast<std::size_t>(i)] =
                    ovra::performance::faders::positionForEnvelopeStep(mirrorInt(pad, fields[i]));
            return;
        }
        case filterMode:
        {
            // Faders the current sub-mode does not use stay at 0, as do all of them without a
            // selected pad.
            positions.fill(0);
            const int padIndex = editPad();
            if (padIndex < 0)
                return;
            const auto& pad = mPadManager.padParameters(padIndex);
            // Each branch must put a parameter on the same fader from which moveFilterFader writes
            // it.
            if (mFilterSubMode == 0)
            {
                positions[0] =
                    ovra::performance::faders::positionForCutoff(mirrorFloat(pad, Field::filterCutoff));
                positions[1] =
                    ovra::performance::faders::positionForResonance(mirrorFloat(pad, Field::filterResonance));
                positions[2] =
                    ovra::performance::faders::positionForEnvAmount(mirrorFloat(pad, Field::filterEnvAmount));
            }
            else if (mFilterSubMode == 1)
            {
                positions[0] = ovra::performance::faders::positionForChebyshevPreset(
                    mirrorInt(pad, Field::chebyshevPreset));
            }
            else
            {
                positions[0] = ovra::performance::faders::positionForMultiCutoff(
                    mirrorFloat(pad, Field::multiFilterCutoff));
                positions[1] = ovra::performance::faders::positionForMultiResonance(
                    mirrorFloat(pad, Field::multiFilterResonance));
                positions[2] =
                    ovra::performance::faders::positionForMultiType(mirrorInt(pad, Field::multiFilterMode));
            }
            return;
        }
        case masterEffectsMode:
        case padEffectsMode:
            syncEffectFaders();
            return;
        default:
            // An unknown mode shows all faders at 0, matching faderMoved, which writes nothing for
            // it.
            positions.fill(0);
            return;
    }
}
} // namespace ovra::performance
