#pragma once

#include "frontpanel/HistoryPages.h"
#include "frontpanel/KeyRoute.h"
#include "frontpanel/LcdCell.h"
#include "frontpanel/PadPages.h"
#include "frontpanel/PanelPage.h"
#include "frontpanel/SamplingPagesModel.h"
#include "frontpanel/SegmentPrompts.h"
#include "frontpanel/TapTempoMeter.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>

// The state of the programming panel's LCD pages that needs no window: the numbers typed on the
// numpad while a page waits for them, what each typed digit writes on the LCD, the edit a
// completed number asks for, the yes/no prompt with its texts and answers, and the list pages'
// selections. The panel owns one, passes the keys on to it, draws what it answers
// and performs the edits. Message thread only.
namespace ovra::frontpanel
{
// The typed tempo of the home page on row 0: five digits from the hundreds (123.45), or four from
// the tens when the first digit is 5 or more (87.65, its hundreds cell showing "0").
class TempoEntry
{
public:
    // The cell of the first digit, where the cursor waits.
    static constexpr int firstColumn = 14;

    struct Typed
    {
        // The hundreds' "0" of a four-digit tempo (written before the digit), else none.
        std::optional<LcdCell> leadingZero;
        // The digit's cell; none once all the digits are typed.
        std::optional<LcdCell> digit;
        // The last digit completes the tempo, which is then committed.
        bool complete = false;
        // Where the cursor waits for the next digit while the entry is not complete.
        int cursorColumn = firstColumn;
    };

    // Starts the entry with no digit typed.
    void begin() noexcept;
    // Takes a digit 0..9 of an active entry.
    Typed type(int digit) noexcept;
    // Drops the typed digits (an arrow step or a tap set the tempo); the entry stays as it is.
    void restart() noexcept;
    // Ends the entry, typed digits and all.
    void end() noexcept;
    // The tempo the typed digits give, the missing ones counting as 0.
    double typedTempo() const noexcept;

    bool isActive() const noexcept { return mActive; }
    int digitCount() const noexcept { return mCount; }
    int expectedDigits() const noexcept { return mExpected; }

private:
    static int columnOf(int expected, int position) noexcept;

    bool mActive = false;
    std::array<int, 5> mDigits{};
    int mCount = 0;
    int mExpected = 5;
};

// A digit of a two-digit number typed on the LCD: its cell, then either the cell where the
// cursor waits for the second digit or the completed number.
struct TypedDigit
{
    LcdCell cell;
    std::optional<int> number;
    int cursorColumn = -1;
};

// The segment or song number typed on the home page's row 0 (song mode one cell to the right). A
// 0 or 1 is held until its key is released, for held with a pad it is the mute or solo gesture
// instead; a further digit types the held one first.
class HomeNumberEntry
{
public:
    // Types a digit; none when two are typed. The second completes the number, which the panel
    // then selects.
    std::optional<TypedDigit> type(int digit, bool songMode) noexcept;
    // A press: the held digit (typed first), then whether the pressed one is held.
    std::optional<int> takeHeldDigit() noexcept;
    bool holdsOnPress(int digit) noexcept;
    // A release of the held digit: true when it is to be typed now.
    bool release(int digit) noexcept;
    // Drops the typed and the held digit.
    void drop() noexcept;

    // A number is being typed or a digit is held.
    bool isTyping() const noexcept { return mActive || mHeldDigit >= 0; }
    bool isActive() const noexcept { return mActive; }
    int digitCount() const noexcept { return mNumber.count(); }
    int heldDigit() const noexcept { return mHeldDigit; }

private:
    bool mActive = false;
    TwoDigitEntry mNumber;
    int mHeldDigit = -1;
};

// An edit a page asks for: the new value and the name of its undo step.
struct PageEdit
{
    double value = 0.0;
    juce::String undoName;
};

// The swing page's typed swing: the first digit shows in the title, the second sets the swing
// (limited to 50..99) unless it is already the stored one.
class SwingEntry
{
public:
    std::optional<PageEdit> type(int digit, double storedSwing) noexcept;
    // Row 0 of the page: the typed digit, or the stored swing (always in machine mode, which
    // takes no digits).
    juce::String title(double storedSwing, bool machineMode) const;
    // The cursor waits on row 0 after a typed digit.
    bool showsTypedDigit(bool machineMode) const noexcept { return mDigits.count() == 1 && !machineMode; }
    void clear() noexcept { mDigits.clear(); }
    int digitCount() const noexcept { return mDigits.count(); }

    static constexpr int typedCursorColumn = 13;

private:
    TwoDigitEntry mDigits;
};

// The channel-assign page's typed channel on row 1 (cells 9 and 10): the second digit sets the
// channel (limited to 1..32).
class ChannelEntry
{
public:
    std::optional<TypedDigit> type(int digit) noexcept;
    void clear() noexcept { mDigits.clear(); }
    int digitCount() const noexcept { return mDigits.count(); }

private:
    TwoDigitEntry mDigits;
};

// The function keys of the panel, left to right.
inline constexpr int tempoKey = 0;
inline constexpr int leftKey = 1;
inline constexpr int rightKey = 2;
inline constexpr int enterKey = 3;

// The yes/no prompt over the page, with what each answer does: Enter or 9 answer yes, Tempo, 7 or
// 0 answer no. It shows its title, its subject (cut to 18 characters), then the hint and
// "9=Yes  7=No", or in its short form only "Confirm? (y/n)" on the last row.
class ConfirmPrompt
{
public:
    // Opens the prompt with a new question and no hint (a short form asked for earlier stays).
    void open(const juce::String& title, const juce::String& subject, std::function<void()> onYes,
              std::function<void()> onNo);
    void showShortForm() noexcept { mShortForm = true; }
    void setHint(const juce::String& hint) { mHint = hint; }

    // The answer a function key or a numpad digit gives; none for the other keys.
    static std::optional<bool> answerOfKey(int key) noexcept;
    static std::optional<bool> answerOfDigit(int digit) noexcept;
    // Closes the prompt, forgets its question and hands over what the answer does (nothing when
    // it was not open).
    std::function<void()> answer(bool yes);
    // Closes the prompt with its page: hands over the "no" answer when it was open.
    std::function<void()> dismiss();
    // Closes the prompt without an answer (a page takes the LCD over).
    void hide() noexcept { mOpen = false; }

    // The four rows, each centred on the LCD; an empty row stays blank.
    juce::StringArray rows() const;
    bool isOpen() const noexcept { return mOpen; }

private:
    bool mOpen = false;
    juce::String mTitle;
    juce::String mSubject;
    std::function<void()> mOnYes;
    std::function<void()> mOnNo;
    juce::String mHint;
    bool mShortForm = false;
};

// The selection of a list page (projects, mappings, the undo history) and its first shown row:
// rows 1 to 3 of the LCD show three entries, and the selection always stays among them.
class ListPage
{
public:
    static constexpr int shownRows = 3;

    // A list of count entries, the first selected and shown at the top.
    void start(int count) noexcept;
    // The list holds count entries now; the selection stays where it is.
    void setCount(int count) noexcept { mCount = count; }
    // The list holds count entries now: the selection stays on its entry or the last one, and
    // stays shown.
    void keepWithin(int count) noexcept;
    // The selection one entry up (direction < 0) or down, stopping at the ends; the shown rows
    // follow it.
    void step(int direction) noexcept;

    int selected() const noexcept { return mSelected; }
    int top() const noexcept { return mTop; }
    int count() const noexcept { return mCount; }

private:
    void showSelected() noexcept;

    int mSelected = 0;
    int mTop = 0;
    int mCount = 0;
};

// The multi-mode page while it is open: the set-up item it shows (0 while closed), the bank it
// acts on and the scale highlighted on the multi-pitch page.
struct MultiModePage
{
    int kind = 0;
    int bank = -1;
    int pitchChoice = 0;

    void open(int item, int pageBank) noexcept
    {
        kind = item;
        bank = pageBank;
    }
    void close() noexcept
    {
        kind = 0;
        bank = -1;
    }
};

// The highlighted stored mix of the mix list (-1 and below: none yet).
class MixListPage
{
public:
    void start() noexcept { mHighlight = 0; }
    // The next (step > 0) or previous of count mixes, stopping at the ends; a list with no
    // mixes keeps its highlight.
    void step(int step, int count) noexcept;
    // The highlight kept among count mixes (the list shrank), at least the first.
    int keepWithin(int count) noexcept;
    int highlight() const noexcept { return mHighlight; }

private:
    int mHighlight = 0;
};

// The effect the browser of the effect fader modes shows, among count effects in a ring.
class EffectBrowserPage
{
public:
    void start() noexcept { mIndex = 0; }
    void step(int step, int count) noexcept;
    int index() const noexcept { return mIndex; }

private:
    int mIndex = 0;
};

struct LcdPageModel
{
    // Where a function key (tempoKey .. enterKey) or a numpad digit goes and what it does there.
    KeyRoute routeKey(int key, const PanelKeyFacts& facts) const;
    KeyRoute routeDigit(int digit, const PanelKeyFacts& facts) const;
    // Whether the numpad's digits are taken (the portrait numpad shows for them).
    bool takesNumpad(const PanelKeyFacts& facts) const;
    // The home page shows with nothing over it: a released 0 or 1 is typed there.
    bool isAtRest(const PanelKeyFacts& facts) const;
    // A page waits for an answer or a value (the home page and a menu's list do not).
    bool holdsModalPanel(const PanelKeyFacts& facts) const;

    // The pages and prompts open over the home page, a menu or a fader page.
    OpenPages openPages;
    // The load page's projects, the mapping devices and the undo history.
    ListPage projectList;
    ListPage mappingList;
    ListPage historyList;
    ConfirmPrompt confirm;
    TempoEntry tempo;
    HomeNumberEntry home;
    SwingEntry swing;
    ChannelEntry channel;
    // The erase and copy prompts while their pages are open.
    ErasePrompt erase;
    CopyPrompt copy;
    // The sampling pages of fader mode 10.
    SamplingPagesModel sampling;
    // The pad of the truncate page.
    TruncatePad truncate;
    // The undo history page's checkpoints and restore.
    UndoHistoryPage undoHistory;
    // The MIDI mapping pages' devices or sources.
    MappingListPage mapping;
    MultiModePage multi;
    MixListPage mixList;
    EffectBrowserPage effectBrowser;
    // The save page's chosen option and the MIDI clock page's row (0 or 1).
    int saveOption = 0;
    int clockRow = 0;
    // The pads the delete, normalize and resample prompts ask about (-1 while closed), and
    // whether the delete prompt was opened by the set-up menu's item.
    int deletePad = -1;
    bool deleteFromMenu = false;
    int normalizePad = -1;
    int resamplePad = -1;
    // The load page's project files, and whether the load it starts discards the changes asked
    // about first.
    juce::Array<juce::File> projectFiles;
    bool discardAfterLoad = false;
    // The export progress page's title and detail.
    juce::String exportTitle;
    juce::String exportDetail;
    // The home page's tempo taps.
    TapTempoMeter tapMeter;

private:
    // What a key or digit (digit, or -1 for a key) does on the open page that takes it.
    KeyRoute routePageAction(Page page, PageAction action, int digit, const PanelKeyFacts& facts) const;
};
} // namespace ovra::frontpanel
