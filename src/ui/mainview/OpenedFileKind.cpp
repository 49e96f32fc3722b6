/*
 * Tests what a file holds before looking at its extension, so a good image is recognised and
 * returned before its extension could mark it as bad. Whatever no test claims falls through as a
 * project.
 */
#include "ui/mainview/OpenedFileKind.h"

#include "disk/Sp12Import.h"
#include "project/LegacyImport.h"

namespace ovra::ui::mainview
{
namespace
{
constexpr juce::int64 hfeBytes = 2540544;

bool beginsAsZip(const juce::File& file)
{
    // A file that does not open or has fewer than four bytes does not count as a ZIP.
    juce::FileInputStream in(file);
    char magic[4] = {};
    return in.openedOk() && in.read(magic, 4) == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 &&
           magic[3] == 4;
}
} // namespace

bool isSp12MemoryImage(const juce::File& file)
{
    return disk::isSp12PayloadFile(file) && !file.hasFileExtension("ovra") && !beginsAsZip(file);
}

OpenedFileKind classifyOpenedFile(const juce::File& file)
{
    using Kind = OpenedFileKind::Kind;
    if (project::isLegacyProjectFile(file))
        return {Kind::legacyProject, {}};
    if (isSp12MemoryImage(file))
        return {Kind::memoryImage, {}};
    if (disk::isHfeImageFile(file))
        return {Kind::hfeImage, {}};
    if (file.hasFileExtension("sp12"))
        return {Kind::badImage, "Not an SP-1200 image\n(wrong size)"};
    // The image test above has already turned this file down, so a size equal to hfeBytes leaves
    // the header as the reason.
    if (file.hasFileExtension("hfe"))
        return {Kind::badImage, file.getSize() == hfeBytes ? "Not an SP-1200 image\n(bad HFE header)"
                                                           : "Not an SP-1200 image\n(wrong size)"};
    return {Kind::project, {}};
}
} // namespace ovra::ui::mainview
