#pragma once

#include "model/EventRecord.h"
#include "model/PadNumbering.h"
#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridGestureModel.h"
#include "ui/drumgrid/DrumGridSoundSources.h"
#include "ui/drumgrid/DrumGridWaveformCache.h"
#include "ui/kit/WaveformPeakPyramid.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ovra::ui::drumgrid
{
// What every note's rectangle shares in one pass: the time axis and the width of a note
// without a gate.
struct NoteLayout
{
    TimeAxis axis;
    double width = 8.0;

    // Notes a step apart overlap many times over where a step is under two pixels: they are
    // drawn as plain blocks, which at that density look the same and cost a fraction to draw
    // again after an edit, an undo, a zoom or a scroll.
    bool dense(int divisionStep) const noexcept;
};

// A note's rectangle in a row (the row's place; an empty one gives only its span across).
juce::Rectangle<float> noteRectIn(const NoteLayout& layout, const EventRecord& event, juce::Rectangle<int> row,
                                  bool gated);

// Which of the view's rows a note lies in: a pad row of the grid (a bank of eight or all 32),
// or a lane of the piano roll's pad; -1 for none.
struct NoteRows
{
    bool pianoRoll = false;
    int pianoPad = 0;
    PianoLanes lanes;
    bool allPads = true;
    int bank = 0;

    int rowOf(const EventRecord& event) const noexcept;
};

// What one pass of the notes shows, as the editor reads it; the painter only reads it.
struct NotesScene
{
    // Everything the notes' image shows but the notes themselves: the view and its geometry,
    // the pads' gate modes, the tempo, the display scale, the waveforms built so far.
    struct Key
    {
        int segment = -1;
        uint64_t otherVersion = 0;
        int gestureSerial = 0;
        size_t restCount = 0;
        int view = 0;
        int shownBank = 0;
        bool showAllPads = false;
        int pianoPad = 0;
        // The piano roll's lanes follow its pad's pitch and instrument.
        float pianoPitch = 0.0f;
        bool pianoInstrument = false;
        juce::Rectangle<int> gridArea;
        int64_t timelineWidth = 0;
        int64_t timeScroll = 0;
        int64_t length = 0;
        double noteWidth = 0.0;
        bool dense = false;
        std::vector<juce::Rectangle<int>> rows;
        std::array<bool, numPads> gated{};
        double ticksPerSecond = 0.0;
        float scale = 1.0f;
        int waveformBuilds = 0;
        bool waveformsWired = false;
        bool operator==(const Key&) const = default;
    };
    Key key;
    // The notes of the segment and the tree's version of them.
    const std::vector<EventRecord>* events = nullptr;
    uint64_t version = 0;
    NoteLayout layout;
    // The piano roll draws every note in its pad's colour, the grid in its row's.
    NoteRows rows;
    // The ids of the notes a running gesture rewrites live, sorted (empty when none).
    std::vector<int> moving;
    // The selected notes and the primary one.
    const std::vector<int>* selected = nullptr;
    int primary = -1;
    // Where the notes' waveforms come from (either null: none are drawn).
    IPadManager* pads = nullptr;
    SampleCache* samples = nullptr;
};

// Draws the drum grid's notes: their shading, in-note waveforms and gate markers, and the
// selection's outlines. The notes are drawn once into an image of the grid area at the display's
// scale and painted from it on every pass until something they show changes, so a playhead step
// or a selection click costs one image blit over 50,000 notes. A time scroll moves the image's
// pixels and draws only the uncovered strip; an edit draws again only where the notes it changed
// stood and now stand. Selection outlines are drawn over the image; while a gesture rewrites
// notes live, the image holds the notes it leaves alone and the moving ones are drawn over it.
// Message thread only.
class NotesPainter
{
public:
    // waveformAsked: a note asked for a waveform still to be built (the tick builds it).
    explicit NotesPainter(std::function<void()> waveformAsked);

    // Each paint pass starts here: the pads' waveform slots are read again once in it.
    void beginPass() noexcept;
    // The notes into g (clipped to the grid area by the caller).
    void paint(juce::Graphics& g, const NotesScene& scene);
    // Forgets every pyramid, slot and image (the next pass draws everything again).
    void drop() noexcept;

    // The pyramids the notes' waveforms are drawn from.
    WaveformCache& waveforms() noexcept { return mWaveforms; }
    const WaveformCache& waveforms() const noexcept { return mWaveforms; }

private:
    struct PadWaveformSlot
    {
        int serial = 0;
        juce::String sampleId;
        const WaveformPeakPyramid* pyramid = nullptr;
        int64_t sampleLength = 0;
        double sampleRate = 0.0;
        float pitch = 0.0f;
        float start = 0.0f;
        float end = 1.0f;
        // Whether a note is drawn the same from either slot (the pass serial aside).
        bool drawsLike(const PadWaveformSlot& other) const noexcept
        {
            return sampleId == other.sampleId && pyramid == other.pyramid && sampleLength == other.sampleLength &&
                   sampleRate == other.sampleRate && pitch == other.pitch && start == other.start && end == other.end;
        }
    };
    struct Layer
    {
        juce::Image image;
        NotesScene::Key key;
        // The waveform slots of the pads the notes asked for, as they were when it was drawn.
        std::vector<std::pair<int, PadWaveformSlot>> slots;
        // The notes it shows (none while a gesture moves notes) and the tree's version then.
        std::vector<EventRecord> drawn;
        uint64_t drawnVersion = 0;
        bool valid = false;
    };

    bool layerIsCurrent(const NotesScene& scene);
    void drawLayer(const NotesScene& scene);
    // Brings the layer to the scene by drawing again only what a time scroll uncovered and the
    // places of the notes that changed; false when that is not the cheaper way.
    bool updateLayer(const NotesScene& scene);
    void redrawNotesIn(const NotesScene& scene, const juce::RectangleList<int>& dirty);
    // The layer's parts of that: a time scroll moves the image and marks what it uncovered and
    // the notes across the view's edges; a change of the notes marks where the changed ones lie
    // (false: too many, the layer is drawn again whole). A note's place is where it and its reach lie.
    bool scrollLayer(const NotesScene& scene, juce::RectangleList<int>& dirty);
    bool markChangedNotes(const NotesScene& scene, juce::RectangleList<int>& dirty);
    juce::Rectangle<int> notePlaceIn(const NotesScene& scene, const EventRecord& event) const;
    // The notes but the moving ones into the layer's image, only within the places given if any.
    void paintLayerNotes(const NotesScene& scene, const juce::RectangleList<int>* dirty);
    void paintNote(juce::Graphics& g, const NotesScene& scene, const EventRecord& event, int row,
                   juce::Rectangle<float> r, bool gated);
    void paintNoteWaveform(juce::Graphics& g, const NotesScene& scene, const EventRecord& event,
                           juce::Rectangle<float> r, juce::Colour colour, float strength);
    PadWaveformSlot& refreshSlot(const NotesScene& scene, int pad);

    std::function<void()> mWaveformAsked;
    WaveformCache mWaveforms;
    std::array<PadWaveformSlot, numPads> mSlots{};
    int mPassSerial = 0;
    // Pads whose waveform slot the notes asked for in this pass (bit per pad).
    uint32_t mPadsAsked = 0;
    std::vector<WaveformPeakPyramid::Peak> mPeakScratch;
    Layer mLayer;
};
} // namespace ovra::ui::drumgrid
