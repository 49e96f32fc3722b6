#pragma once

#include <juce_core/juce_core.h>

namespace ovra::test
{
// A fresh folder under the system's temporary directory, deleted with everything in
// it when the object goes away.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const juce::File& path() const { return mFolder; }
    juce::File file(const juce::String& name) const { return mFolder.getChildFile(name); }

private:
    juce::File mFolder;
};
} // namespace ovra::test
