#include "EditorRig.h"
#include "XScreenPixels.h"
#include "support/MessagePump.h"
#include "ui/editor/ClosedWindowRepainter.h"
#include "ui/kit/ShellDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using ovra::test::EditorRig;

// How many pixels of the area differ between two grabs of the same window.
int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (a.getBounds() != b.getBounds())
        return area.getWidth() * area.getHeight();
    area = area.getIntersection(a.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                ++count;
    return count;
}

// A face that paints once and then stays still: nothing on it repaints by itself, so only the
// repainter can restore what a closed window covered (a face that repaints on its own, say a
// blinking light, would hide the fault wherever the X library's queue happens to be read).
class StillFace : public juce::Component
{
public:
    StillFace() { setSize(ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight); }

    void paint(juce::Graphics& g) override
    {
        for (int x = 0; x < getWidth(); x += 20)
        {
            g.setColour(juce::Colour::fromHSV((float)(x % 400) / 400.0f, 0.6f, 0.8f, 1.0f));
            g.fillRect(x, 0, 20, getHeight());
        }
    }
};

// The face in a window of its own on the test display, with the repainter the program's
// window and editor hold.
struct ClosedWindowRepaint : ::testing::Test
{
    ClosedWindowRepaint()
    {
        window.setUsingNativeTitleBar(true);
        window.setContentNonOwned(&face, true);
        window.setTopLeftPosition(40, 40);
        window.setVisible(true);
    }

    ~ClosedWindowRepaint() override
    {
        window.clearContentComponent();
        ovra::test::deliverQueuedMessages();
    }

    juce::Image screen() { return ovra::test::xscreen::grab(window); }

    // The face at rest: two grabs in a row alike, after the face has painted.
    juce::Image faceAtRest()
    {
        juce::Image shown;
        const bool rest = ovra::test::pumpMessagesUntil(
            [&]
            {
                shown = screen();
                return shown.isValid() &&
                       shown.getPixelAt(shown.getWidth() / 2, shown.getHeight() / 2) !=
                           juce::Colours::black &&
                       differingPixels(shown, screen(), shown.getBounds()) == 0;
            },
            20.0);
        EXPECT_TRUE(rest);
        return shown;
    }

    // The window's area covered by another window, in the window's pixels.
    juce::Rectangle<int> coveredBy(juce::Component& other)
    {
        return window.getLocalArea(nullptr, other.getScreenBounds()).getIntersection(window.getLocalBounds());
    }

    juce::SharedResourcePointer<ovra::ui::ClosedWindowRepainter> repainter;
    StillFace face;
    juce::DocumentWindow window{"Ovra", juce::Colours::black, 0, true};
};

struct Case
{
    const char* name;
    const char* snapshot;
    // Opens a window (a menu) or a box (inside the face's window) over the face and returns it.
    std::function<juce::Component*(juce::Component&, std::unique_ptr<ovra::ui::ShellDialogs>&)> open;
    // Closes it as a user would.
    std::function<void(juce::Component&)> close;
};

const Case cases[] = {
    {"an unsaved-changes box after Don't Save", "box",
     [](juce::Component& face, std::unique_ptr<ovra::ui::ShellDialogs>& dialogs) -> juce::Component*
     {
         using Answer = ovra::ui::ShellDialogs::Answer;
         dialogs = ovra::ui::ShellDialogs::makeNative(face);
         dialogs->ask(
             ovra::ui::ShellDialogs::Icon::question, "Unsaved changes", "Save changes to \"Untitled\"?",
             {Answer::byReturn("Save"), Answer::destroying("Don't Save"), Answer::byEscape("Cancel")}, &face,
             [](int) {});
         return juce::Component::getCurrentlyModalComponent();
     },
     [](juce::Component& box)
     {
         for (auto* child : box.getChildren())
             if (auto* button = dynamic_cast<juce::Button*>(child);
                 button != nullptr && button->getButtonText() == "Don't Save")
                 button->triggerClick();
     }},
    {"a menu closed by Escape", "menu",
     [](juce::Component& face, std::unique_ptr<ovra::ui::ShellDialogs>&) -> juce::Component*
     {
         juce::PopupMenu menu;
         for (const auto* item : {"New Project", "Open Project...", "Save Project", "Save Project As..."})
             menu.addItem(item, [] {});
         menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(
             face.localAreaToGlobal(juce::Rectangle<int>(200, 150, 1, 1))));
         juce::Component* shown = nullptr;
         ovra::test::pumpMessagesUntil(
             [&]
             {
                 shown = juce::Component::getCurrentlyModalComponent();
                 return shown != nullptr && shown->isShowing();
             },
             10.0);
         return shown;
     },
     [](juce::Component& menu) { menu.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }},
};

TEST_F(ClosedWindowRepaint, TheFaceUnderAClosedWindowIsRepaintedWithoutAPointerMove)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto atRest = faceAtRest();
        ovra::test::ComponentSnapshot::write(atRest, juce::String("ClosedWindowRepaint-face-") + c.snapshot);

        std::unique_ptr<ovra::ui::ShellDialogs> dialogs;
        auto* over = c.open(face, dialogs);
        ASSERT_NE(over, nullptr);
        ASSERT_TRUE(over->isShowing());
        const auto covered = coveredBy(*over);
        ASSERT_FALSE(covered.isEmpty());
        juce::Image open;
        ASSERT_TRUE(ovra::test::pumpMessagesUntil(
            [&]
            {
                open = screen();
                return differingPixels(atRest, open, covered) > covered.getWidth() * covered.getHeight() / 4;
            },
            10.0));
        ovra::test::ComponentSnapshot::write(open, juce::String("ClosedWindowRepaint-open-") + c.snapshot);

        c.close(*over);
        ASSERT_TRUE(ovra::test::pumpMessagesUntil(
            [] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 10.0));

        // No pointer moves from here on: the face repaints the area by itself.
        juce::Image after;
        const bool repainted = ovra::test::pumpMessagesUntil(
            [&]
            {
                after = screen();
                return differingPixels(atRest, after, covered) == 0;
            },
            5.0);
        ovra::test::ComponentSnapshot::write(after, juce::String("ClosedWindowRepaint-closed-") + c.snapshot);
        EXPECT_TRUE(repainted) << differingPixels(atRest, after, covered) << " pixels of the covered area "
                               << covered.toString() << " still differ from the face";
    }
}
} // namespace

namespace
{
// The program's editor (in the standalone window and in a host) keeps the process's repainter
// running while it is open.
TEST(ClosedWindowRepainter, RunsWhileAnEditorIsOpen)
{
    juce::SharedResourcePointer<ovra::ui::ClosedWindowRepainter> held;
    EXPECT_EQ(held.getReferenceCount(), 1);
    EditorRig rig;
    rig.open();
    EXPECT_EQ(held.getReferenceCount(), 2);
    rig.close();
    EXPECT_EQ(held.getReferenceCount(), 1);
}
} // namespace
