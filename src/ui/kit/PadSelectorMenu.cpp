/*
 * Resolves a pad to the one that supplies its sample and name, and builds labels and the selection
 * menu from that. The public functions all go through effectivePad, so a label and its menu entry
 * agree. Nothing is cached: a menu shows the pads as they were when it was built.
 */
#include "ui/kit/PadSelectorMenu.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SampleSourceLabels.h"

namespace ovra::ui::PadSelectorMenu
{
namespace
{
// The source pad is a position within its bank, so the bank's first pad is added: source 3 in bank
// 1 is pad padsPerBank + 3. The pad number is not checked here; callers pass valid ones.
const PadParameters& effectivePad(const IPadManager& padManager, int pad)
{
    const int bank = bankOfPad(pad);
    if (const auto* multi = padManager.bankMultiMode(bank); multi != nullptr && multi->getActiveMode() != 0)
        return padManager.padParameters(bank * padsPerBank + multi->getSourcePad());
    return padManager.padParameters(pad);
}

juce::String nameOf(const PadParameters& pad)
{
    const auto name = pad.getPadName();
    return name.isNotEmpty() ? name : padSourceLabel(pad);
}

juce::String bankLetter(int bank)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank));
}
} // namespace

juce::String displayName(const IPadManager& padManager, int pad)
{
    if (!isValidPadNumber(pad))
        return {};
    return nameOf(effectivePad(padManager, pad));
}

juce::String itemName(const IPadManager& padManager, int pad)
{
    // The range test comes first, so an invalid number never reaches the lookup.
    if (!isValidPadNumber(pad) || effectivePad(padManager, pad).sampleIdSnapshot().isEmpty())
        return {};
    return displayName(padManager, pad);
}

juce::PopupMenu build(const IPadManager& padManager, bool flat, juce::LookAndFeel* look, int currentPad)
{
    juce::PopupMenu result;
    result.setLookAndFeel(look);
    for (int bank = 0; bank < numBanks; ++bank)
    {
        juce::PopupMenu submenu;
        submenu.setLookAndFeel(look);
        int count = 0;
        for (int position = 0; position < padsPerBank; ++position)
        {
            const int pad = bank * padsPerBank + position;
            const auto& source = effectivePad(padManager, pad);
            // Skipped pads do not raise the count, so a bank without samples gets neither header
            // nor submenu.
            if (source.sampleIdSnapshot().isEmpty())
                continue;
            auto text = bankLetter(bank) + juce::String(position + 1);
            if (const auto name = nameOf(source); name.isNotEmpty())
                text << " - " << name;
            if (flat)
            {
                if (count == 0)
                    result.addSectionHeader("Bank " + bankLetter(bank));
                // A popup menu returns 0 when it is closed without a choice, so ids start at 1 and
                // pad 0 stays distinguishable.
                result.addItem(pad + 1, text, true, pad == currentPad);
            }
            else
            {
                submenu.addItem(pad + 1, text, true, pad == currentPad);
            }
            ++count;
        }
        if (!flat && count > 0)
            result.addSubMenu("Bank " + bankLetter(bank), submenu, true);
    }
    return result;
}
} // namespace ovra::ui::PadSelectorMenu
