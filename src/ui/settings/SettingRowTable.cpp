/*
 * Answers questions about a setting from fixed tables: its label, its list of choices, its engine
 * rate preset and the toggles that go with it. Callers pass a key and get an empty list, false or
 * the key's own name when nothing is listed for it. For the engine rate, ratePresets() defines the
 * order from which presetIdForRate() derives ids, while leadingRate() turns text such as a
 * preset's label back into a number. The tables do not change once built, so the functions can be
 * called in any order.
 */
#include "ui/settings/SettingRowTable.h"

#include "model/Identifiers.h"

#include <limits>
#include <map>

namespace ovra::ui::settingrows
{
namespace
{
// Keyed by plain text rather than by the ids constants, so a misspelt key still compiles and its
// row merely falls back to the raw name. Labels are not unique ("Saturation" and "Slew Limiting"
// occur for both input and output), so a label cannot be used to find its key.
const std::map<juce::String, juce::String>& labelTable()
{
    static const std::map<juce::String, juce::String> table = {
        {"sp1200SampleRate", "Engine Sample Rate"},
        {"sp1200Mode", "SP-1200 Mode"},
        {"engineBitDepth", "Engine Bitrate"},
        {"sequencerGridPpq", "Sequencer Resolution"},
        {"swingResolution", "Swing Resolution"},
        {"lockPitchOnRecord", "Lock Pitch on Record"},
        {"loadStockSamplesOnStartup", "Stock Samples"},
        {"sp1200SevenBitPitch", "7bit Semitones"},
        {"loopRepeats", "Loop Repeats"},
        {"zeroCrossingSnapEnabled", "Zero-Crossing Snap"},
        {"dcRemovalEnabled", "DC Removal"},
        {"exportSampleRate", "Export Sample Rate"},
        {"exportBitDepth", "Export Bit Depth"},
        {"exportRealtimeCapture", "Real-time Capture (Record Beat)"},
        {"stemsExportMode", "Stems Export"},
        {"inputStageEnabled", "Input Stage (SP-1200)"},
        {"inputSaturationEnabled", "Saturation"},
        {"inputSlewEnabled", "Slew Limiting"},
        {"inputPreampNoiseEnabled", "Preamp Noise"},
        {"inputHfDroopEnabled", "HF Droop"},
        {"inputPhaseInversionEnabled", "Phase Inversion"},
        {"inputAntiAliasEnabled", "Anti-Alias Filter"},
        {"sampleHoldEnabled", "Sample & Hold"},
        {"dacInlEnabled", "DAC Non-Linearity"},
        {"carryGlitchEnabled", "Carry Glitch"},
        {"comparatorDitherEnabled", "LM311 Comparator"},
        {"settlingEnabled", "Settling"},
        {"noiseFloorEnabled", "Noise Floor"},
        {"clockBleedEnabled", "Clock Bleed"},
        {"outputStageEnabled", "Output Stage (SP-1200)"},
        {"outputSaturationEnabled", "Saturation"},
        {"outputSlewEnabled", "Slew Limiting"},
        {"outputDacInlEnabled", "DAC Nonlinearity (INL)"},
        {"outputVcaZipperEnabled", "VCA Zipper (8-bit)"},
        {"outputMixPhaseInvertEnabled", "Mix Phase Invert (180 deg)"},
        {"outputLowMidVoicingEnabled", "Low-Mid Voicing"},
        {"outputPresenceDipEnabled", "Presence Dip (10k)"},
        {"routedChannelsStayInMain", "Routed Groups Stay in Main"},
        {"mixerStripOrder", "Mixer Order"},
        {"metronomeMode", "Mode"},
        {"metronomeRate", "Rate"},
        {"metronomeGain", "Gain"},
        {"countInBars", "Count-In Bars"},
        {"metronomeSound", "Sound"},
        {"midiTriggerMode", "Pad Mapping"},
        {"midiOutputPadMapping", "MIDI Out Pad Mapping"},
        {"midiClockSyncSource", "Clock Sync Source"},
        {"midiClockSendEnabled", "Send MIDI Clock"},
        {"reverseCrossfader", "Reverse Crossfader"},
        {"autoPreviewOnSelect", "Auto-Preview on Select"},
        {"previewGain", "Preview Volume"},
    };
    return table;
}

// Shared by both pad mapping settings so that their wording stays the same.
const juce::String bankRelative = "Bank-Relative (8 pads + bank)";
const juce::String absolute32 = "Absolute (32 pads)";
} // namespace

juce::String labelFor(const juce::Identifier& key)
{
    const auto& table = labelTable();
    // "swingResolution" gives "Swing Resolution"; a key the table lacks comes back unchanged, so a
    // new setting is readable before it has a label.
    if (const auto found = table.find(key.toString()); found != table.end())
        return found->second;
    return key.toString();
}

bool isKeyWithoutRow(const juce::Identifier& key)
{
    // A key not named here gives false, so a new setting that should stay off the pages has to be
    // added.
    return key == ids::ppqResolution || key == ids::midiOutputDevice || key == ids::midiBacklightMappedButtons ||
           key == ids::apcLedColor;
}

// The value is what identifies a choice, not its position: for the engine bit depth, 12 is the
// third entry. The engine sample rate has no list here because its presets come from
// ratePresets().
std::vector<IntChoice> intChoicesFor(const juce::Identifier& key)
{
    if (key == ids::sp1200Mode)
        return {{0, "Off"}, {1, "Original"}, {2, "Reissue"}};
    if (key == ids::engineBitDepth)
        return {{6, "6-bit"}, {8, "8-bit"}, {12, "12-bit (SP-1200)"}, {16, "16-bit"}, {24, "24-bit"}};
    if (key == ids::sequencerGridPpq)
        return {{24, "24 PPQ"}, {48, "48 PPQ"}, {96, "96 PPQ"}};
    if (key == ids::swingResolution)
        return {{0, "1/8"}, {1, "1/16"}};
    if (key == ids::loopRepeats)
    {
        std::vector<IntChoice> repeats;
        // The mark on 7 is only part of the label; it does not set the setting's default.
        for (int n = 1; n <= 16; ++n)
            repeats.push_back({n, juce::String(n) + (n == 7 ? " (default)" : "")});
        return repeats;
    }
    if (key == ids::metronomeMode)
        return {{0, "Off"}, {1, "Record Only"}, {2, "Record + Playback"}};
    if (key == ids::metronomeRate)
        return {{0, "Half"}, {1, "Quarter"}, {2, "Eighth"}, {3, "Sixteenth"}};
    if (key == ids::exportSampleRate)
        return {{44100, "44.1 kHz"}, {48000, "48 kHz"}};
    if (key == ids::exportBitDepth)
        return {{16, "16-bit"}, {24, "24-bit"}};
    if (key == ids::stemsExportMode)
        return {{0, "Per Group"}, {1, "Per Pad"}};
    if (key == ids::mixerStripOrder)
        return {{0, "EQ > Comp"}, {1, "Comp > EQ"}};
    return {};
}

std::vector<TextChoice> textChoicesFor(const juce::Identifier& key)
{
    if (key == ids::midiTriggerMode)
        return {{"bankRelative", bankRelative}, {"absolute", absolute32}};
    // The same two values as for the trigger mode but in the opposite order, so a position in one
    // list does not carry over to the other.
    if (key == ids::midiOutputPadMapping)
        return {{"absolute", absolute32}, {"bankRelative", bankRelative}};
    if (key == ids::midiClockSyncSource)
        return {{"internal", "Internal"}, {"external", "External (follow MIDI clock)"}};
    if (key == ids::metronomeSound)
        return {{"classic", "Classic"}, {"sine", "Sine"}, {"square", "Square"}, {"noise", "Noise"},
                {"custom", "Custom..."}};
    return {};
}

const std::vector<IntChoice>& ratePresets()
{
    // The position decides the combo id, so inserting or reordering a rate changes the ids of
    // those after it.
    static const std::vector<IntChoice> presets = {
        {13020, "13020 Hz"}, {19530, "19530 Hz"}, {26040, "26040 Hz (SP-1200)"},
        {27050, "27050 Hz (SP-12)"}, {32000, "32000 Hz"}, {44100, "44100 Hz"},
    };
    return presets;
}

int presetIdForRate(int rate)
{
    const auto& presets = ratePresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].value == rate)
            return static_cast<int>(i) + 1;
    return 0;
}

std::optional<int> leadingRate(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    // The terminating null is no digit either, so empty or blank text ends here, as does a sign:
    // "-5" gives nothing.
    if (!juce::CharacterFunctions::isDigit(*p))
        return std::nullopt;
    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();
    for (; juce::CharacterFunctions::isDigit(*p); ++p)
    {
        value = value * 10 + (*p - '0');
        // Checked after each digit, so the value never exceeds the int limit before the next
        // multiplication and long long cannot overflow however many digits follow. "2147483647"
        // passes, "2147483648" is refused at its last digit.
        if (value > limit)
            return std::nullopt;
    }
    // Only digits were read, so this catches just zero, as in "0" or "000". Text after the number
    // is ignored: "26040 Hz (SP-1200)" gives 26040 and "44.1 kHz" gives 44.
    if (value <= 0)
        return std::nullopt;
    return static_cast<int>(value);
}

bool isConverterDetail(const juce::Identifier& key)
{
    // Holds the output stage's own key, every key of outputStageCascade() and five from
    // inputStageCascade(), from sampleHoldEnabled to settlingEnabled. The input stage's key,
    // noiseFloorEnabled and clockBleedEnabled are not among them. A toggle added to the output
    // cascade is not picked up here by itself.
    static const juce::Identifier keys[] = {
        ids::outputStageEnabled,         ids::outputSaturationEnabled,     ids::outputSlewEnabled,
        ids::outputDacInlEnabled,        ids::outputVcaZipperEnabled,      ids::outputMixPhaseInvertEnabled,
        ids::outputLowMidVoicingEnabled, ids::outputPresenceDipEnabled,    ids::sampleHoldEnabled,
        ids::dacInlEnabled,              ids::carryGlitchEnabled,          ids::comparatorDitherEnabled,
        ids::settlingEnabled,
    };
    for (const auto& k : keys)
        if (k == key)
            return true;
    return false;
}

const std::vector<CascadeStep>& inputStageCascade()
{
    // Switching the input stage on writes true for each key but inputPhaseInversionEnabled, which
    // gets false; switching it off writes false throughout. The list also reaches converter
    // toggles such as dacInlEnabled, so the stage overwrites what was set for them individually.
    static const std::vector<CascadeStep> steps = {
        {ids::inputSaturationEnabled},   {ids::inputSlewEnabled},      {ids::inputPreampNoiseEnabled},
        {ids::inputHfDroopEnabled},      {ids::inputPhaseInversionEnabled, false},
        {ids::inputAntiAliasEnabled},    {ids::sampleHoldEnabled},     {ids::dacInlEnabled},
        {ids::carryGlitchEnabled},       {ids::comparatorDitherEnabled}, {ids::settlingEnabled},
        {ids::noiseFloorEnabled},        {ids::clockBleedEnabled},
    };
    return steps;
}

const std::vector<CascadeStep>& outputStageCascade()
{
    // The stage's own key is left out, because the caller writes it first. Only
    // outputMixPhaseInvertEnabled does not follow the stage; a step given without the flag follows
    // it by default.
    static const std::vector<CascadeStep> steps = {
        {ids::outputSaturationEnabled}, {ids::outputSlewEnabled},
        {ids::outputDacInlEnabled},     {ids::outputVcaZipperEnabled},
        {ids::outputMixPhaseInvertEnabled, false},
        {ids::outputLowMidVoicingEnabled}, {ids::outputPresenceDipEnabled},
    };
    return steps;
}
} // namespace ovra::ui::settingrows
