/*
 * Spells out the parameters of every built-in effect as rows of id, label, range, default, unit,
 * skew and choice texts. makeParameterTable sends a type to one of three group functions, whose
 * own switch builds the rows through row or bandTable; both switches must know a type, or its
 * table comes back empty. Tables are built anew on each call and returned by value. A row's
 * position is its index inside the program, so inserting a row anywhere but at the end renumbers
 * those after it.
 */
#include "effects/EffectParameterTables.h"

#include "effects/EffectChoiceLists.h"

namespace ovra
{
namespace
{
// Stepped rows pass one label per whole value from minValue to maxValue, so the two must agree: 0
// to 5 needs six texts. Rows without labels leave the list empty. The list is taken by value, so a
// shared list is copied and stays untouched by the move.
EffectParamDescriptor row(const char* id, const char* name, float minValue, float maxValue,
                          float defaultValue, const char* unit, float skew, juce::StringArray choices = {})
{
    EffectParamDescriptor d;
    d.id = id;
    d.name = name;
    d.minValue = minValue;
    d.maxValue = maxValue;
    d.defaultValue = defaultValue;
    d.unit = unit;
    d.skew = skew;
    d.automatable = true;
    d.choices = std::move(choices);
    return d;
}

// Both equalisers use the same eight ids and labels and differ only in reach: a range of 15 lets a
// band go from -15 to 15 dB, 12 from -12 to 12, with the default 0 in the middle.
EffectParamTable bandTable(float range)
{
    static constexpr const char* ids[] = {"band1", "band2", "band3", "band4",
                                          "band5", "band6", "band7", "band8"};
    static constexpr const char* names[] = {"63 Hz", "125 Hz", "250 Hz", "500 Hz",
                                            "1 kHz", "2 kHz",  "4 kHz",  "8 kHz"};
    EffectParamTable table;
    table.reserve(8);
    // ids and names are read by the same index, so the two arrays must keep the same order and
    // length.
    for (int band = 0; band < 8; ++band)
        table.push_back(row(ids[band], names[band], -range, range, 0.0f, "dB", 1.0f));
    return table;
}

// Level, tone and dynamics: gain stages, equalisers, filters, compressors and gates.
EffectParamTable levelAndDynamicsTable(EffectType type)
{
    switch (type)
    {
        case EffectType::gain:
            return {row("gain", "Gain", -60.0f, 24.0f, 0.0f, "dB", 1.0f)};
        case EffectType::monoMaker:
            return {row("amount", "Amount", 0.0f, 1.0f, 1.0f, "", 1.0f)};
        case EffectType::stereoWidth:
            return {row("width", "Width", 0.0f, 2.0f, 1.0f, "", 1.0f)};
        case EffectType::saturation:
            return {row("drive", "Drive", 0.0f, 48.0f, 0.0f, "dB", 1.0f),
                    row("output", "Output", -24.0f, 24.0f, 0.0f, "dB", 1.0f)};
        case EffectType::bitCrush:
            return {row("bits", "Bits", 1.0f, 16.0f, 12.0f, "bit", 1.0f)};
        case EffectType::sampleRateReduce:
            return {row("downsample", "Downsample", 1.0f, 64.0f, 1.0f, "x", 1.0f)};
        case EffectType::graphicEq:
            return bandTable(15.0f);
        case EffectType::qor560Eq:
            return bandTable(12.0f);
        case EffectType::filter:
            // The cutoff's skew of 0.25 raises the knob position to the fourth power, which gives
            // the low frequencies more travel: halfway is 20 + 0.0625 * 19980, about 1269 Hz,
            // where a linear row would give 10010.
            return {row("mode", "Mode", 0.0f, 2.0f, 0.0f, "", 1.0f, {"Low-pass", "High-pass", "Notch"}),
                    row("cutoff", "Cutoff", 20.0f, 20000.0f, 1000.0f, "Hz", 0.25f),
                    row("resonance", "Resonance", 0.5f, 12.0f, 0.707f, "Q", 0.4f)};
        case EffectType::overCompensator:
            // Attack and release here are plain numbers from 0 to 99, whereas the compressor,
            // limiter, gate and ducker give them in ms, so values cannot be carried over between
            // them.
            return {row("threshold", "Threshold", -100.0f, 0.0f, -40.0f, "dB", 1.0f),
                    row("ratio", "Ratio", 1.0f, 20.0f, 2.0f, ":1", 1.0f),
                    row("knee", "Knee", 0.0f, 40.0f, 30.0f, "dB", 1.0f),
                    row("attack", "Attack", 0.0f, 99.0f, 20.0f, "", 1.0f),
                    row("release", "Release", 0.0f, 99.0f, 20.0f, "", 1.0f)};
        case EffectType::trenShaper:
            return {row("attack", "Attack", -100.0f, 100.0f, 0.0f, "%", 1.0f),
                    row("sustain", "Sustain", -100.0f, 100.0f, 0.0f, "%", 1.0f),
                    row("output", "Output", -12.0f, 12.0f, 0.0f, "dB", 1.0f)};
        case EffectType::qorx160Compressor:
            // The skews put the halfway knob position close to the defaults: the ratio gives 1 +
            // 0.0768 * 39, about 4, the attack about 9.9 ms and the release about 104 ms. A
            // changed range moves these points unless its skew changes with it.
            return {row("threshold", "Threshold", -40.0f, 0.0f, -12.0f, "dB", 1.0f),
                    row("ratio", "Ratio", 1.0f, 40.0f, 4.0f, ":1", 0.27f),
                    row("output", "Output", -20.0f, 20.0f, 0.0f, "dB", 1.0f),
                    row("mode", "Mode", 0.0f, 1.0f, 0.0f, "", 1.0f, {"Auto", "Manual"}),
                    row("attack", "Attack", 0.1f, 200.0f, 10.0f, "ms", 0.23f),
                    row("release", "Release", 5.0f, 1000.0f, 100.0f, "ms", 0.3f),
                    row("knee", "Knee", 0.0f, 24.0f, 0.0f, "dB", 1.0f)};
        case EffectType::limiter:
            return {row("ceiling", "Ceiling", -24.0f, 0.0f, -0.3f, "dB", 1.0f),
                    row("attack", "Attack", 0.05f, 10.0f, 1.0f, "ms", 0.3f),
                    row("release", "Release", 1.0f, 500.0f, 50.0f, "ms", 0.35f)};
        case EffectType::gate:
            return {row("threshold", "Threshold", -80.0f, 0.0f, -40.0f, "dB", 1.0f),
                    row("attack", "Attack", 0.05f, 50.0f, 1.0f, "ms", 0.3f),
                    row("hold", "Hold", 0.0f, 500.0f, 10.0f, "ms", 0.3f),
                    row("release", "Release", 5.0f, 2000.0f, 100.0f, "ms", 0.3f),
                    row("range", "Range", -80.0f, 0.0f, -80.0f, "dB", 1.0f)};
        case EffectType::ducker:
            return {row("threshold", "Threshold", -60.0f, 0.0f, -30.0f, "dB", 1.0f),
                    row("ratio", "Ratio", 1.0f, 20.0f, 8.0f, ":1", 0.4f),
                    row("attack", "Attack", 0.1f, 200.0f, 5.0f, "ms", 0.3f),
                    row("release", "Release", 10.0f, 1000.0f, 200.0f, "ms", 0.3f)};
        // Only reached if makeParameterTable sends a type of another group here.
        default:
            return {};
    }
}

// Modulation: the chorus family, the wah and the tremolo.
EffectParamTable modulationTable(EffectType type)
{
    switch (type)
    {
        case EffectType::chorus:
            // With a skew of 0.3 the rate knob halfway gives 0.01 + 0.0992 * 9.99, about 1 Hz; the
            // flanger, phaser and auto-wah use the same rate range and skew. Sync value 0 is
            // "Free", the default in every sync row.
            return {row("rate", "Rate", 0.01f, 10.0f, 0.5f, "Hz", 0.3f),
                    row("depth", "Depth", 0.0f, 100.0f, 50.0f, "%", 1.0f),
                    row("delay", "Delay", 5.0f, 40.0f, 15.0f, "ms", 1.0f),
                    row("feedback", "Feedback", 0.0f, 95.0f, 0.0f, "%", 1.0f),
                    row("sync", "Sync", 0.0f, 5.0f, 0.0f, "", 1.0f, shortSyncTexts())};
        case EffectType::flanger:
            // Feedback may be negative here, from -95 to 95; in the chorus, phaser and delay it
            // starts at 0.
            return {row("rate", "Rate", 0.01f, 10.0f, 0.3f, "Hz", 0.3f),
                    row("depth", "Depth", 0.0f, 100.0f, 70.0f, "%", 1.0f),
                    row("delay", "Delay", 0.1f, 10.0f, 2.0f, "ms", 0.5f),
                    row("feedback", "Feedback", -95.0f, 95.0f, 50.0f, "%", 1.0f),
                    row("sync", "Sync", 0.0f, 5.0f, 0.0f, "", 1.0f, shortSyncTexts())};
        case EffectType::phaser:
            // Stages holds a position, not a count: the default 1 reads "4", and the last value,
            // 3, reads "8".
            return {row("rate", "Rate", 0.01f, 10.0f, 0.4f, "Hz", 0.3f),
                    row("depth", "Depth", 0.0f, 100.0f, 70.0f, "%", 1.0f),
                    row("feedback", "Feedback", 0.0f, 95.0f, 40.0f, "%", 1.0f),
                    row("centre", "Centre", 200.0f, 2000.0f, 800.0f, "Hz", 0.5f),
                    row("stages", "Stages", 0.0f, 3.0f, 1.0f, "", 1.0f, {"2", "4", "6", "8"}),
                    row("sync", "Sync", 0.0f, 5.0f, 0.0f, "", 1.0f, shortSyncTexts())};
        case EffectType::autoWah:
            return {row("mode", "Mode", 0.0f, 1.0f, 0.0f, "", 1.0f, {"LFO", "Envelope"}),
                    row("rate", "Rate", 0.01f, 10.0f, 1.5f, "Hz", 0.3f),
                    row("depth", "Depth", 0.0f, 100.0f, 70.0f, "%", 1.0f),
                    row("sensitivity", "Sensitivity", 0.0f, 100.0f, 50.0f, "%", 1.0f),
                    row("resonance", "Resonance", 0.3f, 20.0f, 4.0f, "Q", 0.4f),
                    row("centre", "Centre", 200.0f, 2000.0f, 600.0f, "Hz", 0.5f),
                    row("sync", "Sync", 0.0f, 5.0f, 0.0f, "", 1.0f, shortSyncTexts())};
        case EffectType::tremolo:
            // Sync goes to 9 because the tremolo's list has ten texts; value 5 is "1/8t" here and
            // "1/16" in the shorter list.
            return {row("rate", "Rate", 0.05f, 20.0f, 5.0f, "Hz", 0.3f),
                    row("depth", "Depth", 0.0f, 100.0f, 50.0f, "%", 1.0f),
                    row("shape", "Shape", 0.0f, 2.0f, 0.0f, "", 1.0f, {"Sine", "Triangle", "Square"}),
                    row("stereo", "Stereo", 0.0f, 100.0f, 0.0f, "%", 1.0f),
                    row("sync", "Sync", 0.0f, 9.0f, 0.0f, "", 1.0f, tremoloSyncTexts())};
        default:
            return {};
    }
}

// Time and texture: delay, stutter, reverb and the worn-media effects.
EffectParamTable timeAndTextureTable(EffectType type)
{
    switch (type)
    {
        case EffectType::delay:
            // The time skew of 0.3 puts halfway at 1 + 0.0992 * 1999, about 199 ms. Sync stops at
            // 8, as the delay's list has nine texts. The default mode, 1, reads "Tape".
            return {row("mode", "Mode", 0.0f, 2.0f, 1.0f, "", 1.0f, {"Digital", "Tape", "PingPong"}),
                    row("time", "Time", 1.0f, 2000.0f, 350.0f, "ms", 0.3f),
                    row("sync", "Sync", 0.0f, 8.0f, 0.0f, "", 1.0f, delaySyncTexts()),
                    row("feedback", "Feedback", 0.0f, 95.0f, 40.0f, "%", 1.0f),
                    row("tone", "Tone", 0.0f, 100.0f, 60.0f, "%", 1.0f),
                    row("wobble", "Wobble", 0.0f, 100.0f, 25.0f, "%", 1.0f)};
        case EffectType::stutter:
            // Slice has no "Free" entry: 0 is already "1/4" and the default 3 is "1/16". Seed
            // starts at 0 and has no labels, unlike the vinyl and tape wobble seeds, which run
            // from 1.
            return {row("slice", "Slice", 0.0f, 6.0f, 3.0f, "", 1.0f,
                        {"1/4", "1/8", "1/8t", "1/16", "1/16t", "1/32", "1/32t"}),
                    row("repeats", "Repeats", 1.0f, 16.0f, 4.0f, "", 1.0f),
                    row("smooth", "Smooth", 0.0f, 100.0f, 20.0f, "%", 1.0f),
                    row("seed", "Seed", 0.0f, 127.0f, 0.0f, "", 1.0f)};
        case EffectType::reverb:
            // The upper limit 17 has to follow the room list: 18 names, the default 2 being "Nice
            // Drum Room". Size likewise holds a position, with 3 reading "100%". Dry and wet are
            // separate rows, not two ends of one mix value.
            return {row("ir", "IR", 0.0f, 17.0f, 2.0f, "", 1.0f, reverbRoomNames()),
                    row("predelay", "Predelay", 0.0f, 200.0f, 0.0f, "ms", 1.0f),
                    row("size", "Size", 0.0f, 3.0f, 3.0f, "", 1.0f, {"25%", "50%", "75%", "100%"}),
                    row("damping", "Damping", 0.0f, 100.0f, 50.0f, "%", 1.0f),
                    row("lowCut", "Low Cut", 0.0f, 100.0f, 0.0f, "%", 1.0f),
                    row("width", "Width", 0.0f, 100.0f, 100.0f, "%", 1.0f),
                    row("dry", "Dry", 0.0f, 100.0f, 100.0f, "%", 1.0f),
                    row("wet", "Wet", 0.0f, 100.0f, 35.0f, "%", 1.0f)};
        case EffectType::vinyl:
            // Seed runs from 1, so its labels are offset by one: value 1 shows the first text, 127
            // the last.
            return {row("noise", "Noise", 0.0f, 100.0f, 35.0f, "%", 1.0f),
                    row("crackle", "Crackle", 0.0f, 100.0f, 40.0f, "%", 1.0f),
                    row("tone", "Tone", 500.0f, 12000.0f, 4500.0f, "Hz", 0.3f),
                    row("seed", "Seed", 1.0f, 127.0f, 1.0f, "", 1.0f, vinylSeedTexts())};
        case EffectType::tapeWobble:
            // For the two depth rows id and label differ: state and control addresses use
            // wowDepth, while the knob reads "Wow".
            return {row("wowRate", "Wow Rate", 0.1f, 4.0f, 0.8f, "Hz", 1.0f),
                    row("wowDepth", "Wow", 0.0f, 100.0f, 35.0f, "%", 1.0f),
                    row("flutterRate", "Flutter Rate", 4.0f, 15.0f, 7.0f, "Hz", 1.0f),
                    row("flutterDepth", "Flutter", 0.0f, 100.0f, 20.0f, "%", 1.0f),
                    row("drift", "Drift", 0.0f, 100.0f, 15.0f, "%", 1.0f),
                    row("seed", "Seed", 1.0f, 127.0f, 1.0f, "", 1.0f, tapeWobbleSeedTexts())};
        case EffectType::zavidevedo:
            return {row("speed", "Speed", 0.0f, 2.0f, 0.0f, "", 1.0f, {"SP", "LP", "EP"}),
                    row("tracking", "Tracking", 0.0f, 10.0f, 3.0f, "", 1.0f),
                    row("wow", "Wow", 0.0f, 10.0f, 3.0f, "", 1.0f),
                    row("hiss", "Hiss", 0.0f, 10.0f, 0.0f, "", 1.0f),
                    row("dropouts", "Dropouts", 0.0f, 10.0f, 2.0f, "", 1.0f)};
        case EffectType::zavoz:
            return {row("sub", "Sub", 0.0f, 10.0f, 5.0f, "", 1.0f),
                    row("range", "Range", 40.0f, 160.0f, 100.0f, "Hz", 1.0f),
                    row("drive", "Drive", 0.0f, 10.0f, 2.0f, "", 1.0f),
                    row("tight", "Tight", 0.0f, 10.0f, 5.0f, "", 1.0f)};
        default:
            return {};
    }
}
} // namespace

EffectParamTable makeParameterTable(EffectType type)
{
    // A new built-in type needs a case both here and in its group function. A type left out of
    // either falls to a default without an error, and its effect gets no rows.
    switch (type)
    {
        case EffectType::gain:
        case EffectType::monoMaker:
        case EffectType::stereoWidth:
        case EffectType::saturation:
        case EffectType::bitCrush:
        case EffectType::sampleRateReduce:
        case EffectType::graphicEq:
        case EffectType::qor560Eq:
        case EffectType::filter:
        case EffectType::overCompensator:
        case EffectType::trenShaper:
        case EffectType::qorx160Compressor:
        case EffectType::limiter:
        case EffectType::gate:
        case EffectType::ducker:
            return levelAndDynamicsTable(type);
        case EffectType::chorus:
        case EffectType::flanger:
        case EffectType::phaser:
        case EffectType::autoWah:
        case EffectType::tremolo:
            return modulationTable(type);
        case EffectType::delay:
        case EffectType::stutter:
        case EffectType::reverb:
        case EffectType::vinyl:
        case EffectType::tapeWobble:
        case EffectType::zavidevedo:
        case EffectType::zavoz:
            return timeAndTextureTable(type);
        // createEffect does not ask for either of these, as neither has a maker row; another
        // caller gets an empty table.
        case EffectType::none:
        case EffectType::hostedPlugin:
        default:
            return {};
    }
}
} // namespace ovra
