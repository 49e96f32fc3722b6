/*
 * Builds one table of strip values, with rows for the pads, the groups and the master, and gives
 * it to the renderer in a single call. Each row starts neutral and is then overwritten from the
 * model. The master row is finished last because its final field can come from the engine, and the
 * same values then go to the master stage.
 */
#include "processor/StripValuesPush.h"

#include "engine/AudioEngine.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/StripField.h"

namespace ovra
{
void pushStripValuesToEngine(AudioEngine& engine, const PadManager& pads, const MixerGroups& groups,
                             const MasterStrip& master, bool applyImmediately)
{
    AudioEngine::PadRenderer::StripRows rows;
    rows.fill(ChannelStrip::neutralValues);

    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto& tree = pads.padParameters(pad).getTree();
        auto& row = rows[static_cast<size_t>(pad)];
        // A pad's field 0 is fixed at 0 and not read from the tree, so the loop starts at 1;
        // groups pass their own field 0.
        row[0] = 0.0f;
        for (int field = 1; field < stripFieldCount; ++field)
        {
            const auto f = static_cast<StripField>(field);
            // A property missing from the tree gives the field's default.
            row[static_cast<size_t>(field)] =
                static_cast<float>(tree.getProperty(stripFieldProperty(f), stripFieldDefault(f)));
        }
    }
    for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
    {
        auto& row = rows[static_cast<size_t>(AudioEngine::PadRenderer::groupRow(group))];
        for (int field = 0; field < stripFieldCount; ++field)
            row[static_cast<size_t>(field)] = groups.getStripParam(group, static_cast<StripField>(field));
    }
    ChannelStrip::Values masterValues = ChannelStrip::neutralValues;
    // Stops one short: the last field is the output gain set below, 1.0 when the strip has no
    // engine.
    for (int field = 0; field < stripFieldCount - 1; ++field)
        masterValues[static_cast<size_t>(field)] = master.getParam(static_cast<StripField>(field));
    masterValues[static_cast<size_t>(stripFieldCount - 1)] =
        master.getEngine() != nullptr ? engine.getMasterOutputGain() : 1.0f;
    rows[static_cast<size_t>(AudioEngine::PadRenderer::masterRow)] = masterValues;

    engine.getRenderer().setStripValues(rows, applyImmediately);
    engine.getMasterStage().setMasterValues(masterValues);
}
} // namespace ovra
