#include "ui/drumgrid/DrumGridHeaderMenus.h"

#include "model/MachineMode.h"
#include "ui/drumgrid/DrumGridGeometry.h"

namespace ovra::ui::drumgrid
{
namespace
{
juce::String bankMenuName(int bank)
{
    return "Bank " + juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank));
}
} // namespace

juce::PopupMenu HeaderMenus::bank(bool allPads, int shownBank) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLook);
    for (int bank = 0; bank < 4; ++bank)
        menu.addItem(bank + 1, bankMenuName(bank), true, !allPads && shownBank == bank);
    menu.addItem(allPadsItem, "All (32 pads)", true, allPads);
    return menu;
}

juce::PopupMenu HeaderMenus::pad(int current, const std::function<juce::String(int)>& padName) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLook);
    for (int bank = 0; bank < 4; ++bank)
    {
        juce::PopupMenu sub;
        sub.setLookAndFeel(&mLook);
        for (int i = 0; i < 8; ++i)
        {
            const int pad = bank * 8 + i;
            juce::String text = padLabelText(pad);
            if (const auto name = padName ? padName(pad) : juce::String(); name.isNotEmpty())
                text << " - " << name;
            sub.addItem(pad + 1, text, true, pad == current);
        }
        menu.addSubMenu(bankMenuName(bank), sub);
    }
    return menu;
}

juce::PopupMenu HeaderMenus::division(int current) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLook);
    for (int i = 0; i < divisionCount; ++i)
        menu.addItem(i + 1, divisionLabel(i), true, current == i);
    return menu;
}

juce::PopupMenu HeaderMenus::swing(int currentPercent, bool manualEntry) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLook);
    for (size_t i = 0; i < machineSwingValues.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String(machineSwingValues[i]) + "%", true,
                     currentPercent == machineSwingValues[i]);
    if (manualEntry)
    {
        menu.addSeparator();
        menu.addItem(manualSwingItem, juce::String::fromUTF8("Manual\xe2\x80\xa6"));
    }
    return menu;
}
} // namespace ovra::ui::drumgrid
