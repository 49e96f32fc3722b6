#include "effects/EffectFactory.h"

#include "effects/EffectParameterTables.h"
#include "effects/GainEffect.h"
#include "effects/MonoMakerEffect.h"
#include "effects/StereoWidthEffect.h"
#include "effects/IHostedEffect.h"
#include "effects/builtin/AutoWahEffect.h"
#include "effects/builtin/BitCrushEffect.h"
#include "effects/builtin/ChorusEffect.h"
#include "effects/builtin/CompressorEffect.h"
#include "effects/builtin/DelayEffect.h"
#include "effects/builtin/DuckerEffect.h"
#include "effects/builtin/FilterEffect.h"
#include "effects/builtin/FlangerEffect.h"
#include "effects/builtin/GateEffect.h"
#include "effects/builtin/GraphicEqEffect.h"
#include "effects/builtin/LimiterEffect.h"
#include "effects/builtin/OverCompensatorEffect.h"
#include "effects/builtin/PhaserEffect.h"
#include "effects/builtin/Qor560EqEffect.h"
#include "effects/builtin/ReverbEffect.h"
#include "effects/builtin/SampleRateReduceEffect.h"
#include "effects/builtin/SaturationEffect.h"
#include "effects/builtin/StutterEffect.h"
#include "effects/builtin/TapeWobbleEffect.h"
#include "effects/builtin/TremoloEffect.h"
#include "effects/builtin/TrenShaperEffect.h"
#include "effects/builtin/VinylEffect.h"
#include "effects/builtin/ZavidevedoEffect.h"
#include "effects/builtin/ZavozEffect.h"

namespace ovra
{
namespace
{
std::unique_ptr<Effect> makeEffectObject(EffectType type)
{
    switch (type)
    {
        case EffectType::gain:
            return std::make_unique<GainEffect>();
        case EffectType::monoMaker:
            return std::make_unique<MonoMakerEffect>();
        case EffectType::stereoWidth:
            return std::make_unique<StereoWidthEffect>();
        case EffectType::saturation:
            return std::make_unique<SaturationEffect>();
        case EffectType::bitCrush:
            return std::make_unique<BitCrushEffect>();
        case EffectType::sampleRateReduce:
            return std::make_unique<SampleRateReduceEffect>();
        case EffectType::graphicEq:
            return std::make_unique<GraphicEqEffect>();
        case EffectType::qorx160Compressor:
            return std::make_unique<CompressorEffect>();
        case EffectType::limiter:
            return std::make_unique<LimiterEffect>();
        case EffectType::gate:
            return std::make_unique<GateEffect>();
        case EffectType::ducker:
            return std::make_unique<DuckerEffect>();
        case EffectType::chorus:
            return std::make_unique<ChorusEffect>();
        case EffectType::flanger:
            return std::make_unique<FlangerEffect>();
        case EffectType::phaser:
            return std::make_unique<PhaserEffect>();
        case EffectType::autoWah:
            return std::make_unique<AutoWahEffect>();
        case EffectType::tremolo:
            return std::make_unique<TremoloEffect>();
        case EffectType::delay:
            return std::make_unique<DelayEffect>();
        case EffectType::stutter:
            return std::make_unique<StutterEffect>();
        case EffectType::reverb:
            return std::make_unique<ReverbEffect>();
        case EffectType::vinyl:
            return std::make_unique<VinylEffect>();
        case EffectType::tapeWobble:
            return std::make_unique<TapeWobbleEffect>();
        case EffectType::qor560Eq:
            return std::make_unique<Qor560EqEffect>();
        case EffectType::filter:
            return std::make_unique<FilterEffect>();
        case EffectType::overCompensator:
            return std::make_unique<OverCompensatorEffect>();
        case EffectType::trenShaper:
            return std::make_unique<TrenShaperEffect>();
        case EffectType::zavidevedo:
            return std::make_unique<ZavidevedoEffect>();
        case EffectType::zavoz:
            return std::make_unique<ZavozEffect>();
        case EffectType::hostedPlugin:
        case EffectType::none:
        default:
            return {};
    }
}
} // namespace

std::unique_ptr<Effect> createEffect(EffectType type)
{
    if (type == EffectType::hostedPlugin)
        return makeHostedEffect();
    auto effect = makeEffectObject(type);
    if (effect != nullptr)
        effect->setParameterTable(makeParameterTable(type));
    return effect;
}
} // namespace ovra
