/*
 * Gives Escape in a picker two stages: one press leaves help mode, and the next, with help off,
 * dismisses the picker.
 */
#include "ui/help/PickerEscape.h"

#include "ui/help/HelpModeSearch.h"

namespace ovra::ui::help
{
bool leavePickerHelpMode(juce::Component& picker)
{
    return help::leaveHelpMode(&picker);
}

bool handlePickerEscape(juce::Component& picker, const juce::KeyPress& key, const std::function<void()>& onDismiss)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    const auto mods = key.getModifiers();
    // Raw flags also hold mouse buttons, so Escape with a button down skips this step.
    if (mods.getRawFlags() == 0 && leavePickerHelpMode(picker))
        return true;
    if (!mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown() && onDismiss)
        onDismiss();
    return true;
}
} // namespace ovra::ui::help
