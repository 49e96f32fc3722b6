#include "support/TempFolder.h"

namespace ovra::test
{
TempFolder::TempFolder()
    : mFolder(juce::File::createTempFile("ovra-test"))
{
    mFolder.createDirectory();
}

TempFolder::~TempFolder()
{
    mFolder.deleteRecursively();
}
} // namespace ovra::test
