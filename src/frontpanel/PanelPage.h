#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

// The pages and prompts that take the programming panel's keys over the home page, an open menu
// or a fader page, and what a key does on each of them. Message thread only.
namespace ovra::frontpanel
{
// In the order a key looks for its page: when two are open (an export starting over a list, the
// copy prompt still waiting when the erase prompt opens), the first listed gets the key. The
// effect pages come last: they live inside the effect fader modes, which route their own keys;
// the live-erase hint takes no key.
enum class Page : int
{
    mixSelect,
    save,
    projectList,
    exportProgress,
    mappingList,
    history,
    midiClock,
    machineMode,
    truncatePrompt,
    deletePrompt,
    erase,
    copy,
    normalizePrompt,
    resamplePrompt,
    multiMode,
    effectBrowser,
    effectRemovePrompt,
    // Shown over every page while a live erase runs.
    liveEraseHint,
};
inline constexpr int pageCount = static_cast<int>(Page::liveEraseHint) + 1;

// What a function key or a numpad digit does on an open page.
enum class PageAction
{
    // The page keeps the key and nothing happens.
    none,
    // Yes, choose, apply or add: what Enter or 9 answers.
    confirm,
    // No, close or cancel: what Tempo or 7 answers.
    cancel,
    // The arrows: the previous or next entry or value.
    stepBack,
    stepForward,
    // The MIDI clock page's Enter: the other of its two rows.
    toggleRow,
    // The page reads the digit itself (a typed number, a list's numbers).
    ownDigit,
};

// The set of open pages, each opened and closed by name.
class OpenPages
{
public:
    void open(Page page) noexcept { mBits |= bit(page); }
    void close(Page page) noexcept { mBits &= ~bit(page); }
    bool isOpen(Page page) const noexcept { return (mBits & bit(page)) != 0; }
    bool isAnyOpen(std::initializer_list<Page> pages) const noexcept;
    // The first of the given pages that is open, in the order given.
    std::optional<Page> firstOpenOf(std::initializer_list<Page> pages) const noexcept;

    // The open page that takes a key, in the order of Page; the effect pages count only in
    // their fader modes, so they are left to those.
    std::optional<Page> keyPage() const noexcept;
    // A page that waits for an answer or a choice holds the panel: the home page does not take
    // the digits, the song position is not followed.
    bool holdsPanel() const noexcept { return keyPage().has_value(); }
    bool isEmpty() const noexcept { return mBits == 0; }

    // What the LCD shows, in two steps: the mix list or a segment prompt over everything but
    // the song editor; below the fader pages and the yes/no prompt, a document page (save,
    // lists, export progress, the MIDI clock and machine mode pages).
    std::optional<Page> pageOverFaderPages() const noexcept;
    std::optional<Page> documentPage() const noexcept;
    // A yes/no prompt stays over these when a menu opens (the question belongs to the page).
    bool keepsPromptOnMenu() const noexcept;
    // Whether the page takes the numpad's digits as answers or numbers (the portrait numpad
    // shows for it); the mix list and the document pages take none or only their own few.
    static bool takesNumpad(Page page) noexcept;

    // What a function key (tempoKey .. enterKey) or a digit does on the page.
    static PageAction actionOfKey(Page page, int key) noexcept;
    static PageAction actionOfDigit(Page page, int digit) noexcept;

private:
    static std::uint32_t bit(Page page) noexcept { return std::uint32_t{1} << static_cast<int>(page); }

    std::uint32_t mBits = 0;
};
} // namespace ovra::frontpanel
