/*
 * Names the conditions on a HelpContext that decide which help text applies. Each predicate is a
 * plain function without state, so its address fits HelpEntry::predicate. Several can hold at
 * once, and lookupHelp takes the first entry that accepts, so under one key a narrow condition has
 * to stand before a wider one.
 */
#pragma once

#include "ui/help/HelpContext.h"

namespace ovra::ui::help::when
{
// The machine states the help tables choose their texts by.
inline bool setupMenuOpen(const HelpContext& c)
{
    return c.menu == 1;
}
inline bool diskMenuOpen(const HelpContext& c)
{
    return c.menu == 2;
}
inline bool midiMenuOpen(const HelpContext& c)
{
    return c.menu == 3;
}
inline bool sampleMenuOpen(const HelpContext& c)
{
    return c.menu == 4;
}
inline bool anyMenuOpen(const HelpContext& c)
{
    return c.menu != 0;
}
inline bool fadersOff(const HelpContext& c)
{
    return c.faderMode == 0;
}
inline bool tuneMode(const HelpContext& c)
{
    return c.faderMode == 1;
}
// Holds for a default HelpContext, whose faderMode is 2.
inline bool mixMode(const HelpContext& c)
{
    return c.faderMode == 2;
}
inline bool panMode(const HelpContext& c)
{
    return c.faderMode == 3;
}
inline bool truncateMode(const HelpContext& c)
{
    return c.faderMode == 4;
}
inline bool channelAssignMode(const HelpContext& c)
{
    return c.faderMode == 5;
}
inline bool envelopeMode(const HelpContext& c)
{
    return c.faderMode == 6;
}
inline bool filterMode(const HelpContext& c)
{
    return c.faderMode == 7;
}
inline bool masterFxMode(const HelpContext& c)
{
    return c.faderMode == 8;
}
inline bool padFxMode(const HelpContext& c)
{
    return c.faderMode == 9;
}
// Covers both masterFxMode and padFxMode, so an entry using either of those has to come before one
// using this.
inline bool effectMode(const HelpContext& c)
{
    return c.faderMode == 8 || c.faderMode == 9;
}
inline bool samplingMode(const HelpContext& c)
{
    return c.faderMode == 10;
}
inline bool quantizeScreen(const HelpContext& c)
{
    return c.faderMode == 11;
}
inline bool segLengthScreen(const HelpContext& c)
{
    return c.faderMode == 12;
}
inline bool timeSigScreen(const HelpContext& c)
{
    return c.faderMode == 13;
}
inline bool swingScreen(const HelpContext& c)
{
    return c.faderMode == 14;
}
inline bool countInScreen(const HelpContext& c)
{
    return c.faderMode == 15;
}
// The unbroken range from quantizeScreen (11) to countInScreen (15); a mode inserted between them
// would be included too.
inline bool valueScreenMode(const HelpContext& c)
{
    return c.faderMode >= 11 && c.faderMode <= 15;
}
// Takes in pad effects (9) but not master effects (8), unlike effectMode.
inline bool padSetupScreen(const HelpContext& c)
{
    return c.faderMode == 4 || c.faderMode == 5 || c.faderMode == 6 || c.faderMode == 7 || c.faderMode == 9;
}
// Needs faders off as well as no menu: a default context has menu 0 but faderMode 2, so this is
// false and menuOrScreenOpen is true.
inline bool homeScreen(const HelpContext& c)
{
    return c.menu == 0 && c.faderMode == 0;
}
// The exact opposite of homeScreen; one of the two holds in any context.
inline bool menuOrScreenOpen(const HelpContext& c)
{
    return c.menu != 0 || c.faderMode != 0;
}
inline bool inSongMode(const HelpContext& c)
{
    return c.songMode == 1;
}
inline bool songEditActive(const HelpContext& c)
{
    return c.songEditOpen;
}
// Narrower than both inSongMode and songEditActive, so it belongs ahead of them under a shared
// key.
inline bool songEditInSongMode(const HelpContext& c)
{
    return c.songMode == 1 && c.songEditOpen;
}
inline bool isRecording(const HelpContext& c)
{
    return c.recording;
}
inline bool multiPitchBank(const HelpContext& c)
{
    return c.multiMode == 1;
}
inline bool multiLevelBank(const HelpContext& c)
{
    return c.multiMode == 2;
}
inline bool multiChopBank(const HelpContext& c)
{
    return c.multiMode == 3;
}
inline bool multiBank(const HelpContext& c)
{
    return c.multiMode != 0;
}
// Holds together with tuneMode and with the predicate for the bank's own multi mode, so entry
// order settles which text shows.
inline bool multiTune(const HelpContext& c)
{
    return c.multiMode != 0 && c.faderMode == 1;
}
inline bool multiMix(const HelpContext& c)
{
    return c.multiMode != 0 && c.faderMode == 2;
}
inline bool multiPan(const HelpContext& c)
{
    return c.multiMode != 0 && c.faderMode == 3;
}
inline bool noViewOpen(const HelpContext& c)
{
    return c.openView == 0;
}
} // namespace ovra::ui::help::when
