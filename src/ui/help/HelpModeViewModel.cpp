#include "ui/help/HelpModeViewModel.h"

namespace ovra::help
{
void HelpModeViewModel::setHelpMode(bool on)
{
    if (!on)
        mCurrentText.clear();
    if (mHelpModeOn == on)
        return;
    mHelpModeOn = on;
    sendSynchronousChangeMessage();
}

void HelpModeViewModel::setCurrentText(const juce::String& text)
{
    if (mCurrentText == text)
        return;
    mCurrentText = text;
    sendSynchronousChangeMessage();
}
} // namespace ovra::help
