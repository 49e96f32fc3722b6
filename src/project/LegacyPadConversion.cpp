/*
 * Translates one pad's JSON settings into properties and an effect chain on its ValueTree node.
 * importLegacyPad writes the basic settings, then writeFilter and writeEffects add what is
 * switched on, and the small numeric helpers convert old units to the ranges used here. Settings
 * that are dropped or approximated can leave a line in the caller's notes. The effect instance
 * counter belongs to the caller and runs on from pad to pad, so ids do not repeat within one
 * import.
 */
#include "project/LegacyConversion.h"

#include "effects/EffectChoiceLists.h"
#include "model/Identifiers.h"
#include "project/LegacyValues.h"

#include <cmath>

namespace ovra::project
{
namespace
{
constexpr int legacyEqBandCount = 8;

void writeFilter(const juce::var& pad, juce::ValueTree& node, juce::StringArray& notes)
{
    // A pad that does not mention filterBypass counts as bypassed, and its node keeps the filter
    // properties it came with.
    if (legacyBool(pad, "filterBypass", true))
        return;
    const auto type = legacyString(pad, "filterType", "ssm2044");
    const auto configs = legacyVar(pad, "filterConfigs");
    const auto config = legacyVar(configs, type.toRawUTF8());
    // Frequency and resonance fall back separately: a per-type config holding only a frequency
    // still takes its resonance from the pad-wide filterRes, or 3.2 if that is missing too.
    const double frequency = legacyHas(config, "frequency") ? legacyDouble(config, "frequency", 0.0)
                                                            : legacyDouble(pad, "filterFreq", 500.0);
    const double resonance = legacyHas(config, "resonance") ? legacyDouble(config, "resonance", 0.0)
                                                            : legacyDouble(pad, "filterRes", 3.2);
    if (type == "lowpass" || type == "ssm2044")
    {
        // Going through float rounds the value to single precision before it is stored as a
        // double, so 3.2 is stored as about 3.20000005.
        node.setProperty(ids::filterCutoff, static_cast<double>(static_cast<float>(frequency)), nullptr);
        node.setProperty(ids::filterResonance, static_cast<double>(static_cast<float>(resonance)), nullptr);
        node.setProperty(ids::ssm2044Bypass, false, nullptr);
    }
    else if (type == "s950")
    {
        node.setProperty(ids::chebyshevBypass, false, nullptr);
        node.setProperty(ids::chebyshevPreset, 1, nullptr);
    }
    else
    {
        notes.add("Filter '" + type + "' has no native equivalent - dropped");
    }
}

float legacyFloat(const juce::var& pad, const char* name, double fallback)
{
    return static_cast<float>(legacyDouble(pad, name, fallback));
}

// Appends effects in a fixed order, which becomes their order in the chain. Slot numbers count
// only the effects added: with just the EQ and the bitcrusher on, graphicEq gets 0, bitCrush 1 and
// sampleRateReduce 2.
void writeEffects(const juce::var& pad, juce::ValueTree& node, int64_t& nextInstanceId, juce::StringArray& notes)
{
    juce::ValueTree chain(ids::effectChain);
    int slot = 0;
    // The returned ValueTree is a handle to the same node that was appended, so a caller can go on
    // filling in its parameters afterwards.
    const auto add = [&](const juce::String& type, const std::vector<std::pair<juce::String, float>>& parameters,
                         float wetDry) {
        auto made = makeLegacyEffectSlot(slot++, type, nextInstanceId++, parameters, wetDry);
        chain.appendChild(made, nullptr);
        return made;
    };

    // The old 0 to 1 levels become percentages, so the default wet of 0.35 gives 35. The slot's
    // own wetDry stays at 1 because the balance is already held in wet and dry.
    if (legacyBool(pad, "reverbEnabled", false))
        add("reverb",
            {{"wet", legacyFloat(pad, "reverbWet", 0.35) * 100.0f},
             {"dry", legacyFloat(pad, "reverbDry", 1.0) * 100.0f},
             {"ir", static_cast<float>(legacyReverbRoom(legacyString(pad, "reverbImpulse", {})))}},
            1.0f);
    if (legacyBool(pad, "eqEnabled", false))
    {
        auto eq = add("graphicEq", {}, 1.0f);
        auto params = eq.getChildWithName(ids::effectParams);
        // Bands beyond the eighth are ignored, and a short or missing array leaves the remaining
        // band parameters unset. Array index 0 becomes "band1".
        if (const auto* bands = legacyVar(pad, "eqBands").getArray())
            for (int i = 0; i < std::min(legacyEqBandCount, bands->size()); ++i)
            {
                const auto gain = static_cast<float>(static_cast<double>(bands->getReference(i)));
                params.setProperty(juce::Identifier("band" + juce::String(i + 1)),
                                   static_cast<double>(legacyEqBandDecibels(gain)), nullptr);
            }
    }
    if (legacyBool(pad, "overdriveEnabled", false))
    {
        add("saturation",
            {{"drive", legacyFloat(pad, "overdriveDrive", 0.0)},
             {"output", legacyFloat(pad, "overdriveOutputGain", 0.0)}},
            1.0f);
        notes.add("Overdrive algorithm index dropped");
    }
    if (legacyBool(pad, "bitcrusherEnabled", false))
    {
        // One old effect becomes two slots here, bit depth first and rate reduction second, and so
        // uses up two instance ids.
        add("bitCrush", {{"bits", legacyFloat(pad, "bitcrusherBits", 12.0)}}, 1.0f);
        add("sampleRateReduce",
            {{"downsample",
              static_cast<float>(legacyDownsampleFactor(legacyInt(pad, "bitcrusherNormFreq", 1)))}},
            1.0f);
    }
    if (legacyBool(pad, "haasEnabled", false))
    {
        add("stereoWidth", {{"width", legacyFloat(pad, "haasWidth", 1.0)}}, legacyFloat(pad, "haasWet", 1.0));
        notes.add("Haas approximated as stereo width");
    }
    if (legacyBool(pad, "stutterEnabled", false))
    {
        add("stutter",
            {{"slice", static_cast<float>(legacyInt(pad, "stutterSegmentLength", 3))},
             {"repeats", static_cast<float>(legacyInt(pad, "stutterRepeatCount", 4))},
             {"seed", static_cast<float>(legacyInt(pad, "stutterSeed", 0))}},
            legacyFloat(pad, "stutterMix", 1.0));
        notes.add("Stutter probability dropped");
    }

    // A pad with no enabled effect gets no chain node at all, rather than an empty one.
    if (chain.getNumChildren() > 0)
        node.appendChild(chain, nullptr);
}
} // namespace

// Fills an existing pad node in place. sampleLength is the decoded sample's frame count; it scales
// the start and end points and stands in for a missing end, so the whole sample plays.
void importLegacyPad(const juce::var& pad, juce::ValueTree& node, int sampleLength, const juce::String& label,
                     int64_t& nextInstanceId, juce::StringArray& notes)
{
    if (label.isNotEmpty())
        node.setProperty(ids::padName, label, nullptr);

    int pitch = legacyInt(pad, "pitch", 0);
    // Only an out-of-range pitch produces a note: 20 is stored as 16 and reported, while 16 passes
    // silently.
    if (pitch < -16 || pitch > 16)
    {
        notes.add("Pad pitch " + juce::String(pitch) + " clamped to +/-16");
        pitch = juce::jlimit(-16, 16, pitch);
    }
    node.setProperty(ids::pitch, static_cast<double>(pitch), nullptr);
    node.setProperty(ids::volume, static_cast<double>(legacyFloat(pad, "gain", 0.75)), nullptr);
    node.setProperty(ids::pan, static_cast<double>(legacyFloat(pad, "pan", 0.0)), nullptr);
    node.setProperty(ids::triggerMode, legacyString(pad, "playMode", "one-shot") == "gate" ? "gate" : "oneShot",
                     nullptr);
    node.setProperty(ids::startPoint, legacyPointFraction(legacyDouble(pad, "start", 0.0), sampleLength), nullptr);
    node.setProperty(ids::endPoint,
                     legacyPointFraction(legacyDouble(pad, "end", static_cast<double>(sampleLength)), sampleLength),
                     nullptr);
    node.setProperty(ids::attackTime, legacyAttackStep(legacyInt(pad, "attack", 0)), nullptr);
    node.setProperty(ids::decayTime, legacyDecayStep(legacyInt(pad, "decay", 501)), nullptr);
    // The converted channel is written twice, so the pad's channel assignment and its mix group
    // start out equal.
    const int channel = legacyChannel(legacyInt(pad, "audioChannel", 0));
    node.setProperty(ids::channelAssignment, channel, nullptr);
    node.setProperty(ids::mixGroup, channel, nullptr);

    writeFilter(pad, node, notes);
    writeEffects(pad, node, nextInstanceId, notes);
}

juce::ValueTree makeLegacyEffectSlot(int slotIndex, const juce::String& effectType, int64_t instanceId,
                                     const std::vector<std::pair<juce::String, float>>& parameters, float wetDry)
{
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::slotIndex, slotIndex, nullptr);
    slot.setProperty(ids::effectType, effectType, nullptr);
    // juce::var has no constructor for plain long, which is what int64_t is on some platforms; the
    // cast to juce::int64 keeps the conversion unambiguous.
    slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(instanceId), nullptr);
    slot.setProperty(ids::bypass, false, nullptr);
    slot.setProperty(ids::wetDry, static_cast<double>(wetDry), nullptr);
    juce::ValueTree params(ids::effectParams);
    for (const auto& [name, value] : parameters)
        params.setProperty(juce::Identifier(name), static_cast<double>(value), nullptr);
    // Appended even when there are no parameters: writeEffects creates the EQ slot empty and then
    // looks this child up to add its bands.
    slot.appendChild(params, nullptr);
    return slot;
}

// Maps an impulse name to an index in reverbRoomNames. An empty name, or one that is only ".wav",
// gives 0, and a name that matches nothing gives 2.
int legacyReverbRoom(const juce::String& impulseName)
{
    auto name = impulseName;
    if (name.endsWithIgnoreCase(".wav"))
        name = name.dropLastCharacters(4);
    if (name.isEmpty())
        return 0;
    // Exact matches get a full pass of their own before partial ones. With rooms "Hall" and "Large
    // Hall", a single combined pass would settle for "Hall" when asked for "Large Hall". Among
    // partial matches the first in list order wins.
    const auto& rooms = reverbRoomNames();
    for (int i = 0; i < rooms.size(); ++i)
        if (rooms[i].equalsIgnoreCase(name))
            return i;
    for (int i = 0; i < rooms.size(); ++i)
        if (name.containsIgnoreCase(rooms[i]) || rooms[i].containsIgnoreCase(name))
            return i;
    return 2;
}

int legacyDownsampleFactor(int normFreq)
{
    // Values below 2, including zero and negatives, count as 1, which also keeps the division
    // valid. An input of 20 gives 999 / 20 = 49.95 and so 50; an input of 1 gives 999, limited to
    // 64; very large inputs round to 0 and are raised to 1.
    const int f = normFreq < 2 ? 1 : normFreq;
    const auto rounded = static_cast<int>(std::nearbyint(999.0 / static_cast<double>(f)));
    return juce::jlimit(1, 64, rounded);
}

float legacyEqBandDecibels(float gain)
{
    // Written as a negated test so that NaN lands here along with zero and negative gains, none of
    // which has a usable logarithm. Otherwise a linear gain of 2 gives about +6 dB and 0.5 about
    // -6 dB, and gains above roughly 5.6 stop at +15.
    if (!(gain > 0.0f))
        return -15.0f;
    return juce::jlimit(-15.0f, 15.0f, 20.0f * std::log10(gain));
}
} // namespace ovra::project
