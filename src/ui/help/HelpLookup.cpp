/*
 * Turns a help id into the title and text to show. The tables are gathered once into an index from
 * key to entries, kept in table order. resolveHelpId uses that index to split an id into key and
 * number, and lookupHelp then walks the key's entries until one accepts the context, so the order
 * under a key decides which text wins.
 */
#include "ui/help/HelpLookup.h"

#include "ui/help/HelpTables.h"

#include <unordered_map>
#include <vector>

namespace ovra::ui::help
{
namespace
{
struct HelpIndex
{
    // Points into the tables instead of copying entries, so the tables must stay in place as long
    // as the index lives.
    std::unordered_map<juce::String, std::vector<const HelpEntry*>> byKey;
    int entries = 0;
};

const HelpIndex& helpIndex()
{
    static const HelpIndex index = []
    {
        HelpIndex built;
        for (auto table :
             {headerHelpEntries(), machineHelpEntries(), waveformHelpEntries(), sequenceViewHelpEntries(),
              mixerAndTurntableHelpEntries(), effectHelpEntries(), libraryAndSettingsHelpEntries()})
            for (const auto& entry : table)
            {
                built.byKey[juce::String(entry.id)].push_back(&entry);
                ++built.entries;
            }
        return built;
    }();
    return index;
}

bool isDigits(const juce::String& text)
{
    // containsOnly is true for an empty string, hence the first test.
    return text.isNotEmpty() && text.containsOnly("0123456789");
}

// Digits beyond an int's range read as no number.
int numberOf(const juce::String& digits)
{
    // Nine digits reach at most 999999999, which fits an int; leading zeros count towards the
    // length.
    if (digits.length() > 9)
        return -1;
    return digits.getIntValue();
}
} // namespace

void buildHelpIndex()
{
    (void)helpIndex();
}

int helpKeyCount()
{
    return static_cast<int>(helpIndex().byKey.size());
}

int helpEntryCount()
{
    return helpIndex().entries;
}

ResolvedHelpId resolveHelpId(const juce::String& id)
{
    const auto& index = helpIndex();
    if (index.byKey.count(id) > 0)
        return {id, -1};

    // A '#' in first place would leave an empty key, so it is not a separator. A suffix that is
    // not digits is dropped and gives no number.
    if (const int hash = id.lastIndexOfChar('#'); hash >= 1)
    {
        const auto digits = id.substring(hash + 1);
        return {id.substring(0, hash), isDigits(digits) ? numberOf(digits) : -1};
    }

    if (id.startsWith("pad_"))
    {
        // Exactly two parts, both digits: position and bank.
        const auto rest = id.substring(4);
        const int split = rest.indexOfChar('_');
        const auto position = rest.substring(0, split);
        const auto bank = rest.substring(split + 1);
        // "pad_3_1" gives {"pad", 4}: the bank is checked but not returned. "pad_1_2_3" leaves
        // "2_3" as the bank, fails here and goes on to the rules below.
        if (split >= 0 && isDigits(position) && isDigits(bank))
            if (const int n = numberOf(position); n >= 0)
                return {"pad", n + 1};
    }

    if (const int dash = id.lastIndexOfChar('-'); dash >= 1)
        if (const auto digits = id.substring(dash + 1); isDigits(digits))
            return {id.substring(0, dash), numberOf(digits)};

    return {id, -1};
}

std::optional<HelpText> lookupHelp(const juce::String& id, const HelpContext& context)
{
    if (id.isEmpty())
        return std::nullopt;
    const auto resolved = resolveHelpId(id);
    const auto& index = helpIndex();
    const auto found = index.byKey.find(resolved.key);
    if (found == index.byKey.end())
        return std::nullopt;
    for (const auto* entry : found->second)
    {
        if (entry->predicate != nullptr && !entry->predicate(context))
            continue;
        const juce::String number = resolved.n >= 0 ? juce::String(resolved.n) : juce::String();
        HelpText help{juce::String(entry->title).replace("{n}", number),
                      juce::String(entry->text).replace("{n}", number)};
        // A blank title or text in the accepted entry ends the search; later entries are not
        // tried.
        if (help.title.isEmpty() || help.text.isEmpty())
            return std::nullopt;
        return help;
    }
    return std::nullopt;
}

// Ignores the machine state, so lookupHelp may still find nothing for an id that passes here.
bool hasHelpForTarget(const juce::String& id)
{
    if (id.isEmpty())
        return false;
    const auto& index = helpIndex();
    const auto found = index.byKey.find(resolveHelpId(id).key);
    return found != index.byKey.end() && !found->second.empty();
}
} // namespace ovra::ui::help
