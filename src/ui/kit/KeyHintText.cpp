/*
 * Turns a key index into its hint by testing index ranges in order. Digits, named keys and the
 * keypad have fixed texts; what remains is asked of the keyboard layout first and of a US
 * character table last.
 */
#include "ui/kit/KeyHintText.h"

#include "ui/kit/NativeKeyboardHelper.h"

namespace ovra::ui
{
namespace
{
juce::String fixedKeyHintText(PhysicalKey key)
{
    switch (key)
    {
        case 42:
            return "SPACE";
        case 43:
            return "RETURN";
        case 44:
            return "ESC";
        case 45:
            return "TAB";
        case 46:
            return "DELETE";
        case 47:
            return "CAPS";
        case 48:
            return juce::String::charToString(static_cast<juce::juce_wchar>(0x2190));
        case 49:
            return juce::String::charToString(static_cast<juce::juce_wchar>(0x2192));
        case 50:
            return juce::String::charToString(static_cast<juce::juce_wchar>(0x2191));
        case 51:
            return juce::String::charToString(static_cast<juce::juce_wchar>(0x2193));
        case 62:
            return "ENTER";
        case 63:
            return "L ALT";
        case 64:
            return "R ALT";
        case 65:
            return "L SHIFT";
        case 66:
            return "R SHIFT";
        default:
            return {};
    }
}
} // namespace

juce::String keyHintText(PhysicalKey key)
{
    // Indexed directly by key, so the order must follow the key indices: 0 is Z, 10 is Q, 20 is A,
    // 40 is the minus sign. The digits at 30 to 39 keep the later entries in place, although those
    // keys have returned before the lookup.
    static constexpr const char* rowCharacters = "ZXCVBNM,./QWERTYUIOPASDFGHJKL;1234567890-=";
    if (key >= 30 && key <= 38)
        return juce::String(key - 29);
    if (key == 39)
        return "0";
    if ((key >= 42 && key <= 51) || (key >= 62 && key <= 66))
        return fixedKeyHintText(key);
    if (key >= 52 && key <= 61)
        return "NUM " + juce::String(key - 52);
    // Returns before the layout lookup, so this index stays empty whatever the layout says.
    if (key == 67)
        return {};
    const auto layout = keyCapLabelForKeyIndex(key).trim().toUpperCase();
    if (layout.isNotEmpty())
        return layout;
    if (key >= 0 && key <= 41)
        return juce::String::charToString(static_cast<juce::juce_wchar>(rowCharacters[key]));
    return {};
}
} // namespace ovra::ui
