// The stored mixes' share of the main view: the rename dialog and the pool's positions.
#include "ui/mainview/MachineView.h"

#include "model/MixPool.h"

namespace ovra::ui::mainview
{
void MachineView::requestRenameMixerCompareTarget()
{
    // The dialog may be missing; the request still goes on, with a null pointer. When it exists,
    // its size and button text are set before it is handed over.
    if (mParts.renamePadDialog != nullptr)
        prepareRenameDialog("Rename");
    mMixCompare.requestRenameMixerCompareTarget(mParts.renamePadDialog.get());
}

bool MachineView::findStoredMixAt(const juce::ValueTree& mixes, int n, int& id, juce::String& name)
{
    return ovra::MixPool::findStoredMixAt(mixes, n, id, name);
}

int MachineView::storedMixIndexOf(const juce::ValueTree& mixes, int id)
{
    return ovra::MixPool::storedMixIndexOf(mixes, id);
}

void MachineView::prepareRenameDialog(const juce::String& buttonText)
{
    // Callers must make sure that the dialog exists. The bounds are set at each opening because
    // the view may have been resized since the last one.
    mParts.renamePadDialog->setBounds(getLocalBounds());
    mParts.renamePadDialog->renameButton().setButtonText(buttonText);
}

juce::String MachineView::storedMixName(const juce::ValueTree& mix, int position)
{
    return ovra::MixPool::storedMixName(mix, position);
}
} // namespace ovra::ui::mainview
