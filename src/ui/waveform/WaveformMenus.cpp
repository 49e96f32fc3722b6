/*
 * Builds popup menus as plain data and finds which sound or parameters stand behind a pad. Item
 * ids are an index plus one, because JUCE reports 0 for a menu closed without a choice; whoever
 * reads the result subtracts one. The pad menu leans on displayedSampleId to leave out pads
 * without a sound, and on multiInstanceParameters to tell a built multi-mode bank from one where
 * the mode is merely on.
 */
#include "ui/waveform/WaveformMenus.h"

#include "dsp/KeyNames.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SampleSourceLabels.h"
#include "ui/kit/KeyColours.h"
#include "ui/waveform/WaveformGridModel.h"
#include "ui/waveform/WaveformOverlayPainter.h"

namespace ovra::ui::waveform
{
const juce::StringArray& WaveformMenus::keyNames()
{
    // Built at the first call and kept, so the returned reference stays valid and the order cannot
    // change between building the menu and reading its result.
    static const juce::StringArray names = buildKeyNameTable();
    return names;
}

juce::PopupMenu WaveformMenus::pads(IPadManager* pads, juce::LookAndFeel& look)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    if (pads == nullptr)
        return menu;
    auto& padManager = *pads;
    const int selected = padManager.getSelectedPad();
    for (int bank = 0; bank < numBanks; ++bank)
    {
        const auto* multi = padManager.bankMultiMode(bank);
        const bool active = multi != nullptr && multi->getActiveMode() != 0;
        // Asking for position 0 settles it for the whole bank, since multiInstanceParameters
        // checks all the instances before it returns one.
        const bool built = active && multiInstanceParameters(&padManager, padNumber(bank, 0)) != nullptr;
        juce::PopupMenu submenu;
        submenu.setLookAndFeel(&look);
        int items = 0;
        for (int k = 0; k < padsPerBank; ++k)
        {
            const int pad = padNumber(bank, k);
            // With multi mode on, each pad of the bank reports the source's sound, so the bank is
            // listed whole or not at all.
            if (displayedSampleId(&padManager, pad).isEmpty())
                continue;
            // built implies that multi is not null, which is why it is used here without a check
            // of its own.
            const auto& named = padManager.padParameters(built ? multi->getSourcePadNumber() : pad);
            auto name = named.getPadName();
            // The pad's given name wins over the label of its source; if both are empty, the item
            // shows the pad's display name alone.
            if (name.isEmpty())
                name = padSourceLabel(named);
            auto text = padDisplayName(pad);
            if (name.isNotEmpty())
                text << " - " << name;
            if (built)
                text << " (Multi)";
            submenu.addItem(pad + 1, text, true, pad == selected);
            ++items;
        }
        if (items > 0)
            menu.addSubMenu("Bank " + juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank)),
                            submenu);
    }
    return menu;
}

juce::PopupMenu WaveformMenus::keys(const juce::String& current, juce::LookAndFeel& look)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    const auto& names = keyNames();
    for (int i = 0; i < names.size(); ++i)
    {
        juce::PopupMenu::Item item(names[i]);
        item.itemID = i + 1;
        item.isTicked = names[i] == current;
        // A fully transparent colour counts as no colour, and the item then keeps the look's own
        // text colour.
        if (const auto colour = parseKeyName(names[i]); colour.getAlpha() != 0)
            item.colour = colour;
        menu.addItem(item);
    }
    menu.addSeparator();
    // The names take ids from 1 up to their count, so the table must stay at 24 names or fewer; a
    // 25th would share its id with this item.
    menu.addItem(resetKeyItem, "Reset to detected");
    return menu;
}

juce::PopupMenu WaveformMenus::gridDivisions(int current, juce::LookAndFeel& look)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    for (int i = 0; i < WaveformGridModel::divisionCount; ++i)
        menu.addItem(i + 1, WaveformGridModel::divisionLabel(i), true, i == current);
    return menu;
}

juce::PopupMenu WaveformMenus::exportBanks(int active, juce::LookAndFeel& look)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    for (int bank = 0; bank < numBanks; ++bank)
    {
        auto text = "Bank " + WaveformOverlayPainter::bankLetter(bank);
        if (bank == active)
            text << " (current)";
        menu.addItem(bank + 1, text);
    }
    return menu;
}

PadParameters* WaveformMenus::multiInstanceParameters(IPadManager* padManager, int pad)
{
    if (padManager == nullptr || !isValidPadNumber(pad))
        return nullptr;
    auto* multi = padManager->bankMultiMode(bankOfPad(pad));
    if (multi == nullptr || multi->getActiveMode() == 0)
        return nullptr;
    // One absent instance makes the whole bank count as not built, so null comes back even for a
    // pad whose own instance exists.
    for (int k = 0; k < BankMultiMode::numInstances; ++k)
        if (multi->instance(k) == nullptr)
            return nullptr;
    return multi->instance(positionOfPad(pad));
}

juce::String WaveformMenus::displayedSampleId(const IPadManager* padManager, int pad)
{
    if (padManager == nullptr || !isValidPadNumber(pad))
        return {};
    const int bank = bankOfPad(pad);
    // Only the active mode matters here, not whether the instances are built, so the source's
    // sound is shown while they are still absent.
    if (const auto* multi = padManager->bankMultiMode(bank); multi != nullptr && multi->getActiveMode() != 0)
        return padManager->padParameters(multi->getSourcePadNumber()).sampleIdSnapshot();
    return padManager->padParameters(pad).sampleIdSnapshot();
}
} // namespace ovra::ui::waveform
