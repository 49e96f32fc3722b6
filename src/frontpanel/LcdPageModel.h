#pragma once

#include <array>

// The state of the programming panel's LCD pages that needs no window: the numbers typed on the
// numpad while a page waits for them. The panel owns one, passes the keys on to it and draws
// what it holds. Message thread only.
namespace ovra::frontpanel
{
// The typed tempo of the home page: five digits from the hundreds (123.45), or four from the
// tens when the first digit is 5 or more (87.65).
struct TempoEntry
{
    bool active = false;
    std::array<int, 5> digits{};
    int count = 0;
    int expected = 5;
};

// A number of two digits typed on the numpad (a segment, the swing, a channel).
struct TwoDigitEntry
{
    std::array<int, 2> digits{};
    int count = 0;
};

// The segment or song number typed on the home page. A 0 or 1 is held until its key is released
// (held with a pad it is the mute or solo gesture instead).
struct HomeNumberEntry
{
    bool active = false;
    TwoDigitEntry number;
    int heldDigit = -1;
};

struct LcdPageModel
{
    TempoEntry tempo;
    HomeNumberEntry home;
    // The sequence set-up's swing page.
    TwoDigitEntry swing;
    // The channel-assign page.
    TwoDigitEntry channel;
    // The segment the erase page and the copy page take.
    TwoDigitEntry eraseSegment;
    TwoDigitEntry copySegment;
};
} // namespace ovra::frontpanel
