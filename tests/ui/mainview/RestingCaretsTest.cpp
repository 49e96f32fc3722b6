#include "framework/FlatLookAndFeel.h"
#include "support/QueuedMessages.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mainview/MachineView.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace
{
// Every text editor under a component, shown or not.
void collectEditors(juce::Component& parent, std::vector<juce::TextEditor*>& editors)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
            editors.push_back(editor);
        collectEditors(*child, editors);
    }
}

// The caret an editor made (none when its look made none).
juce::CaretComponent* caretIn(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*>(child))
            return caret;
        if (auto* caret = caretIn(*child))
            return caret;
    }
    return nullptr;
}

// Where an editor sits: the classes of its owners up to the main view.
juce::String placeOf(juce::Component& editor)
{
    juce::String place;
    for (auto* c = editor.getParentComponent(); c != nullptr; c = c->getParentComponent())
        place = juce::String(typeid(*c).name()) + (c->getComponentID().isEmpty() ? "" : "#" + c->getComponentID()) +
                (place.isEmpty() ? "" : " > " + place);
    return place + " > " + editor.getName();
}
} // namespace

// A text editor's caret wakes the program only while somebody types into it: at rest, with the
// main view open, no caret of any view blinks, whichever look draws the view.
TEST(RestingCarets, NoTextFieldOfTheMainViewBlinksItsCaretWhileNobodyTypesIntoIt)
{
    ovra::test::MainViewRig rig;
    auto& view = *rig.view;
    view.setVisible(true);
    ovra::test::UiDriver driver(view);
    // What showing the view posted (focus moves, first ticks) has run before the carets are read.
    ovra::test::deliverQueuedMessages();

    std::vector<juce::TextEditor*> editors;
    collectEditors(view, editors);
    ASSERT_FALSE(editors.empty());
    for (auto* editor : editors)
    {
        if (editor->hasKeyboardFocus(false))
            continue;
        auto* caret = caretIn(*editor);
        if (caret == nullptr)
            continue;
        const auto* focused = dynamic_cast<const qoru::ui::FocusedCaret*>(caret);
        EXPECT_NE(focused, nullptr) << "the framework's caret blinks for ever: " << placeOf(*editor);
        if (focused != nullptr)
        {
            EXPECT_FALSE(focused->isBlinking()) << placeOf(*editor);
        }
    }
}
