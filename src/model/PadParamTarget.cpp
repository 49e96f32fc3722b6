/*
 * Turns a stored target into live pad parameters, going through the bank's multi mode or the pad
 * number.
 */
#include "model/PadParamTarget.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"

namespace ovra
{
PadParameters* PadParamTarget::resolve(IPadManager* padManager) const
{
    if (padManager == nullptr)
        return nullptr;

    if (isMultiEntry)
    {
        auto* multi = padManager->bankMultiMode(bank);
        if (multi == nullptr || multi->getActiveMode() == 0)
            return nullptr;
        // One missing instance makes every entry of the bank unresolved, so a half-built set is
        // never written to.
        for (int k = 0; k < BankMultiMode::numInstances; ++k)
            if (multi->instance(k) == nullptr)
                return nullptr;
        return multi->instance(entry); // null for an entry outside 0..7
    }

    if (!isValidPadNumber(pad))
        return nullptr;
    return &padManager->padParameters(pad);
}
} // namespace ovra
