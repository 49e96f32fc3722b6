/*
 * Builds one constant table with a row per pad property and answers lookups in it. A row is put
 * together from the inside out: field() fills the basics, and clamp(), mix(), snap() and mode()
 * each take the row by value, set a few more members and pass it on. The first call of padFields()
 * makes the table and later calls share it, so the pointers findPadField returns stay good while
 * the program runs. The two clamp methods apply a row's limits to a value.
 */
#include "model/PadFields.h"

#include "model/Identifiers.h"
#include "model/PadPlayModes.h"

#include <cmath>

namespace ovra
{
namespace
{
using K = PadFieldKind;
using D = PadFieldDefault;
using F = PadMirrorField;

// Values the tree stores as doubles but that are defined as single-precision numbers,
// widened (3.2f is stored as 3.200000047683716).
constexpr double widened(float value)
{
    return static_cast<double>(value);
}

// Keeps the address of the property, not a copy, so the identifier passed in must outlive the
// table and can't be a temporary.
PadField field(const juce::Identifier& property, K kind, D rule, juce::var defaultValue, F mirror,
               juce::var absent)
{
    PadField f;
    f.property = &property;
    f.kind = kind;
    f.defaultRule = rule;
    f.defaultValue = std::move(defaultValue);
    f.mirror = mirror;
    f.absent = std::move(absent);
    return f;
}

// Sets limits without a replacement for non-finite input, so in clampNumber an infinity ends at
// the nearer limit: for finePitchCents +infinity gives 100.
PadField clamp(PadField f, double low, double high, bool mirrorToo)
{
    f.clamped = true;
    f.low = low;
    f.high = high;
    f.mirrorClamps = mirrorToo;
    return f;
}

// A number in fourth place picks this overload: (20, 20000, 500, false) replaces non-finite input
// with 500, while (-100, 100, true) goes to the one above.
PadField clamp(PadField f, double low, double high, double nonFinite, bool mirrorToo)
{
    f = clamp(std::move(f), low, high, mirrorToo);
    f.hasNonFinite = true;
    f.nonFinite = nonFinite;
    return f;
}

// The rows for strip values pass 1 to 6 here; the default of -1 marks a mix field that is no strip
// value.
PadField mix(PadField f, int stripField = -1)
{
    f.inMix = true;
    f.stripField = stripField;
    return f;
}

// Independent of mix(): volume is wrapped in both, pitch only in this one, filterCutoff only in
// mix().
PadField snap(PadField f)
{
    f.inSnapshot = true;
    return f;
}

PadField mode(PadField f, int32_t (*fromText)(const juce::String&) noexcept)
{
    f.modeFromText = fromText;
    return f;
}

// The default and the absent value are separate columns and often differ: a new pad gets an
// endPoint of 1.0, but a tree without that property mirrors as 0.0. Rows with F::count have no
// mirror slot, so their absent value stays void. Moving a row changes the order in which defaults
// are written.
std::vector<PadField> makeTable()
{
    // Rounded to single precision first, so this is exactly the number clampNumber returns for a
    // fader above the limit, such as 4.0.
    constexpr double maxStripFaderGain = widened(3.981071710586548f); // +12 dB, 10^0.6
    // A void value, for rows with no fixed default to write or nothing for a mirror to load.
    const juce::var none;
    return {
        field(ids::sampleId, K::text, D::keep, juce::String(), F::count, none),
        field(ids::loading, K::boolean, D::keep, false, F::loading, false),
        snap(mix(field(ids::volume, K::number, D::plain, 1.0, F::volume, 0.0))),
        snap(mix(field(ids::pan, K::number, D::plain, 0.0, F::pan, 0.0))),
        snap(field(ids::pitch, K::number, D::plain, 0.0, F::pitch, 0.0)),
        field(ids::turntableCleanPitch, K::number, D::plain, 0.0, F::turntableCleanPitch, 0.0),
        clamp(field(ids::finePitchCents, K::number, D::plain, 0.0, F::finePitchCents, 0.0), -100.0, 100.0,
              true),
        mix(clamp(field(ids::filterCutoff, K::number, D::plain, 500.0, F::filterCutoff, 0.0), 20.0, 20000.0,
                  500.0, false)),
        mix(field(ids::filterResonance, K::number, D::plain, widened(3.2f), F::filterResonance, 0.0)),
        mix(field(ids::filterEnvAmount, K::number, D::plain, 100.0, F::filterEnvAmount, 0.0)),
        mix(field(ids::ssm2044Bypass, K::boolean, D::plain, true, F::ssm2044Bypass, false)),
        mix(field(ids::chebyshevPreset, K::integer, D::plain, 1, F::chebyshevPreset, 0)),
        mix(field(ids::chebyshevBypass, K::boolean, D::plain, true, F::chebyshevBypass, false)),
        clamp(field(ids::chebyshevBrightness, K::number, D::derived, none, F::chebyshevBrightness, 0.0), 0.5,
              widened(1.6f), 1.0, true),
        field(ids::multiFilterBypass, K::boolean, D::removedByReset, none, F::multiFilterBypass, true),
        clamp(field(ids::multiFilterMode, K::integer, D::removedByReset, none, F::multiFilterMode, 0), 0.0,
              2.0, true),
        clamp(field(ids::multiFilterCutoff, K::number, D::removedByReset, none, F::multiFilterCutoff, 1000.0),
              20.0, 20000.0, 1000.0, true),
        clamp(field(ids::multiFilterResonance, K::number, D::removedByReset, none, F::multiFilterResonance,
                    widened(0.707f)),
              0.5, 12.0, widened(0.707f), true),
        snap(mix(field(ids::attackTime, K::integer, D::plain, 0, F::attackTime, 0))),
        snap(mix(field(ids::decayTime, K::integer, D::plain, 31, F::decayTime, 0))),
        snap(mix(field(ids::sustainLevel, K::integer, D::plain, 0, F::sustainLevel, 0))),
        snap(mix(field(ids::releaseTime, K::integer, D::plain, 0, F::releaseTime, 0))),
        snap(field(ids::startPoint, K::number, D::plain, 0.0, F::startPoint, 0.0)),
        snap(field(ids::endPoint, K::number, D::plain, 1.0, F::endPoint, 0.0)),
        snap(field(ids::loopPoint, K::number, D::plain, 0.0, F::loopPoint, 0.0)),
        snap(field(ids::coarseStartFader, K::integer, D::plain, 0, F::coarseStartFader, 0)),
        snap(field(ids::fineStartFader, K::integer, D::plain, 0, F::fineStartFader, 0)),
        snap(field(ids::coarseEndFader, K::integer, D::plain, 127, F::coarseEndFader, 0)),
        snap(field(ids::fineEndFader, K::integer, D::plain, 127, F::fineEndFader, 0)),
        snap(field(ids::loopFader, K::integer, D::plain, 0, F::loopFader, 0)),
        snap(field(ids::fineLoopFader, K::integer, D::plain, 0, F::fineLoopFader, 0)),
        field(ids::channelAssignment, K::integer, D::derived, none, F::channelAssignment, 0),
        field(ids::mixGroup, K::integer, D::derived, none, F::mixGroup, 0),
        mix(clamp(field(ids::stripEqHi, K::number, D::stripOnly, 0.0, F::stripEqHi, 0.0), -12.0, 12.0, 0.0,
                  false),
            1),
        mix(clamp(field(ids::stripEqHiMid, K::number, D::stripOnly, 0.0, F::stripEqHiMid, 0.0), -12.0, 12.0,
                  0.0, false),
            2),
        mix(clamp(field(ids::stripEqLoMid, K::number, D::stripOnly, 0.0, F::stripEqLoMid, 0.0), -12.0, 12.0,
                  0.0, false),
            3),
        mix(clamp(field(ids::stripEqLow, K::number, D::stripOnly, 0.0, F::stripEqLow, 0.0), -12.0, 12.0, 0.0,
                  false),
            4),
        mix(clamp(field(ids::stripComp, K::number, D::stripOnly, 0.0, F::stripComp, 0.0), 0.0, 1.0, 0.0,
                  false),
            5),
        mix(clamp(field(ids::stripFader, K::number, D::stripOnly, 1.0, F::stripFader, 1.0), 0.0,
                  maxStripFaderGain, 1.0, false),
            6),
        mode(field(ids::audioMode, K::mode, D::plain, "stereo", F::audioMode, none), &audioModeFromText),
        mode(field(ids::triggerMode, K::mode, D::plain, "oneShot", F::triggerMode, none),
             &triggerModeFromText),
        mode(field(ids::pitchMode, K::mode, D::plain, "sp1200", F::pitchMode, none), &pitchModeFromText),
        clamp(field(ids::padMidiNote, K::integer, D::none, none, F::padMidiNote, -1), -1.0, 127.0, true),
        field(ids::padMidiChannel, K::integer, D::none, none, F::padMidiChannel, 1),
        field(ids::padMidiVelocityFixed, K::integer, D::none, none, F::padMidiVelocityFixed, -1),
        field(ids::padMidiVelocityIn, K::boolean, D::none, none, F::padMidiVelocityIn, false),
        clamp(field(ids::inputGainDb, K::integer, D::none, none, F::count, none), 0.0, 40.0, false),
    };
}
} // namespace

// A row without limits returns the value in full double precision; a clamped one comes back
// rounded to single precision even when it lies within the limits.
double PadField::clampNumber(double value) const noexcept
{
    if (!clamped)
        return value;
    // This comes before the limits, so an infinite filterCutoff becomes 500 and not the upper
    // limit of 20000.
    if (hasNonFinite && !std::isfinite(value))
        value = nonFinite;
    // Single-precision, as the pad's values are used (a NaN without a replacement stays NaN).
    return static_cast<double>(
        juce::jlimit(static_cast<float>(low), static_cast<float>(high), static_cast<float>(value)));
}

// The limits lose any fraction here, so integer rows need whole ones. For padMidiNote, -1 to 127,
// a value of 200 gives 127 and -5 gives -1.
int PadField::clampInteger(int value) const noexcept
{
    return clamped ? juce::jlimit(static_cast<int>(low), static_cast<int>(high), value) : value;
}

const std::vector<PadField>& padFields()
{
    // A function-local static is initialised once even when two threads arrive together; that
    // first call allocates the whole table.
    static const std::vector<PadField> table = makeTable();
    return table;
}

const PadField* findPadField(const juce::Identifier& property)
{
    // A linear scan is cheap enough here, since juce::Identifier compares pooled string pointers
    // and not characters.
    for (const auto& f : padFields())
        if (*f.property == property)
            return &f;
    return nullptr;
}

const PadField* findPadField(PadMirrorField mirror)
{
    // Several rows carry count as their mirror, so without this test the scan would return the
    // first of them, sampleId.
    if (mirror == PadMirrorField::count)
        return nullptr;
    for (const auto& f : padFields())
        if (f.mirror == mirror)
            return &f;
    return nullptr;
}
} // namespace ovra
