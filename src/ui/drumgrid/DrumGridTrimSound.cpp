/*
 * Gathers what a start trim needs from the pad, its sample and the note, leaving TrimSound's own
 * defaults wherever a source is missing.
 */
#include "ui/drumgrid/DrumGridTrimSound.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra::ui::drumgrid
{
TrimSound noteTrimSound(const IPadManager* pads, const SampleCache* samples, const EventRecord& event,
                        double basePitch, double ticksPerSecond)
{
    TrimSound sound;
    const int pad = event.eventPad;
    if (pads != nullptr && isValidPadNumber(pad))
    {
        const auto& params = pads->padParameters(pad);
        sound.startPoint = params.mirror().getFloat(PadMirrorField::startPoint);
        // The note's own end wins over the pad's; the start always comes from the pad.
        sound.endPoint =
            event.endOverride.has_value() ? *event.endOverride : params.mirror().getFloat(PadMirrorField::endPoint);
        if (samples != nullptr)
        {
            // One snapshot of the id serves both lookups, so length and rate are asked of the same
            // sample.
            const auto id = params.sampleIdSnapshot();
            if (const auto* buffer = samples->getBuffer(id))
                sound.frames = buffer->getNumSamples();
            sound.sampleRate = samples->getRate(id).value_or(0.0);
        }
    }
    sound.basePitch = basePitch;
    sound.ticksPerSecond = ticksPerSecond;
    return sound;
}
} // namespace ovra::ui::drumgrid
