#include "support/TempFolder.h"

#include "platform/FolderListing.h"

namespace ovra::test
{
TempFolder::TempFolder()
    : mFolder(juce::File::createTempFile("ovra-test"))
{
    mFolder.createDirectory();
}

TempFolder::~TempFolder()
{
    // Entries of any name: a test may leave names that are not UTF-8 text.
    platform::removeFolderTree(mFolder);
}
} // namespace ovra::test
