/*
 * Implements the parameters a host sees and the conversion between their normalised values and
 * display texts. Host writes land in an atomic value followed by a flag, which HostSlots takes
 * later and turns into a target change. The text functions stand apart from the parameter and
 * depend only on the slot kind. Names can change while a host reads them, so reading and swapping
 * both happen under the spin lock.
 */
#include "controls/HostSlotParameter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ovra
{
namespace
{
constexpr int hostSlotCount = 66;
constexpr float topGainAboveUnity = 2.9810717f; // unity at 64, +12 dB at 127
constexpr std::array<int, 6> swingPercents{50, 54, 58, 63, 67, 71};

float clampedUnit(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

// A number with exactly one decimal place, rounded half away from zero; a negative value
// that rounds to zero keeps its sign.
juce::String oneDecimal(double number)
{
    const bool negative = std::signbit(number);
    const auto tenths = std::llround(std::abs(number) * 10.0);
    // Example: -6.02 gives 60 tenths and the text "-6.0". The sign is added apart, as the integer
    // parts carry none.
    return juce::String(negative ? "-" : "") + juce::String(tenths / 10) + "." + juce::String(tenths % 10);
}

// The decimal number at the start of the text (sign, digits, fraction); 0 when there is
// none or it is not finite.
double leadingNumber(const juce::String& text)
{
    const std::string s = text.toStdString();
    size_t end = 0;
    // Only the longest plain decimal prefix counts: "-.5 dB" gives -0.5, "1e5" gives 1, and a lone
    // "." has no digits and gives 0.
    if (end < s.size() && (s[end] == '-' || s[end] == '+'))
        ++end;
    const size_t digitsStart = end;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])))
        ++end;
    size_t digits = end - digitsStart;
    if (end < s.size() && s[end] == '.')
    {
        const size_t fractionStart = ++end;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])))
            ++end;
        digits += end - fractionStart;
    }
    if (digits == 0)
        return 0.0;
    const double number = std::strtod(s.substr(0, end).c_str(), nullptr);
    return std::isfinite(number) ? number : 0.0;
}
} // namespace

const juce::String& hostSlotParameterId(int slot)
{
    // Built on the first call and then only read, which is what makes the returned reference
    // lasting. An index outside 0..65 gets the nearest end of the list.
    static const std::array<juce::String, hostSlotCount> identifiers = []
    {
        std::array<juce::String, hostSlotCount> ids;
        ids[0] = "ovra_main_volume";
        ids[1] = "ovra_swing";
        for (int n = 2; n < hostSlotCount; ++n)
            ids[static_cast<size_t>(n)] = "ovra_macro_" + juce::String(n - 1);
        return ids;
    }();
    return identifiers[static_cast<size_t>(std::clamp(slot, 0, hostSlotCount - 1))];
}

juce::String hostSlotName(int slot)
{
    if (slot == 0)
        return "Master Volume";
    if (slot == 1)
        return "Swing";
    return "Macro " + juce::String(slot - 1);
}

juce::String hostSlotValueText(HostSlotKind kind, float x)
{
    // Not-a-number is caught first because std::clamp would let it through to the rounding below.
    x = std::isnan(x) ? 0.0f : clampedUnit(x);
    switch (kind)
    {
        case HostSlotKind::macro:
            return oneDecimal(static_cast<double>(x) * 100.0) + "%";
        case HostSlotKind::swing:
        {
            // Six steps lie 0.2 apart: 0.4 gives index 2 and "58%", and 0.45 also rounds to 2.
            const auto index = std::clamp(static_cast<int>(std::lround(x * 5.0f)), 0, 5);
            return juce::String(swingPercents[static_cast<size_t>(index)]) + "%";
        }
        case HostSlotKind::masterVolume:
        {
            const float v = std::clamp(x * 127.0f, 0.0f, 127.0f);
            // Two straight pieces meet at unity: 32 of 127 gives gain 0.5 and "-6.0 dB", 64 gives
            // "0.0 dB", and 127 gives about 3.98 and "12.0 dB".
            const float gain = v <= 64.0f ? v / 64.0f : 1.0f + (v - 64.0f) / 63.0f * topGainAboveUnity;
            // Zero gain has no finite logarithm, so it gets its own text.
            if (gain <= 0.0f)
                return "-inf dB";
            return oneDecimal(20.0 * std::log10(static_cast<double>(gain))) + " dB";
        }
    }
    return {};
}

float hostSlotValueForText(HostSlotKind kind, const juce::String& text)
{
    const auto trimmed = text.trim();
    switch (kind)
    {
        case HostSlotKind::macro:
            return std::clamp(static_cast<float>(leadingNumber(trimmed) / 100.0), 0.0f, 1.0f);
        case HostSlotKind::swing:
        {
            // Example: "60" lies 2 from 58 and 3 from 63, so index 2 wins and the value is 0.4.
            // Text without a number counts as 0 and lands on 50.
            const double number = leadingNumber(trimmed);
            size_t nearest = 0;
            for (size_t i = 1; i < swingPercents.size(); ++i)
                if (std::abs(number - swingPercents[i]) < std::abs(number - swingPercents[nearest]))
                    nearest = i; // on equal distance the lower percentage stays
            return static_cast<float>(nearest) * 0.2f;
        }
        case HostSlotKind::masterVolume:
        {
            // Checked before the number is parsed, since "-inf" has no digits and would otherwise
            // read as 0 dB, which is unity.
            if (trimmed.startsWithIgnoreCase("-inf"))
                return 0.0f;
            // The inverse of the curve in hostSlotValueText. Gain is capped at the top of the
            // curve, so "20" gives 1.0; "-6" gives a gain of about 0.501, position 32.1 and a
            // value of about 0.253.
            const double gain = std::min(std::pow(10.0, leadingNumber(trimmed) / 20.0),
                                         1.0 + static_cast<double>(topGainAboveUnity));
            const double v = gain <= 1.0 ? gain * 64.0 : (gain - 1.0) / topGainAboveUnity * 63.0 + 64.0;
            return static_cast<float>(v / 127.0);
        }
    }
    return 0.0f;
}

HostSlotParameter::HostSlotParameter(const juce::String& identifier, const juce::String& defaultName,
                                     HostSlotKind kind, float defaultValue)
    : juce::AudioProcessorParameterWithID(juce::ParameterID(identifier, 1), defaultName)
    , value(clampedUnit(defaultValue))
    , mKind(kind)
    , mDefaultValue(clampedUnit(defaultValue))
    , mName(defaultName)
    , mShortName(defaultName)
{
}

void HostSlotParameter::setValue(float newValue)
{
    if (std::isnan(newValue))
        return;
    // The value is stored before the flag is raised, because the table takes the flag first and
    // reads the value afterwards. During a state restore the value is still stored, but no flag is
    // raised.
    value.store(clampedUnit(newValue), std::memory_order_relaxed);
    if (acceptingHostValues.load(std::memory_order_relaxed))
        changedByHost.store(true);
}

juce::String HostSlotParameter::getName(int maximumStringLength) const
{
    juce::String name, shortName;
    {
        // Only the copying happens under the lock, so a concurrent setNames sees a short wait and
        // both names belong to the same pair.
        const juce::SpinLock::ScopedLockType lock(mNameLock);
        name = mName;
        shortName = mShortName;
    }
    // A limit of zero or less means no limit. With a limit of 8, "M12: Cutoff" comes out as "M12".
    if (maximumStringLength <= 0 || name.length() <= maximumStringLength)
        return name;
    return shortName.substring(0, maximumStringLength);
}

int HostSlotParameter::getNumSteps() const
{
    return mKind == HostSlotKind::swing ? 6 : juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String HostSlotParameter::getText(float normalisedValue, int maximumStringLength) const
{
    const auto text = hostSlotValueText(mKind, normalisedValue);
    return maximumStringLength > 0 ? text.substring(0, maximumStringLength) : text;
}

float HostSlotParameter::getValueForText(const juce::String& text) const
{
    return hostSlotValueForText(mKind, text);
}

bool HostSlotParameter::setNames(const juce::String& name, const juce::String& shortName)
{
    const juce::SpinLock::ScopedLockType lock(mNameLock);
    if (mName == name && mShortName == shortName)
        return false;
    mName = name;
    mShortName = shortName;
    return true;
}
} // namespace ovra
