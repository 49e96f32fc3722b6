#include "support/ComponentSnapshot.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace ovra::test
{
juce::Image ComponentSnapshot::render(juce::Component& component, float scale)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, scale);
}

juce::File ComponentSnapshot::snapshotFolder()
{
    return juce::File(OVRA_SNAPSHOT_DIR);
}

juce::File ComponentSnapshot::write(const juce::Image& image, const juce::String& name)
{
    auto folder = snapshotFolder();
    folder.createDirectory();
    auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

juce::Image ComponentSnapshot::renderAndWrite(juce::Component& component, const juce::String& name,
                                              float scale)
{
    auto image = render(component, scale);
    write(image, name);
    return image;
}

juce::Component* ComponentSnapshot::findById(juce::Component& root, const juce::String& componentId)
{
    if (root.getComponentID() == componentId)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findById(*child, componentId))
            return found;
    return nullptr;
}

juce::Colour ComponentSnapshot::colourAt(const juce::Image& image, juce::Point<int> pointInRoot, float scale)
{
    const auto p = (pointInRoot.toFloat() * scale).toInt();
    return image.getPixelAt(p.x, p.y);
}

juce::Colour ComponentSnapshot::colourAt(const juce::Image& image, juce::Component& root,
                                         const juce::String& componentId, juce::Point<int> pointInComponent,
                                         float scale)
{
    auto* component = findById(root, componentId);
    EXPECT_NE(component, nullptr) << "no component " << componentId;
    if (component == nullptr)
        return {};
    return colourAt(image, root.getLocalPoint(component, pointInComponent), scale);
}

int ComponentSnapshot::countDiffering(const juce::Image& image, juce::Rectangle<int> areaInRoot,
                                      juce::Colour colour, int tolerance, float scale)
{
    const auto area =
        (areaInRoot.toFloat() * scale).getSmallestIntegerContainer().getIntersection(image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (std::abs(c.getRed() - colour.getRed()) > tolerance ||
                std::abs(c.getGreen() - colour.getGreen()) > tolerance ||
                std::abs(c.getBlue() - colour.getBlue()) > tolerance ||
                std::abs(c.getAlpha() - colour.getAlpha()) > tolerance)
                ++count;
        }
    return count;
}

UiDriver::UiDriver(juce::Component& content)
    : mContent(content)
{
    mContent.setOpaque(true);
    mContent.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    mContent.setVisible(true);
    deliverQueuedMessages();
}

UiDriver::~UiDriver()
{
    if (mContent.isOnDesktop())
        mContent.removeFromDesktop();
    deliverQueuedMessages();
}

juce::ComponentPeer& UiDriver::peer() const
{
    auto* peer = mContent.getPeer();
    jassert(peer != nullptr);
    return *peer;
}

void UiDriver::send(juce::MouseInputSource::InputSourceType type, juce::Point<int> p, juce::ModifierKeys mods,
                    juce::int64 time, bool deliver)
{
    const auto current = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    peer().handleMouseEvent(type, p.toFloat(), mods, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, time, {}, 0);
    juce::ModifierKeys::currentModifiers = current.withoutMouseButtons();
    if (deliver)
        deliverQueuedMessages();
}

void UiDriver::move(juce::Point<int> p)
{
    send(juce::MouseInputSource::InputSourceType::mouse, p, mHeld, juce::Time::currentTimeMillis());
}

void UiDriver::pressAt(juce::Point<int> p, juce::ModifierKeys buttons, juce::int64 time, Hold hold)
{
    send(juce::MouseInputSource::InputSourceType::mouse, p, mHeld.withoutMouseButtons(), time);
    mHeld = buttons;
    mPressTime = time;
    // A quick click's release follows its press before anything else runs, as it does when a
    // busy machine reads both at once; a menu that the press opened stays open at a release
    // within 250 ms.
    send(juce::MouseInputSource::InputSourceType::mouse, p, mHeld, time, hold == Hold::held);
    // A hand's press on a button lasts long enough to be drawn. A press never drawn makes the
    // button flash its pressed look on a 100 ms timer after the release; that timer asks where
    // the display's own pointer is (elsewhere on the test display) and, if it fires while the
    // next press on that button is held, lets go of the button, which then swallows that click.
    // (Only buttons: drawing takes long under a sanitizer.)
    const auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (const auto* button = dynamic_cast<const juce::Button*>(under);
        button != nullptr && !button->getTriggeredOnMouseDown())
        peer().performAnyPendingRepaintsNow();
}

void UiDriver::releaseAt(juce::Point<int> p, juce::int64 time)
{
    mHeld = mHeld.withoutMouseButtons();
    send(juce::MouseInputSource::InputSourceType::mouse, p, mHeld, time);
}

void UiDriver::press(juce::Point<int> p, juce::ModifierKeys buttons)
{
    pressAt(p, buttons, juce::Time::currentTimeMillis(), Hold::held);
}

void UiDriver::dragTo(juce::Point<int> p, juce::ModifierKeys buttons)
{
    mHeld = buttons;
    send(juce::MouseInputSource::InputSourceType::mouse, p, mHeld, juce::Time::currentTimeMillis());
}

void UiDriver::release(juce::Point<int> p)
{
    releaseAt(p, juce::Time::currentTimeMillis());
}

// A click is quick by its events' times, however long a busy machine takes to deliver them: a
// press held past 300 ms counts as a long press or a drag.
void UiDriver::click(juce::Point<int> p, juce::ModifierKeys buttons)
{
    pressAt(p, buttons, juce::Time::currentTimeMillis(), Hold::quick);
    releaseAt(p, mPressTime + clickMilliseconds);
}

void UiDriver::rightClick(juce::Point<int> p)
{
    click(p, juce::ModifierKeys::rightButtonModifier);
}

void UiDriver::ctrlClick(juce::Point<int> p)
{
    click(p, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
}

// The second click follows the first by its events' times, so it is a double click on any machine.
void UiDriver::doubleClick(juce::Point<int> p)
{
    click(p);
    const auto second = mPressTime + 2 * clickMilliseconds;
    pressAt(p, juce::ModifierKeys::leftButtonModifier, second, Hold::quick);
    releaseAt(p, second + clickMilliseconds);
}

juce::Point<int> UiDriver::centreOf(const juce::Component& component) const
{
    return mContent.getLocalPoint(&component, component.getLocalBounds().getCentre());
}

bool UiDriver::key(const juce::KeyPress& key)
{
    const bool used = peer().handleKeyPress(key);
    deliverQueuedMessages();
    return used;
}

void UiDriver::runFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}
} // namespace ovra::test
