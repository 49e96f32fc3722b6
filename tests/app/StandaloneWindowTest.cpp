// The main window appears on the desktop and goes away cleanly when closed.
#include "app/StandaloneWindow.h"

#include <gtest/gtest.h>

TEST(StandaloneWindow, OpensOnTheDesktopAndClosesOnRequest)
{
    auto window = std::make_unique<StandaloneWindow>("Ovra");
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isVisible());
    EXPECT_GT(window->getWidth(), 0);
    EXPECT_GT(window->getHeight(), 0);

    int closeRequests = 0;
    window->onCloseRequested = [&] { ++closeRequests; };
    window->closeButtonPressed();
    EXPECT_EQ(closeRequests, 1);

    window.reset();
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);
}
