#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui::mainview
{
// What a file handed to the program to open is: a legacy project archive, an SP-1200 memory
// image (by its size), an HFE floppy image (by size and header), a file that claims to be an
// image but is not (with the reason), or a project.
struct OpenedFileKind
{
    enum class Kind
    {
        legacyProject,
        memoryImage,
        hfeImage,
        badImage,
        project
    };
    Kind kind = Kind::project;
    juce::String reason; // for badImage
};

// A ZIP archive (a project container) or a file ending ".ovra" is never taken for a memory
// image, whatever its size.
bool isSp12MemoryImage(const juce::File& file);
OpenedFileKind classifyOpenedFile(const juce::File& file);
} // namespace ovra::ui::mainview
