#include "support/MessagePump.h"
#include "ui/editor/RealInput.h"
#include "ui/kit/ShellDialogs.h"

#include <gtest/gtest.h>

namespace
{
namespace realinput = ovra::test::realinput;
using Icon = ovra::ui::ShellDialogs::Icon;

// The boxes on screen (inside the window they are for), oldest first.
std::vector<juce::AlertWindow*> shellBoxesShowing()
{
    std::vector<juce::AlertWindow*> boxes;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i));
            box != nullptr && box->isShowing())
            boxes.push_back(box);
    return boxes;
}

juce::Button* shellBoxButton(juce::AlertWindow& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// A click of the display's real pointer on a box's button.
bool clickShellBoxButton(juce::AlertWindow& box, const juce::String& text)
{
    auto* button = shellBoxButton(box, text);
    if (button == nullptr)
        return false;
    const auto centre = button->localPointToGlobal(button->getLocalBounds().getCentre());
    return realinput::movePointer(centre) && realinput::sendButton(1, true) && realinput::sendButton(1, false);
}

// An alert and a question asked at once from two holders of dialogs (as the settings' alert
// and the plug-in scan's question at start-up): one box shows at a time, the alert first, and
// real clicks answer each; the question then shows and takes its own clicks.
TEST(ShellDialogsQueue, AnAlertAndAQuestionComeOneAtATimeEachTakingTheClicks)
{
    ovra::test::xtest::KeyboardTurn turn;
    juce::Component owner;
    owner.setSize(900, 670);
    owner.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    owner.setTopLeftPosition(20, 20);
    owner.setVisible(true);

    auto alerts = ovra::ui::ShellDialogs::makeNative(owner);
    auto questions = ovra::ui::ShellDialogs::makeNative(owner);
    int alertClosed = 0;
    int answer = -2;
    alerts->showMessage(Icon::warning, "Settings", "Could not save the settings file.", &owner,
                        [&] { ++alertClosed; });
    questions->ask(
        Icon::question, "Scan for plugins", "Scan now?",
        {ovra::ui::ShellDialogs::Answer::byReturn("OK"), ovra::ui::ShellDialogs::Answer::byEscape("Cancel")},
        &owner, [&](int choice) { answer = choice; });

    ASSERT_TRUE(realinput::waitFor([] { return !shellBoxesShowing().empty(); }));
    ovra::test::deliverQueuedMessages();
    auto boxes = shellBoxesShowing();
    ASSERT_EQ(boxes.size(), 1u) << "a second box over the first";
    EXPECT_EQ(boxes.front()->getName(), "Settings");
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), boxes.front());

    ASSERT_TRUE(clickShellBoxButton(*boxes.front(), "OK"));
    ASSERT_TRUE(realinput::waitFor([&] { return alertClosed == 1; }));
    EXPECT_EQ(answer, -2);

    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE(realinput::waitFor(
        [&]
        {
            const auto shown = shellBoxesShowing();
            question = shown.size() == 1 && shown.front()->getName() == "Scan for plugins" ? shown.front() : nullptr;
            return question != nullptr && juce::Component::getCurrentlyModalComponent() == question;
        }));
    ASSERT_TRUE(clickShellBoxButton(*question, "Cancel"));
    ASSERT_TRUE(realinput::waitFor([&] { return answer == 1; }));
    EXPECT_TRUE(realinput::waitFor([] { return shellBoxesShowing().empty(); }));
}
} // namespace
