/*
 * Guesses a sound's class, or whether it is a vocal, from its path alone. sampleNameWords cuts the
 * path into the file name and the folder name, and matchNameToken searches one such word with a
 * pair of tables. classFromName and nameSuggestsVocal run the two over their own tables and stop
 * at the first word that matches.
 */
#include "library/SampleNameWords.h"

#include <limits>

namespace ovra::library
{
// The row counts are repeated in the header and in the calls below, so a new row means changing
// all three.
const NameTableRow classNameFragments[17] = {
    {"kick", "kick"},       {"kickdrum", "kick"}, {"bassdrum", "kick"}, {"snare", "snare"},
    {"snaredrum", "snare"}, {"rimshot", "snare"}, {"hihat", "hat"},     {"clap", "perc"},
    {"handclap", "perc"},   {"conga", "perc"},    {"bongo", "perc"},    {"shaker", "perc"},
    {"cabasa", "perc"},     {"cymbal", "perc"},   {"cowbell", "perc"},  {"tambourine", "perc"},
    {"percussion", "perc"},
};

// These patterns must be whole runs because they also turn up inside other words, such as "hat" in
// "that" or "tom" in "custom".
const NameTableRow classNameWords[16] = {
    {"kik", "kick"},   {"bd", "kick"},    {"sd", "snare"},  {"sn", "snare"},
    {"hat", "hat"},    {"hh", "hat"},     {"ohh", "hat"},   {"chh", "hat"},
    {"tom", "perc"},   {"ride", "perc"},  {"bell", "perc"}, {"roll", "perc"},
    {"crash", "perc"}, {"clave", "perc"}, {"perc", "perc"}, {"tamb", "perc"},
};

const NameTableRow vocalNameFragments[2] = {{"acapella", "vocal"}, {"accapella", "vocal"}};

const NameTableRow vocalNameWords[3] = {{"vocal", "vocal"}, {"vox", "vocal"}, {"adlib", "vocal"}};

juce::StringArray sampleNameWords(const juce::String& path)
{
    juce::StringArray words;
    if (path.isEmpty())
        return words;
    juce::StringArray parts;
    // Blank parts are dropped, so doubled or trailing slashes do not hide a name:
    // "Drums//kick.wav" gives "kick.wav" and "Drums".
    for (const auto& part : juce::StringArray::fromTokens(path.replace("\\", "/"), "/", ""))
        if (part.trim().isNotEmpty())
            parts.add(part);
    if (parts.isEmpty())
        return words;
    auto fileName = parts[parts.size() - 1];
    if (const int dot = fileName.lastIndexOfChar('.'); dot > 0)
        fileName = fileName.substring(0, dot);
    words.add(fileName.toLowerCase());
    if (parts.size() >= 2)
        words.add(parts[parts.size() - 2].toLowerCase());
    return words;
}

// The word must already be in lower case, since the comparisons respect case and capitals would
// split the runs.
std::optional<juce::String> matchNameToken(const juce::String& word, const NameTableRow* fragments,
                                           int fragmentCount, const NameTableRow* words, int wordCount)
{
    std::optional<juce::String> answer;
    int best = std::numeric_limits<int>::max();
    for (int i = 0; i < fragmentCount; ++i)
    {
        const int at = word.indexOf(fragments[i].pattern);
        // The strict comparison keeps the earlier row when two fragments start at the same place.
        if (at >= 0 && at < best)
        {
            best = at;
            answer = juce::String(fragments[i].sampleClass);
        }
    }

    // Runs of the letters a to z; every other character separates them.
    const int length = word.length();
    for (int start = 0; start < length;)
    {
        if (!(word[start] >= 'a' && word[start] <= 'z'))
        {
            ++start;
            continue;
        }
        int end = start;
        while (end < length && word[end] >= 'a' && word[end] <= 'z')
            ++end;
        // Only a run that starts before the best match so far can replace it: "bd_snare" gives
        // "kick", while "snare_bd" stays "snare".
        if (start < best)
        {
            const auto run = word.substring(start, end);
            for (int i = 0; i < wordCount; ++i)
            {
                const juce::String pattern(words[i].pattern);
                if (run == pattern || run == pattern + "s")
                {
                    best = start;
                    answer = juce::String(words[i].sampleClass);
                    break;
                }
            }
        }
        start = end;
    }
    return answer;
}

std::optional<juce::String> classFromName(const juce::String& path)
{
    // The folder is consulted only when the file name gives nothing: "Kicks/snare 01.wav" is a
    // snare, "Kicks/01.wav" a kick.
    for (const auto& word : sampleNameWords(path))
        if (auto found = matchNameToken(word, classNameFragments, 17, classNameWords, 16))
            return found;
    return std::nullopt;
}

bool nameSuggestsVocal(const juce::String& path)
{
    for (const auto& word : sampleNameWords(path))
        if (matchNameToken(word, vocalNameFragments, 2, vocalNameWords, 3))
            return true;
    return false;
}
} // namespace ovra::library
