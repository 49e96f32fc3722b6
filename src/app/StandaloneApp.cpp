#include "app/StandaloneApp.h"

#include <iostream>

void StandaloneApp::initialise(const juce::String&)
{
    std::cerr << "StandaloneApp: starting " << getApplicationName() << " " << getApplicationVersion()
              << std::endl;
    mMainWindow = std::make_unique<StandaloneWindow>(StandaloneWindow::Parts{}, nullptr);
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
