#include "app/StandaloneApp.h"

#include <iostream>

void StandaloneApp::initialise(const juce::String&)
{
    std::cerr << "StandaloneApp: starting " << getApplicationName() << " " << getApplicationVersion()
              << std::endl;
    mMainWindow = std::make_unique<StandaloneWindow>(getApplicationName());
    mMainWindow->onCloseRequested = [this] { systemRequestedQuit(); };
}

void StandaloneApp::shutdown()
{
    mMainWindow.reset();
    std::cerr << "StandaloneApp: shut down" << std::endl;
}

void StandaloneApp::systemRequestedQuit()
{
    quit();
}

void StandaloneApp::anotherInstanceStarted(const juce::String&)
{
}
