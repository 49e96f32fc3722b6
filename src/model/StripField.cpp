#include "model/StripField.h"

#include "model/Identifiers.h"

#include <cmath>

namespace ovra
{
StripField normaliseStripField(StripField field)
{
    const auto index = static_cast<int>(field);
    return (index >= 0 && index < stripFieldCount) ? field : StripField::gain;
}

int stripFieldIndex(StripField field)
{
    return static_cast<int>(normaliseStripField(field));
}

const juce::Identifier& stripFieldProperty(StripField field)
{
    switch (normaliseStripField(field))
    {
        case StripField::eqHigh:
            return ids::stripEqHi;
        case StripField::eqHighMid:
            return ids::stripEqHiMid;
        case StripField::eqLowMid:
            return ids::stripEqLoMid;
        case StripField::eqLow:
            return ids::stripEqLow;
        case StripField::compressor:
            return ids::stripComp;
        case StripField::fader:
            return ids::stripFader;
        case StripField::gain:
            break;
    }
    return ids::stripGain;
}

float stripFieldDefault(StripField field)
{
    return normaliseStripField(field) == StripField::fader ? 1.0f : 0.0f;
}

float stripFieldMinimum(StripField field)
{
    switch (normaliseStripField(field))
    {
        case StripField::gain:
            return -24.0f;
        case StripField::compressor:
        case StripField::fader:
            return 0.0f;
        default:
            return -12.0f;
    }
}

float stripFieldMaximum(StripField field)
{
    switch (normaliseStripField(field))
    {
        case StripField::gain:
            return 24.0f;
        case StripField::compressor:
            return 1.0f;
        case StripField::fader:
            return stripFaderMax;
        default:
            return 12.0f;
    }
}

float sanitiseStripValue(StripField field, float value)
{
    if (!std::isfinite(value))
        return stripFieldDefault(field);
    return juce::jlimit(stripFieldMinimum(field), stripFieldMaximum(field), value);
}
} // namespace ovra
