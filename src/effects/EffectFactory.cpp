/*
 * Makes effect objects from one table that pairs each built-in type with a function creating its
 * class. createEffect searches that table, then gives the new object its parameter rows; the
 * hosted plug-in has its own maker and does not use the table. builtInEffectTypes reads the same
 * table, so the list of types and what can be made stay in step, and a compile-time check stops
 * the build when a type is left out or entered twice.
 */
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

#include <array>

namespace ovra
{
namespace
{
// Gives the effect classes makers of one signature, so that plain function pointers to them fit in
// a constexpr table. T must derive from Effect and be default constructible.
template <typename T>
std::unique_ptr<Effect> makeOne()
{
    return std::make_unique<T>();
}

struct Maker
{
    EffectType type;
    std::unique_ptr<Effect> (*make)();
};

// Every built-in effect, in type order: the one list of what the factory makes.
constexpr std::array<Maker, numEffectTypes - 1> builtInMakers{{
    {EffectType::gain, &makeOne<GainEffect>},
    {EffectType::monoMaker, &makeOne<MonoMakerEffect>},
    {EffectType::stereoWidth, &makeOne<StereoWidthEffect>},
    {EffectType::saturation, &makeOne<SaturationEffect>},
    {EffectType::bitCrush, &makeOne<BitCrushEffect>},
    {EffectType::sampleRateReduce, &makeOne<SampleRateReduceEffect>},
    {EffectType::graphicEq, &makeOne<GraphicEqEffect>},
    {EffectType::qorx160Compressor, &makeOne<CompressorEffect>},
    {EffectType::limiter, &makeOne<LimiterEffect>},
    {EffectType::gate, &makeOne<GateEffect>},
    {EffectType::ducker, &makeOne<DuckerEffect>},
    {EffectType::chorus, &makeOne<ChorusEffect>},
    {EffectType::flanger, &makeOne<FlangerEffect>},
    {EffectType::phaser, &makeOne<PhaserEffect>},
    {EffectType::autoWah, &makeOne<AutoWahEffect>},
    {EffectType::tremolo, &makeOne<TremoloEffect>},
    {EffectType::delay, &makeOne<DelayEffect>},
    {EffectType::stutter, &makeOne<StutterEffect>},
    {EffectType::reverb, &makeOne<ReverbEffect>},
    {EffectType::vinyl, &makeOne<VinylEffect>},
    {EffectType::tapeWobble, &makeOne<TapeWobbleEffect>},
    {EffectType::qor560Eq, &makeOne<Qor560EqEffect>},
    {EffectType::filter, &makeOne<FilterEffect>},
    {EffectType::overCompensator, &makeOne<OverCompensatorEffect>},
    {EffectType::trenShaper, &makeOne<TrenShaperEffect>},
    {EffectType::zavidevedo, &makeOne<ZavidevedoEffect>},
    {EffectType::zavoz, &makeOne<ZavozEffect>},
}};

// Every type number but the hosted plug-in's names exactly one entry.
constexpr bool makersCoverEveryBuiltInType()
{
    // Number 22, the hosted plug-in, must be found 0 times and every other number from 1 to 28
    // once. A missing row gives 0, a duplicate 2, and either fails. Row order is not checked, yet
    // builtInEffectTypes passes it on, so a new row must go in by type number.
    for (int n = 1; n <= numEffectTypes; ++n)
    {
        int found = 0;
        for (const auto& maker : builtInMakers)
            found += static_cast<int>(maker.type) == n ? 1 : 0;
        if (found != (n == hostedPluginEffectType ? 0 : 1))
            return false;
    }
    return true;
}
static_assert(makersCoverEveryBuiltInType(), "every built-in effect type has one maker");
} // namespace

const std::vector<EffectType>& builtInEffectTypes()
{
    // Filled once by the lambda, so the returned reference stays valid for later callers.
    static const std::vector<EffectType> types = []
    {
        std::vector<EffectType> list;
        for (const auto& maker : builtInMakers)
            list.push_back(maker.type);
        return list;
    }();
    return types;
}

std::unique_ptr<Effect> createEffect(EffectType type)
{
    // The hosted type has no row in the table; without this branch the search would find nothing
    // and return an empty pointer.
    if (type == EffectType::hostedPlugin)
        return makeHostedEffect();
    for (const auto& maker : builtInMakers)
    {
        if (maker.type != type)
            continue;
        auto effect = maker.make();
        // makeParameterTable builds the rows anew for each effect made.
        effect->setParameterTable(makeParameterTable(type));
        return effect;
    }
    // Reached for a type without a row, such as number 29, so callers must test the pointer.
    return {};
}
} // namespace ovra
