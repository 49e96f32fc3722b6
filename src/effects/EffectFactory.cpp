#include "effects/EffectFactory.h"

#include "effects/GainEffect.h"
#include "effects/MonoMakerEffect.h"
#include "effects/StereoWidthEffect.h"
#include "effects/IHostedEffect.h"

namespace ovra
{
namespace
{
EffectParamDescriptor continuous(const char* id, const char* name, float minValue, float maxValue,
                                 float defaultValue, const char* unit)
{
    EffectParamDescriptor d;
    d.id = id;
    d.name = name;
    d.minValue = minValue;
    d.maxValue = maxValue;
    d.defaultValue = defaultValue;
    d.unit = unit;
    d.skew = 1.0f;
    d.automatable = true;
    return d;
}

template <typename EffectClass>
std::unique_ptr<Effect> makeWithTable(EffectParamTable table)
{
    auto effect = std::make_unique<EffectClass>();
    effect->setParameterTable(std::move(table));
    return effect;
}
} // namespace

std::unique_ptr<Effect> createEffect(EffectType type)
{
    switch (type)
    {
        case EffectType::gain:
            return makeWithTable<GainEffect>({continuous("gain", "Gain", -60.0f, 24.0f, 0.0f, "dB")});
        case EffectType::monoMaker:
            return makeWithTable<MonoMakerEffect>({continuous("amount", "Amount", 0.0f, 1.0f, 1.0f, "")});
        case EffectType::stereoWidth:
            return makeWithTable<StereoWidthEffect>({continuous("width", "Width", 0.0f, 2.0f, 1.0f, "")});
        case EffectType::hostedPlugin:
            return makeHostedEffect();
        default:
            // The other built-in effects are not part of this build yet.
            return {};
    }
}
} // namespace ovra
