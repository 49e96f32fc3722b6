#pragma once

#include "disk/SequenceRegion.h"
#include "disk/Sp12ExportPlan.h"
#include "disk/Sp12Image.h"
#include "disk/Sp12SequenceExport.h"
#include "project/ProjectBundle.h"

#include <array>
#include <set>
#include <vector>

// The working state of one export planning run, shared by its pad, region and assembly steps.
namespace ovra::disk
{
struct PadExportCounts
{
    int centsRounded = 0;
    int stereoSummed = 0;
    int stereoCancels = 0;
    int decayDropped = 0;
    int channelsClamped = 0;
    int loopsDropped = 0;
    int levelProvis = 0;
    int tinySkipped = 0;
    int resampleFailed = 0;

    PadExportCounts& operator+=(const PadExportCounts& other);
};

struct Sp12ExportState
{
    explicit Sp12ExportState(const project::ProjectBundle& source) : bundle(source), root(source.state) {}

    const project::ProjectBundle& bundle;
    juce::ValueTree root;
    project::Sp12ExportReport report;

    bool originKept = false;
    Sp12Image originalImage;
    SequenceRegion originalRegion;
    juce::ValueTree originalProject;

    std::vector<Sp12Sound> sounds; // in pad order
    SlotPitchInfo pitch;
    std::array<int, 32> slotLevelCodes{};
    std::set<int> exportedSlots;
    bool newSoundExported = false;
    PadExportCounts totals;
    int instrumentPadsSkipped = 0;
    bool layoutKept = false;
};

// One pad's sound, converted or reused from the original disk.
void exportPad(int padIndex, Sp12ExportState& state);

// The 37,120 bytes of the sequence region, or nothing with an error in the report.
std::optional<std::vector<uint8_t>> buildExportRegion(Sp12ExportState& state);

// True when all 32 bytes are equal and carry the four level bits (every pad at the quietest level).
bool isDefaultMixRecord(const uint8_t* bytes);
} // namespace ovra::disk
