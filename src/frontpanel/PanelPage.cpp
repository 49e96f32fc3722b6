/*
 * Decides which open page gets the input and what a key or digit means on it. The lookups walk the
 * pages in a fixed precedence and return the first open one; actionOfKey and actionOfDigit then
 * translate the input for a given page into a PageAction. Nothing is performed here: the caller
 * carries out the action.
 */
#include "frontpanel/PanelPage.h"

#include "frontpanel/LcdPageModel.h"

namespace ovra::frontpanel
{
namespace
{
// 9 answers yes, 7 no; the other digits wait.
PageAction yesNoDigit(int digit) noexcept
{
    if (digit == 9)
        return PageAction::confirm;
    return digit == 7 ? PageAction::cancel : PageAction::none;
}
} // namespace

bool OpenPages::isAnyOpen(std::initializer_list<Page> pages) const noexcept
{
    return firstOpenOf(pages).has_value();
}

std::optional<Page> OpenPages::firstOpenOf(std::initializer_list<Page> pages) const noexcept
{
    // The order of the list is the precedence, so callers put the page that should win first.
    for (const auto page : pages)
        if (isOpen(page))
            return page;
    return std::nullopt;
}

std::optional<Page> OpenPages::keyPage() const noexcept
{
    // The numeric order of Page is the precedence here, and the search stops before effectBrowser.
    // Reordering the enum changes which page gets the keys, and a page inserted before
    // effectBrowser joins the search.
    for (int index = 0; index < static_cast<int>(Page::effectBrowser); ++index)
        if (isOpen(static_cast<Page>(index)))
            return static_cast<Page>(index);
    return std::nullopt;
}

std::optional<Page> OpenPages::pageOverFaderPages() const noexcept
{
    return firstOpenOf({Page::mixSelect, Page::erase, Page::copy});
}

std::optional<Page> OpenPages::documentPage() const noexcept
{
    return firstOpenOf({Page::save, Page::projectList, Page::exportProgress, Page::mappingList, Page::history,
                        Page::midiClock, Page::machineMode});
}

bool OpenPages::keepsPromptOnMenu() const noexcept
{
    // Narrower than documentPage: the mapping list, MIDI clock and machine mode pages are left
    // out.
    return isAnyOpen({Page::save, Page::projectList, Page::exportProgress, Page::history});
}

bool OpenPages::takesNumpad(Page page) noexcept
{
    // This set differs from the pages that actionOfDigit answers: save and mixSelect have digit
    // answers there but return false here.
    switch (page)
    {
        case Page::truncatePrompt:
        case Page::deletePrompt:
        case Page::erase:
        case Page::copy:
        case Page::normalizePrompt:
        case Page::resamplePrompt:
        case Page::multiMode:
            return true;
        default:
            return false;
    }
}

PageAction OpenPages::actionOfKey(Page page, int key) noexcept
{
    // Tempo, left, right and Enter on each page, in the order of Page.
    using A = PageAction;
    static constexpr A list[4] = {A::cancel, A::stepBack, A::stepForward, A::confirm};
    static constexpr A prompt[4] = {A::none, A::none, A::none, A::confirm};
    static constexpr A chooser[4] = {A::none, A::stepBack, A::stepForward, A::confirm};
    static constexpr A save[4] = {A::cancel, A::none, A::none, A::confirm};
    static constexpr A exportProgress[4] = {A::cancel, A::none, A::none, A::none};
    static constexpr A midiClock[4] = {A::cancel, A::stepBack, A::stepForward, A::toggleRow};
    static constexpr A machineMode[4] = {A::cancel, A::stepBack, A::stepForward, A::none};
    static constexpr A nothing[4] = {A::none, A::none, A::none, A::none};
    // Indexed by the value of Page, so a page added to or moved in the enum needs the same change
    // here. An entry missing at the end would be a null pointer, which the index check below does
    // not catch.
    static constexpr const A* keys[pageCount] = {
        list,   save,   list,   exportProgress, list,   list,    midiClock, machineMode, prompt,
        prompt, prompt, prompt, prompt,         prompt, chooser, chooser,   prompt,      nothing,
    };
    const int index = static_cast<int>(page);
    if (index < 0 || index >= pageCount || key < tempoKey || key > enterKey)
        return A::none;
    // Relies on the four keys having consecutive values in the order tempo, left, right, Enter, so
    // that the difference is the column 0..3.
    return keys[index][key - tempoKey];
}

PageAction OpenPages::actionOfDigit(Page page, int digit) noexcept
{
    // Pages that return ownDigit leave the meaning of the digit to the caller. On the save page 0
    // cancels as well as 7, while mixSelect accepts 9 but has no digit that cancels.
    switch (page)
    {
        case Page::mixSelect:
            return digit == 9 ? PageAction::confirm : PageAction::none;
        case Page::save:
            if (digit == 9)
                return PageAction::confirm;
            return digit == 0 || digit == 7 ? PageAction::cancel : PageAction::none;
        case Page::exportProgress:
            return digit == 0 ? PageAction::cancel : PageAction::none;
        case Page::projectList:
        case Page::mappingList:
        case Page::history:
        case Page::erase:
        case Page::copy:
            return PageAction::ownDigit;
        case Page::midiClock:
        case Page::machineMode:
        case Page::liveEraseHint:
            return PageAction::none;
        case Page::truncatePrompt:
        case Page::deletePrompt:
        case Page::normalizePrompt:
        case Page::resamplePrompt:
        case Page::multiMode:
        case Page::effectBrowser:
        case Page::effectRemovePrompt:
            return yesNoDigit(digit);
    }
    // Reached only by a value that matches none of the cases, which then does nothing.
    return PageAction::none;
}
} // namespace ovra::frontpanel
