#include "app/StandaloneApp.h"

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &standaloneAppFactory;
    return juce::JUCEApplicationBase::main(argc, (const char**) argv);
}
