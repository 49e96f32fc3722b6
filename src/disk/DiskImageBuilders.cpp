#include "disk/DiskImageBuilders.h"

#include "disk/HfeCodec.h"
#include "disk/Sp12Image.h"
#include "project/ProjectBundle.h"

#include <BinaryData.h>

#include <cstring>

namespace ovra::disk
{
namespace
{
constexpr size_t osBandSize = 18 * static_cast<size_t>(hfeTrackBlockBytes);

size_t trackOffset(int track)
{
    return static_cast<size_t>(hfeTrackDataOffset) + static_cast<size_t>(track) * hfeTrackBlockBytes;
}
} // namespace

DiskResult buildSp12Payload(const project::ProjectBundle& bundle, juce::MemoryBlock& out, juce::StringArray* notes,
                            project::Sp12ExportReport* report, bool allSegments)
{
    auto plan = planSp12Export(bundle, allSegments);
    if (notes != nullptr)
        notes->addArray(plan.report.notes);
    if (report != nullptr)
        *report = plan.report;
    if (!plan.report.errors.isEmpty())
        return DiskResult::failure(plan.report.errors[0]);
    if (!plan.imageReady)
        return DiskResult::failure("Export failed");
    juce::MemoryBlock payload;
    if (auto written = writeSoundDirectory(plan.image, payload); !written.ok)
        return written;
    if (payload.getSize() != sp12PayloadSize)
        return DiskResult::failure("Export failed");
    out = std::move(payload);
    return DiskResult::success();
}

HfeExportPreparation applyOsBand(const project::ProjectBundle& bundle)
{
    HfeExportPreparation result;
    auto plan = planSp12Export(bundle, false);
    result.report = plan.report;
    result.osBandCarried = hasStandardHfeLayout(bundle.hfeOriginal);
    if (!result.report.errors.isEmpty())
        return result;
    if (!plan.imageReady)
    {
        result.error = "Export failed";
        return result;
    }
    juce::MemoryBlock payload;
    if (auto written = writeSoundDirectory(plan.image, payload); !written.ok)
    {
        result.error = written.message;
        return result;
    }
    if (payload.getSize() != sp12PayloadSize)
    {
        result.error = "Export failed";
        return result;
    }
    result.payload = std::move(payload);
    result.payloadReady = true;
    if (result.osBandCarried && bundle.sp12Original == result.payload)
    {
        result.unchanged = true;
        return result;
    }
    result.unchanged = false;
    result.report.notes.add(result.osBandCarried ? "OS band carried" : "OS band: template");
    result.report.noteCount = result.report.notes.size();
    return result;
}

DiskResult buildHfeImage(const project::ProjectBundle& bundle, juce::MemoryBlock& out, juce::StringArray* notes,
                         project::Sp12ExportReport* report)
{
    auto prepared = applyOsBand(bundle);
    if (notes != nullptr)
        notes->addArray(prepared.report.notes);
    if (report != nullptr)
        *report = prepared.report;
    if (!prepared.report.errors.isEmpty())
        return DiskResult::failure(prepared.report.errors[0]);
    if (!prepared.payloadReady)
        return DiskResult::failure(prepared.error.isNotEmpty() ? prepared.error : juce::String("Export failed"));
    if (prepared.unchanged)
    {
        out = bundle.hfeOriginal;
        return DiskResult::success();
    }

    juce::MemoryBlock image;
    if (auto encoded = encodeHfe(prepared.payload, image); !encoded.ok)
        return encoded;
    auto* bytes = static_cast<uint8_t*>(image.getData());
    int bandSize = 0;
    const char* band = BinaryData::getNamedResource("Sp1200OsBand_bin", bandSize);
    if (!prepared.osBandCarried && (band == nullptr || static_cast<size_t>(bandSize) != osBandSize))
        return DiskResult::failure("Export failed");
    const auto* original = static_cast<const uint8_t*>(bundle.hfeOriginal.getData());
    int blockIndex = 0;
    for (int track = 0; track < hfeTrackCount; ++track)
    {
        if (track > 5 && track < 68)
            continue;
        const uint8_t* from = prepared.osBandCarried
                                  ? original + trackOffset(track)
                                  : reinterpret_cast<const uint8_t*>(band) + static_cast<size_t>(blockIndex) * hfeTrackBlockBytes;
        std::memcpy(bytes + trackOffset(track), from, static_cast<size_t>(hfeTrackBlockBytes));
        ++blockIndex;
    }
    out = std::move(image);
    return DiskResult::success();
}

project::Sp12ExportReport osBandReport(const project::ProjectBundle& bundle)
{
    return applyOsBand(bundle).report;
}
} // namespace ovra::disk
