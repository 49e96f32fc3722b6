// The pop-up menu on screen, as a user meets it: its items with their texts, ticks and whether
// they can be chosen, and choosing one through the menu's own item handler.
#pragma once

#include "support/MessagePump.h"
#include "support/QueuedMessages.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::test
{
struct OpenMenu
{
    struct Item
    {
        juce::String text;
        bool enabled = false;
        bool ticked = false;
        juce::Component* component = nullptr;
    };

    // The menu window showing now; null when none is.
    static juce::Component* window()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent(i); c != nullptr && c->isShowing())
                if (auto* handler = c->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
                    return c;
        return nullptr;
    }

    static std::vector<Item> items()
    {
        std::vector<Item> list;
        if (auto* menu = window())
            for (auto* child : menu->getChildren())
                if (auto* handler = child->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                    list.push_back({handler->getTitle(),
                                    handler->getActions().contains(juce::AccessibilityActionType::press),
                                    handler->getCurrentState().isChecked(), child});
        return list;
    }

    static juce::StringArray texts()
    {
        juce::StringArray result;
        for (const auto& item : items())
            result.add(item.text);
        return result;
    }

    // Chooses the item with that text; false when no menu shows it or it cannot be chosen. The
    // menu's answer is delivered before this returns.
    static bool choose(const juce::String& text)
    {
        for (const auto& item : items())
            if (item.text == text && item.enabled)
            {
                item.component->getAccessibilityHandler()->getActions().invoke(
                    juce::AccessibilityActionType::press);
                waitUntilClosed();
                return true;
            }
        return false;
    }

    static void dismiss()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        waitUntilClosed();
    }

    // Until the menu has left the screen and its modal state (a slow machine takes a while) and
    // its answer, a message, has run, so that the next click reaches the window again. The answer
    // may open a dialog of its own, modal in turn.
    static void waitUntilClosed()
    {
        deliverQueuedMessages();
        if (!pumpMessagesUntil([] { return window() == nullptr && !isMenu(juce::Component::getCurrentlyModalComponent()); },
                               30.0))
            ADD_FAILURE() << "the menu did not close";
        deliverQueuedMessages();
    }

    static bool isMenu(juce::Component* c)
    {
        auto* handler = c != nullptr ? c->getAccessibilityHandler() : nullptr;
        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
    }
};
} // namespace ovra::test
