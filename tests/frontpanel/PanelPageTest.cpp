/*
 * Checks how the panel's pages share the keys, the digits and the LCD. The static functions of
 * OpenPages map a page and a key or digit to an action, without looking at which pages are open.
 * An OpenPages object holds the set of open pages and answers which of them takes the keys, which
 * is drawn over the fader pages and which is a document page. The key and digit tables are tied to
 * pageCount, so a new page needs a row in both.
 */
#include "frontpanel/LcdPageModel.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

using ovra::frontpanel::OpenPages;
using ovra::frontpanel::Page;
using ovra::frontpanel::PageAction;

namespace
{
constexpr int keyTempo = ovra::frontpanel::tempoKey;
constexpr int keyLeft = ovra::frontpanel::leftKey;
constexpr int keyRight = ovra::frontpanel::rightKey;
constexpr int keyEnter = ovra::frontpanel::enterKey;

// What the four function keys do on a page: Tempo, left, right, Enter.
struct PageKeysCase
{
    Page page;
    PageAction tempo;
    PageAction left;
    PageAction right;
    PageAction enter;
};

// What the digits 0 to 9 do on a page, as a text of one letter per digit: y(es), n(o), -
// (nothing), d (the page reads the digit).
struct PageDigitsCase
{
    Page page;
    const char* digits;
};

char letterOf(PageAction action)
{
    switch (action)
    {
        case PageAction::confirm:
            return 'y';
        case PageAction::cancel:
            return 'n';
        case PageAction::ownDigit:
            return 'd';
        case PageAction::none:
            return '-';
        // Actions meant for the function keys, such as stepBack or toggleRow, have no digit
        // letter. They come out as '?', which no expected text holds, so a digit that triggers one
        // fails.
        default:
            return '?';
    }
}
} // namespace

TEST(PanelPageKeys, EachPageAnswersTheFunctionKeys)
{
    using A = PageAction;
    // Tempo cancels on the lists, on save, on the export and on the two settings pages, while the
    // prompts leave it without an action and are answered by Enter. The export can only be
    // cancelled, and machineMode steps with the arrows but has nothing for Enter to confirm.
    const PageKeysCase cases[] = {
        {Page::mixSelect, A::cancel, A::stepBack, A::stepForward, A::confirm},
        {Page::save, A::cancel, A::none, A::none, A::confirm},
        {Page::projectList, A::cancel, A::stepBack, A::stepForward, A::confirm},
        {Page::exportProgress, A::cancel, A::none, A::none, A::none},
        {Page::mappingList, A::cancel, A::stepBack, A::stepForward, A::confirm},
        {Page::history, A::cancel, A::stepBack, A::stepForward, A::confirm},
        {Page::midiClock, A::cancel, A::stepBack, A::stepForward, A::toggleRow},
        {Page::machineMode, A::cancel, A::stepBack, A::stepForward, A::none},
        {Page::truncatePrompt, A::none, A::none, A::none, A::confirm},
        {Page::deletePrompt, A::none, A::none, A::none, A::confirm},
        {Page::erase, A::none, A::none, A::none, A::confirm},
        {Page::copy, A::none, A::none, A::none, A::confirm},
        {Page::normalizePrompt, A::none, A::none, A::none, A::confirm},
        {Page::resamplePrompt, A::none, A::none, A::none, A::confirm},
        {Page::multiMode, A::none, A::stepBack, A::stepForward, A::confirm},
        {Page::effectBrowser, A::none, A::stepBack, A::stepForward, A::confirm},
        {Page::effectRemovePrompt, A::none, A::none, A::none, A::confirm},
        {Page::liveEraseHint, A::none, A::none, A::none, A::none},
    };
    // This compares counts, so the table needs exactly one row for each page.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(ovra::frontpanel::pageCount)) << "every page is listed";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.page));
        EXPECT_EQ(OpenPages::actionOfKey(c.page, keyTempo), c.tempo);
        EXPECT_EQ(OpenPages::actionOfKey(c.page, keyLeft), c.left);
        EXPECT_EQ(OpenPages::actionOfKey(c.page, keyRight), c.right);
        EXPECT_EQ(OpenPages::actionOfKey(c.page, keyEnter), c.enter);
    }
}

TEST(PanelPageKeys, EachPageAnswersTheDigits)
{
    // The index in each text is the digit: "n------n-y" means that on save 0 and 7 cancel and 9
    // confirms. The prompts use 7 and 9 alone, the export only 0. The three lists, erase and copy
    // read the digits themselves, so none of their digits means yes or no here.
    const PageDigitsCase cases[] = {
        {Page::mixSelect, "---------y"},
        {Page::save, "n------n-y"},
        {Page::projectList, "dddddddddd"},
        {Page::exportProgress, "n---------"},
        {Page::mappingList, "dddddddddd"},
        {Page::history, "dddddddddd"},
        {Page::midiClock, "----------"},
        {Page::machineMode, "----------"},
        {Page::truncatePrompt, "-------n-y"},
        {Page::deletePrompt, "-------n-y"},
        {Page::erase, "dddddddddd"},
        {Page::copy, "dddddddddd"},
        {Page::normalizePrompt, "-------n-y"},
        {Page::resamplePrompt, "-------n-y"},
        {Page::multiMode, "-------n-y"},
        {Page::effectBrowser, "-------n-y"},
        {Page::effectRemovePrompt, "-------n-y"},
        {Page::liveEraseHint, "----------"},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(ovra::frontpanel::pageCount));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.page));
        std::string letters;
        for (int digit = 0; digit <= 9; ++digit)
            letters += letterOf(OpenPages::actionOfDigit(c.page, digit));
        EXPECT_EQ(letters, c.digits);
    }
}

// Which open page gets a key, draws over the fader pages or below them, and whether the panel is
// held: a table of open pages and the answers.
TEST(PanelPageOrder, TheFirstOpenPageTakesTheKeysAndTheLcd)
{
    struct Case
    {
        std::vector<Page> open;
        std::optional<Page> keyPage;
        std::optional<Page> overFaderPages;
        std::optional<Page> documentPage;
        bool keepsPromptOnMenu;
    };
    // In the cases with two pages, the page opened second is the one expected to take the keys. An
    // open page need not take them: effectBrowser and liveEraseHint leave keyPage empty although
    // the set is not empty. The page with the keys may be drawn over the fader pages, as erase,
    // copy and mixSelect are, be a document page, as the export and the lists are, or be neither,
    // as resamplePrompt is.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt, std::nullopt, false},
        {{Page::history, Page::exportProgress},
         Page::exportProgress,
         std::nullopt,
         Page::exportProgress,
         true},
        {{Page::copy, Page::erase}, Page::erase, Page::erase, std::nullopt, false},
        {{Page::normalizePrompt, Page::copy}, Page::copy, Page::copy, std::nullopt, false},
        {{Page::multiMode, Page::mixSelect}, Page::mixSelect, Page::mixSelect, std::nullopt, false},
        {{Page::machineMode, Page::midiClock}, Page::midiClock, std::nullopt, Page::midiClock, false},
        {{Page::mappingList}, Page::mappingList, std::nullopt, Page::mappingList, false},
        {{Page::projectList}, Page::projectList, std::nullopt, Page::projectList, true},
        {{Page::effectBrowser}, std::nullopt, std::nullopt, std::nullopt, false},
        {{Page::effectRemovePrompt, Page::resamplePrompt},
         Page::resamplePrompt,
         std::nullopt,
         std::nullopt,
         false},
        {{Page::liveEraseHint}, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        // A new set for each case, since pages left open by the case before would change every
        // answer.
        OpenPages pages;
        for (const auto page : c.open)
            pages.open(page);
        SCOPED_TRACE(c.open.size());
        EXPECT_EQ(pages.keyPage(), c.keyPage);
        // The panel is held exactly when some page takes the keys, so the table needs no column of
        // its own for it.
        EXPECT_EQ(pages.holdsPanel(), c.keyPage.has_value());
        EXPECT_EQ(pages.pageOverFaderPages(), c.overFaderPages);
        EXPECT_EQ(pages.documentPage(), c.documentPage);
        EXPECT_EQ(pages.keepsPromptOnMenu(), c.keepsPromptOnMenu);
        EXPECT_EQ(pages.isEmpty(), c.open.empty());
    }
}

TEST(PanelPageOrder, ClosingOnePageLeavesTheOthersOpen)
{
    // The history stays open while the export takes the keys. Opening a page adds to the set and
    // does not replace what is there.
    OpenPages pages;
    pages.open(Page::history);
    pages.open(Page::exportProgress);
    pages.close(Page::exportProgress);
    EXPECT_EQ(pages.keyPage(), Page::history) << "the list under a finished export takes the keys again";
    pages.close(Page::save);
    EXPECT_TRUE(pages.isOpen(Page::history)) << "closing a page that is not open changes nothing";
    pages.close(Page::history);
    EXPECT_TRUE(pages.isEmpty());
}

TEST(PanelPageNumpad, ThePromptsTakeTheNumpadAndTheDocumentPagesDoNot)
{
    // The cast relies on the pages being numbered from 0 to pageCount - 1 without gaps.
    for (int index = 0; index < ovra::frontpanel::pageCount; ++index)
    {
        const auto page = static_cast<Page>(index);
        // effectBrowser and effectRemovePrompt do not belong to this group, although 7 and 9
        // answer them just as they answer the prompts named here. Erase and copy do belong to it,
        // although they read the digits themselves.
        const bool prompt = page == Page::truncatePrompt || page == Page::deletePrompt || page == Page::erase ||
                            page == Page::copy || page == Page::normalizePrompt ||
                            page == Page::resamplePrompt || page == Page::multiMode;
        EXPECT_EQ(OpenPages::takesNumpad(page), prompt) << index;
    }
}
