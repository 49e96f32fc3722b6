#pragma once

#include <juce_core/juce_core.h>

// The texts of the programming panel's LCD that need no model: how a message is spread over
// the four rows, the cut of a prompt's subject, the project name and progress bar of the disk
// pages, the output-gain readout of the mix knob, pad labels and the knob scales. Every row the
// LCD shows is at most 20 characters; these functions return whole rows.
namespace ovra::frontpanel
{
inline constexpr int lcdColumns = 20;
inline constexpr int lcdRows = 4;
// The mix knob's gain at 127 (+12 dB).
inline constexpr float maxMixGain = 3.9810717f;

// A message of up to 80 characters over one to four rows: the first row used and the rows,
// broken at spaces (a word longer than a row is broken where the row ends; a text that would
// take more than four rows so fills them as it comes). A longer message keeps only its path's
// last element, and when that is still too long becomes its first 77 characters and "...".
struct TransientRows
{
    int firstRow = 1;
    juce::StringArray rows;
};
TransientRows layOutTransientMessage(const juce::String& text);

// How long a transient message stays: `shortestMs`, or for a message over more than one row
// long enough to read it (at least 0.7 s and 60 ms a character).
int transientMessageMs(const juce::String& text, int shortestMs);

// A failure's rows: the heading on row 0, then the error's lines (its path cut to the last
// element) broken at spaces over rows 1 to 3; an error that needs more rows ends its last row with
// "~" (the whole text belongs in a notice beside the LCD).
juce::StringArray failureRows(const juce::String& heading, const juce::String& error);

// Cuts a message's trailing path down to its last element (the text before the path's start
// stays); a text without "/" or "\" is returned as it is.
juce::String shortenPathMessage(const juce::String& text);

// Row 1 of the yes/no prompt: a subject longer than 18 characters becomes its first 17 and "~".
juce::String confirmSubjectRow(const juce::String& subject);

// A name longer than 12 characters becomes its first 11 and "~"; "*" follows when dirty.
juce::String formatProjectName(const juce::String& name, bool dirty);
// "[" + 18 cells of "#" (done) and "." + "]"; the fraction is limited to 0..1.
juce::String formatProgressBar(float fraction);

// The number with at least two digits ("07", "42", "100").
juce::String twoDigits(int number);
// "A1".."D8"; "?" as the letter for a bank outside 0..3.
juce::String padLabel(int pad);
// "A".."D", "?" outside 0..3.
juce::String bankLetter(int bank);

// The mix volume knob: 0..127 to a linear gain (64 unity, 127 +12 dB, 0 silence) and back.
// Gains from outside (the host, a file) that are not numbers count as unity.
float mixGainForKnob(int knobValue);
int knobForMixGain(float gain);
// The metronome knob: 0..127 to 0..1 and back (not a number counts as the default 0.5).
double metronomeGainForKnob(int knobValue);
int knobForMetronomeGain(double gain);

// "Output Gain: +00dB" .. "Output Gain: +12dB", "Output Gain: OFF" for the knob's value.
juce::String outputGainReadout(double knobValue);
} // namespace ovra::frontpanel
