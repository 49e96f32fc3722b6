#include "effects/EffectType.h"

#include <array>

namespace ovra
{
namespace
{
// Indexed by type number - 1.
constexpr std::array<const char*, numEffectTypes> effectIds{
    "gain",
    "monoMaker",
    "stereoWidth",
    "saturation",
    "bitCrush",
    "sampleRateReduce",
    "graphicEq",
    "qorx160Compressor",
    "limiter",
    "gate",
    "ducker",
    "chorus",
    "flanger",
    "phaser",
    "autoWah",
    "tremolo",
    "delay",
    "stutter",
    "reverb",
    "vinyl",
    "tapeWobble",
    "hostedPlugin",
    "qor560Eq",
    "filter",
    "overCompensator",
    "trenShaper",
    "zavidevedo",
    "zavoz",
};
} // namespace

int effectTypeFromId(const juce::String& id)
{
    for (std::size_t k = 0; k < effectIds.size(); ++k)
        if (id == effectIds[k])
            return static_cast<int>(k) + 1;
    return 0;
}

juce::String effectIdFromType(int type)
{
    if (type < 1 || type > numEffectTypes)
        return "none";
    return effectIds[static_cast<std::size_t>(type - 1)];
}
} // namespace ovra
