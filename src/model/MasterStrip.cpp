/*
 * Reads and writes the master values by two routes: the fader goes to the engine, the other fields
 * to properties of the `master` node. ensure has to run first, because until then the node is
 * invalid, stored fields read 0 and writes to them are dropped. A missing property and a stored 0
 * read alike, which is why setParam can remove zeros.
 */
#include "model/MasterStrip.h"

#include "model/IProjectEngine.h"
#include "model/Identifiers.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

namespace ovra
{
namespace
{
// Leaves out the fader, so ensureDefaults creates no property for it and a moved fader does not
// make hasNonDefaultValues true.
constexpr StripField storedFields[] = {StripField::gain,     StripField::eqHigh, StripField::eqHighMid,
                                       StripField::eqLowMid, StripField::eqLow,  StripField::compressor};
} // namespace

MasterStrip::MasterStrip(juce::ValueTree& root)
    : mRoot(root)
{
}

void MasterStrip::ensure()
{
    mMaster = ensureChild(mRoot, ids::master);
}

void MasterStrip::ensureDefaults()
{
    if (!mMaster.isValid())
        return;
    for (auto field : storedFields)
        ensureProperty(mMaster, stripFieldProperty(field), 0.0);
}

float MasterStrip::getParam(StripField field) const
{
    field = normaliseStripField(field);
    if (field == StripField::fader)
        return mEngine != nullptr ? mEngine->getMasterOutputGain() : 1.0f;
    if (!mMaster.isValid())
        return 0.0f;
    return narrowToFloat(readDouble(mMaster, stripFieldProperty(field), 0.0));
}

void MasterStrip::setParam(StripField field, float value)
{
    field = normaliseStripField(field);
    const float stored = sanitiseStripValue(field, value);

    if (field == StripField::fader)
    {
        if (mEngine != nullptr)
        {
            const float before = mEngine->getMasterOutputGain();
            mEngine->setMasterOutputGain(stored);
            // Compares the gain read back from the engine, so setting the same gain again reports
            // nothing. The fader changes no tree property, so a real change has to be announced
            // here.
            if (mEngine->getMasterOutputGain() != before)
                mEngine->notifyExternalEdit();
        }
        return;
    }

    if (!mMaster.isValid())
        return;
    if (stored == 0.0f)
        mMaster.removeProperty(stripFieldProperty(field), nullptr);
    else
        mMaster.setProperty(stripFieldProperty(field), static_cast<double>(stored), nullptr);
}

bool MasterStrip::hasNonDefaultValues() const
{
    if (!mMaster.isValid())
        return false;
    for (auto field : storedFields)
        if (getParam(field) != 0.0f)
            return true;
    return false;
}

StripValues MasterStrip::readStrip() const
{
    StripValues strip;
    for (auto field : storedFields)
        strip[field] = getParam(field);
    // Read separately because storedFields does not list it; without an engine it is 1.
    strip[StripField::fader] = getParam(StripField::fader);
    return strip;
}
} // namespace ovra
