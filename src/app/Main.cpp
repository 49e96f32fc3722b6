#include "app/StandaloneApp.h"
#include "platform/FontFolders.h"
#include "platform/ProgramArguments.h"

using ovra::app::standaloneAppFactory;

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &standaloneAppFactory;
    // The framework reads the arguments as UTF-8 without checking them: only text gets through.
    auto arguments = ovra::platform::utf8ProgramArguments(argc, argv);
    // Its font scan reads names through its own iterator too: only folders whose names are text.
    ovra::platform::nameFontFoldersForTheFramework();
    return juce::JUCEApplicationBase::main(static_cast<int>(arguments.size()), arguments.data());
}
