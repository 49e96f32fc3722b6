/*
 * Completes the turntable branch of a project tree from one set of defaults, so a second run on
 * the same tree changes nothing.
 */
#include "project/TurntableState.h"

#include "model/Identifiers.h"
#include "model/TreeEnsure.h"

namespace ovra::project
{
void ensureTurntableState(juce::ValueTree& root)
{
    namespace d = turntableDefaults;
    // A ValueTree is a handle to shared data, so properties set on this local land in the root's
    // child.
    auto turntable = ensureChild(root, ids::turntable);

    ensureProperty(turntable, ids::turntableSelectedPad, d::selectedPad);
    ensureProperty(turntable, ids::turntableEngaged, d::engaged);
    ensureProperty(turntable, ids::crossfaderPosition, d::crossfaderPosition);
    ensureProperty(turntable, ids::crossfaderCurve, d::crossfaderCurve);
    ensureProperty(turntable, ids::crossfaderHamster, d::crossfaderHamster);
    ensureProperty(turntable, ids::turntableUpfaderCh1, d::upfader);
    ensureProperty(turntable, ids::turntableUpfaderCh2, d::upfader);
    // Six bands, three for each of two channels, share one default.
    for (const auto* band :
         {&ids::eqCh0Hi, &ids::eqCh0Mid, &ids::eqCh0Low, &ids::eqCh1Hi, &ids::eqCh1Mid, &ids::eqCh1Low})
        ensureProperty(turntable, *band, d::eqBand);
}
} // namespace ovra::project
