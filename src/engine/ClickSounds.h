#pragma once

#include "engine/ClickSound.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace ovra
{
// The metronome's click sounds. Message thread (or the prepare's thread with the audio
// callback stopped); never the audio thread: these allocate and read files.
namespace clicks
{
// The kinds, as the metronomeSound setting names them. "default" and the empty text mean
// "classic"; any unknown text also plays the classic click.
inline constexpr const char* classic = "classic";
inline constexpr const char* custom = "custom";
inline constexpr const char* sine = "sine";
inline constexpr const char* square = "square";
inline constexpr const char* noise = "noise";

// Length of the classic click: 60 ms at 44100 Hz, 16-bit mono.
inline constexpr int classicLength = 2646;
inline constexpr double classicRate = 44100.0;

// The program's own classic click: a short two-partial wood knock, built deterministically
// and rounded to 16-bit steps as if read from a 16-bit file.
void makeClassicClick(ClickSound& slot);

// "sine", "square" or "noise": 30 ms at the engine rate (44100 when not positive) with
// 1 ms edges and an exponential decay. Returns false for any other kind.
bool synthesiseClick(const juce::String& kind, double engineRate, ClickSound& slot);

// Decodes at most one second and two channels of a click from a stream with the first format
// of the manager that reads it, once its header has passed the sound file checks. False (slot
// unchanged) when none does, the header is refused or the file is empty.
bool readClickSound(juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
                    ClickSound& slot);

// "metronome-custom.wav" in the settings folder.
juce::File customMetronomeSoundFile();

// Fills a slot for a kind: the classic click, the stored custom file (the classic click
// when there is none or it cannot be decoded) or a synthesised click.
void loadMetronomeSound(const juce::String& kind, double engineRate, juce::AudioFormatManager& formats,
                        ClickSound& slot);
void loadMetronomeSound(const juce::String& kind, double engineRate, juce::AudioFormatManager& formats,
                        const juce::File& customFile, ClickSound& slot);

// Stores at most one second of the source (16-bit WAV, at most two channels, its rate) as the
// custom click, through a temporary file that replaces the old one only once complete.
// False, with the stored file untouched, when the source cannot be decoded or written.
bool writeCustomMetronomeSound(juce::AudioFormatManager& formats, const juce::File& source);
bool writeCustomMetronomeSound(juce::AudioFormatManager& formats, const juce::File& source,
                               const juce::File& destination);

// The text the settings view shows when a custom click could not be stored.
inline constexpr const char* undecodableCustomSoundMessage =
    "That file could not be decoded as audio. The metronome sound was left unchanged.";
} // namespace clicks
} // namespace ovra
