/*
 * Hands a command to the edit history, or without one performs it once and deletes it, so callers
 * pass a fresh heap object.
 */
#include "ui/frontpanel/PanelModels.h"

#include "model/EditHistory.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovra::ui
{
void performPanelEdit(const PanelModels& models, juce::UndoableAction* command, const juce::String& name)
{
    if (models.editHistory != nullptr)
        models.editHistory->perform(command, -1, name);
    else
    {
        std::unique_ptr<juce::UndoableAction> once(command);
        once->perform();
    }
}
} // namespace ovra::ui
