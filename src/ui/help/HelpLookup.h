#pragma once

#include "ui/help/HelpContext.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra::ui::help
{
// One help text of the constant tables: a table key, the state it applies in (null: always),
// a title and a text. Title and text may hold "{n}", replaced by the number of the help id.
struct HelpEntry
{
    const char* id;
    bool (*predicate)(const HelpContext&);
    const char* title;
    const char* text;
};

// A help id split into its table key and its number (-1 when it has none).
struct ResolvedHelpId
{
    juce::String key;
    int n = -1;
};

struct HelpText
{
    juce::String title;
    juce::String text;
};

// The key and number of a help id: the id itself when it is a key ("fader-3"); else the part
// before the last '#' and the digits after it ("hosted.macro#3"); else "pad" and position + 1
// for a pad's "pad_<position>_<bank>"; else the part before a last '-' followed by digits
// ("button-numpad-5"); else the id itself.
ResolvedHelpId resolveHelpId(const juce::String& id);

// The title and text to show for a help id in a machine state: the key's first entry whose
// state holds (every key ends with one that always holds), with its number filled in.
std::optional<HelpText> lookupHelp(const juce::String& id, const HelpContext& context);

// True when the id's key has any entry.
bool hasHelpForTarget(const juce::String& id);

// Builds the index of the tables once; the lookups call it themselves.
void buildHelpIndex();

// The index's figures, for checks of the tables.
int helpKeyCount();
int helpEntryCount();
} // namespace ovra::ui::help
