#include "ui/song/SongViewKeyboardKeeper.h"

namespace ovra::ui::songkit
{
void KeyboardKeeper::start()
{
    if (mListening)
        return;
    mListening = true;
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

void KeyboardKeeper::stop()
{
    if (!mListening)
        return;
    mListening = false;
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void KeyboardKeeper::globalFocusChanged(juce::Component* focused)
{
    // Told after the change, from the message loop: taking the keyboard here is safe.
    if (focused != nullptr && focused->isParentOf(&mView) && mView.isShowing())
        mView.grabKeyboardFocus();
}
} // namespace ovra::ui::songkit
