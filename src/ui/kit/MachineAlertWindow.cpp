#include "ui/kit/MachineAlertWindow.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/FrameworkBoxes.h"
#include "ui/kit/LongWordBreaks.h"

namespace ovra::ui
{
namespace
{
// Characters of a word a box's line holds before the word goes on to the next line.
constexpr int alertWordChars = 48;
// What the box puts beside its text: the icon's column and the gaps at either side.
constexpr int alertTextFrame = 80 + 4 * 10;
// Room left between the box and the edges of its window, and for the layout's own measure of a
// line, which may come out a little wider than the font's.
constexpr int alertWindowMargin = 24;
constexpr float alertMeasureSlack = 8.0f;

// The longest start of `word` that fits `width`: at least one character.
int fittingChars(const juce::String& word, const juce::Font& font, float width)
{
    int chars = 1;
    while (chars < word.length() && font.getStringWidthFloat(word.substring(0, chars + 1)) <= width)
        ++chars;
    return chars;
}

// `text` with line breaks where its lines would run past `width` in `font`: between words, and
// inside a word (a long file name) wider than a line.
juce::String wrapToWidth(const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines(text))
    {
        // A line that fits keeps its spaces as they are (an indented list of names).
        if (font.getStringWidthFloat(paragraph) <= width)
        {
            lines.add(paragraph);
            continue;
        }
        juce::String line;
        for (auto word : juce::StringArray::fromTokens(paragraph, " ", ""))
        {
            const auto joined = line.isEmpty() ? word : line + " " + word;
            if (font.getStringWidthFloat(joined) <= width)
            {
                line = joined;
                continue;
            }
            if (line.isNotEmpty())
                lines.add(line);
            while (font.getStringWidthFloat(word) > width)
            {
                const int chars = fittingChars(word, font, width);
                lines.add(word.substring(0, chars));
                word = word.substring(chars);
            }
            line = word;
        }
        lines.add(line);
    }
    return lines.joinIntoString("\n");
}

// The width the text of a box over `associated` may take so that the box fits its window; 0
// without a window.
float textWidthInWindowOf(const juce::Component* associated)
{
    const auto* window = associated != nullptr ? associated->getTopLevelComponent() : nullptr;
    if (window == nullptr)
        return 0.0f;
    return static_cast<float>(window->getWidth() - alertTextFrame - 2 * alertWindowMargin) - alertMeasureSlack;
}

juce::String fitted(const juce::String& text, const juce::Font& font, const juce::Component* associated)
{
    const auto broken = breakLongWords(text, alertWordChars);
    const float width = textWidthInWindowOf(associated);
    return width > 0.0f ? wrapToWidth(broken, font, width) : broken;
}
} // namespace

// Gives the box the keyboard each time it comes on screen (its window shown after it opened).
class MachineAlertWindow::KeyboardWhenShown : private juce::ComponentMovementWatcher
{
public:
    explicit KeyboardWhenShown(MachineAlertWindow& box)
        : juce::ComponentMovementWatcher(&box)
        , mBox(box)
    {
    }

private:
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { follow(); }
    void componentVisibilityChanged() override { follow(); }
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void follow()
    {
        const bool showing = mBox.isShowing();
        if (showing && !mWasShowing)
            mBox.takeKeyboard();
        mWasShowing = showing;
    }

    MachineAlertWindow& mBox;
    bool mWasShowing = false;
};

MachineAlertWindow::MachineAlertWindow(BoxKind kind, const juce::String& title, const juce::String& message,
                                       juce::MessageBoxIconType icon, juce::Component* associatedComponent)
    : juce::AlertWindow(fitted(title, look->getAlertWindowTitleFont(), associatedComponent),
                        fitted(message, look->getAlertWindowMessageFont(), associatedComponent), icon,
                        associatedComponent)
    , mRegistration(*this, kind)
{
    setLookAndFeel(&look.get());
    // Escape presses the cancel answer, as a button: the framework's own Escape would close the
    // box without one.
    setEscapeKeyCancels(false);
}

MachineAlertWindow::~MachineAlertWindow() = default;

void MachineAlertWindow::setAnswers(const ShellDialogs::Answers& answers)
{
    const int returnAnswer = ShellDialogs::returnAnswerOf(answers);
    const int escapeAnswer = ShellDialogs::escapeAnswerOf(answers);
    // Without a default Return does what Escape does; without a cancel Escape does nothing.
    mReturnResult = (returnAnswer >= 0 ? returnAnswer : escapeAnswer) + 1;
    mEscapeResult = escapeAnswer + 1;
    for (int i = 0; i < static_cast<int>(answers.size()); ++i)
        addButton(answers[static_cast<size_t>(i)].text, i + 1);
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child))
        {
            button->setWantsKeyboardFocus(false);
            button->setMouseClickGrabsKeyboardFocus(false);
            dialogStyle::setDefaultButton(*button, button->getCommandID() == returnAnswer + 1);
        }
    setWantsKeyboardFocus(true);
}

juce::Component& MachineAlertWindow::boxHostFor(juce::Component& around)
{
    auto* top = around.getTopLevelComponent();
    if (auto* window = dynamic_cast<juce::ResizableWindow*>(top))
        if (auto* content = window->getContentComponent())
            return *content;
    return *top;
}

void MachineAlertWindow::openInWindowOf(juce::Component& around,
                                        juce::ModalComponentManager::Callback* callback,
                                        bool deleteWhenClosed)
{
    auto& host = boxHostFor(around);
    host.addChildComponent(this);
    // Centred on what it is for, and whole inside the window where the window has room.
    const auto centre = host.getLocalPoint(&around, around.getLocalBounds().getCentre());
    setBounds(getBounds().withCentre(centre).constrainedWithin(host.getLocalBounds()));
    mKeyboardWhenShown = std::make_unique<KeyboardWhenShown>(*this);
    if (auto* field = textField())
        boxes::keepKeyboardIn(*this, *field);
    enterModalState(false, callback, deleteWhenClosed);
    toFront(false);
    takeKeyboard();
}

juce::TextEditor* MachineAlertWindow::textField() const
{
    for (auto* child : getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            return field;
    return nullptr;
}

void MachineAlertWindow::takeKeyboard()
{
    if (!isShowing())
        return;
    if (auto* field = textField(); field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

bool MachineAlertWindow::keyPressed(const juce::KeyPress& key)
{
    // A key that found the keyboard elsewhere (a menu gave it back to its button) types into the
    // box's field.
    if (auto* field = textField(); field != nullptr && boxes::passKeyHome(*field, key))
        return true;
    if (dialogStyle::isPlainKey(key, juce::KeyPress::returnKey) && mReturnResult > 0)
        exitModalState(mReturnResult);
    else if (dialogStyle::isPlainKey(key, juce::KeyPress::escapeKey) && mEscapeResult > 0)
        exitModalState(mEscapeResult);
    // Every other key is the box's too: none reaches the window behind it.
    return true;
}

void MachineAlertWindow::lookAndFeelChanged()
{
    juce::AlertWindow::lookAndFeelChanged();
    // The framework's layout gives the keyboard to the box only while it has no children.
    setWantsKeyboardFocus(true);
}
} // namespace ovra::ui
