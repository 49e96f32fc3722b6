/*
 * Turns an edit that a pad already carries into one undo step, by pairing the caller's earlier
 * content with the content read now and handing both to the history.
 */
#include "padedit/PadSampleServices.h"

#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadEditCommand.h"

#include <memory>

namespace ovra
{
void pushPadSampleEdit(PadSampleServices& services, int pad, const PadContentState& before,
                       const juce::String& undoName)
{
    if (services.history == nullptr || services.padManager == nullptr || !isValidPadNumber(pad))
        return;
    auto after = PadContentState::capture(services.padManager->padParameters(pad));
    auto command = std::make_unique<PadEditCommand>(services.padManager, services.committer, pad, before,
                                                    std::move(after));
    // Samples are held first, because release gives the command away on the next line.
    command->holdSamples(services.derived);
    services.history->perform(command.release(), pad, undoName);
}
} // namespace ovra
