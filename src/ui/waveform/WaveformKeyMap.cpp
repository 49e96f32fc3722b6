/*
 * Maps key presses to commands through two tables and filters out key repeats with held flags.
 * waveformKeyCommand keeps no state: it searches the unmodified keys first and, with Cmd down, the
 * letters. WaveformDigitKeys raises a flag at a press and answers only to the change from up to
 * down, so keysReleased or clear has to lower the flag before the same key can act again.
 */
#include "ui/waveform/WaveformKeyMap.h"

namespace ovra::ui::waveform
{
namespace
{
struct KeyBinding
{
    int code;
    WaveformKeyCommand command;
};

// Without modifiers.
const std::array<KeyBinding, 6> plainKeys{{
    {juce::KeyPress::escapeKey, WaveformKeyCommand::close},
    {juce::KeyPress::spaceKey, WaveformKeyCommand::playStop},
    {juce::KeyPress::backspaceKey, WaveformKeyCommand::deleteSelected},
    {juce::KeyPress::deleteKey, WaveformKeyCommand::deleteSelected},
    {juce::KeyPress::leftKey, WaveformKeyCommand::scrollBack},
    {juce::KeyPress::rightKey, WaveformKeyCommand::scrollForward},
}};

// With Cmd, whatever else is held (Shift turns Z into redo), by the letter in capitals.
constexpr std::array<KeyBinding, 7> commandKeys{{
    {'Y', WaveformKeyCommand::redo},
    {'Z', WaveformKeyCommand::undo},
    {'C', WaveformKeyCommand::copy},
    {'L', WaveformKeyCommand::setLoop},
    {'M', WaveformKeyCommand::move},
    {'V', WaveformKeyCommand::paste},
    {'X', WaveformKeyCommand::cut},
}};
} // namespace

bool isPlainKey(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
}

WaveformKeyCommand waveformKeyCommand(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (isPlainKey(key))
        for (const auto& binding : plainKeys)
            if (binding.code == code)
                return binding.command;
    // An unmodified key that the first table lacks ends here too. Outside macOS JUCE's command
    // modifier is Ctrl, so the letters below answer to Ctrl there.
    if (!key.getModifiers().isCommandDown())
        return WaveformKeyCommand::none;
    // The table holds capitals, so a code that arrives as 'z' must be raised to 'Z' to match.
    const int letter = static_cast<int>(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code)));
    for (const auto& binding : commandKeys)
        if (binding.code == letter)
            return binding.command == WaveformKeyCommand::undo && key.getModifiers().isShiftDown()
                       ? WaveformKeyCommand::redo
                       : binding.command;
    return WaveformKeyCommand::none;
}

bool WaveformDigitKeys::spacePressed()
{
    const bool wasUp = !mSpaceHeld;
    mSpaceHeld = true;
    return wasUp;
}

WaveformDigitKeys::Press WaveformDigitKeys::digitPressed(const std::array<bool, 8>& down, juce::juce_wchar typed)
{
    bool anyDown = false;
    for (const bool key : down)
        anyDown |= key;
    if (anyDown)
    {
        Press press{true, std::nullopt};
        // Searching from the top makes a chord choose one chop: with 3 already held and 2 and 5
        // newly down, k stops at 5 and the chop is 4.
        for (int k = 8; k >= 1; --k)
            if (down[static_cast<size_t>(k - 1)] && !mDigitHeld[static_cast<size_t>(k - 1)])
            {
                press.chop = k - 1;
                break;
            }
        // The whole row is copied, not just the chosen key, so the lower keys of a chord do not
        // act at the next repeat.
        mDigitHeld = down;
        return press;
    }
    // With no row key reported down, the typed character decides: '3' marks index 2 and chooses
    // chop 2. The range test must come first, as it keeps the index within 0..7.
    if (typed >= '1' && typed <= '8' && !mDigitHeld[static_cast<size_t>(typed - '1')])
    {
        mDigitHeld[static_cast<size_t>(typed - '1')] = true;
        return {true, static_cast<int>(typed - '1')};
    }
    return {};
}

void WaveformDigitKeys::keysReleased(bool spaceDown, const std::array<bool, 8>& digitsDown)
{
    if (!spaceDown)
        mSpaceHeld = false;
    // Flags are only lowered here. A key that is down but not yet marked stays unmarked, so its
    // own press can still act.
    for (size_t k = 0; k < digitsDown.size(); ++k)
        if (!digitsDown[k])
            mDigitHeld[k] = false;
}

void WaveformDigitKeys::clear()
{
    mSpaceHeld = false;
    mDigitHeld.fill(false);
}
} // namespace ovra::ui::waveform
