// Mouse gestures delivered to a component the way the framework delivers them: press, drags
// and release at positions in the component's coordinates, with the press position and drag
// flag the handlers read.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::test
{
class SyntheticMouse
{
public:
    explicit SyntheticMouse(juce::Component& target)
        : mTarget(target)
    {
    }

    void press(juce::Point<int> at)
    {
        mDown = at.toFloat();
        mDragged = false;
        mTarget.mouseDown(make(mDown));
    }
    void drag(juce::Point<int> to)
    {
        mDragged = true;
        mTarget.mouseDrag(make(to.toFloat()));
    }
    void release(juce::Point<int> at) { mTarget.mouseUp(make(at.toFloat())); }
    void click(juce::Point<int> at)
    {
        press(at);
        release(at);
    }
    void move(juce::Point<int> to) { mTarget.mouseMove(make(to.toFloat())); }
    void exit(juce::Point<int> at) { mTarget.mouseExit(make(at.toFloat())); }

private:
    juce::MouseEvent make(juce::Point<float> at) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &mTarget, &mTarget, now, mDown, now, 1, mDragged);
    }

    juce::Component& mTarget;
    juce::Point<float> mDown;
    bool mDragged = false;
};

// Writes a component's snapshot as PNG beside the test program (folder "snapshots").
inline juce::Image snapshotOf(juce::Component& component, const juce::String& name)
{
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile("snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}
} // namespace ovra::test
