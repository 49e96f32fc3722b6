/*
 * Turns the client's feed items into rows of labels and buttons inside a scrolling list, below a
 * header with a close button. rebuild() is the only place that creates rows, and it records the
 * client's revision so that timerCallback() can tell when the rows are stale. Control size flows
 * from setHeaderMetrics() into the rows and then through resized() and layoutRows(), which stacks
 * them by preferred height. The focus outline is painted by the overlay itself, above its
 * children, so focus changes and scrolling both have to trigger a repaint.
 */
#include "framework/overlays/NewsOverlay.h"

#include "platform/Utf8Text.h"
#include "platform/WebBrowser.h"

#include <algorithm>

namespace qoru::ui
{
namespace
{
constexpr int rowGap = 14;

// Feed texts (already validated) become text through the one checked door.
juce::String textOf(const std::string& text)
{
    // Bytes that do not convert give an empty string, so a bad text leaves a blank label.
    return ovra::platform::utf8TextFromBytes(text.data(), text.size()).value_or(juce::String());
}

void styleRowLabel(juce::Label& label, const std::string& text, juce::Font font, juce::Colour colour)
{
    label.setText(textOf(text), juce::dontSendNotification);
    label.setFont(font);
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::topLeft);
    label.setBorderSize({});
    // A scale of 1 keeps long text from being squeezed horizontally to fit.
    label.setMinimumHorizontalScale(1.0f);
    label.setInterceptsMouseClicks(false, false);
}
} // namespace

void NewsOverlay::ListViewport::visibleAreaChanged(const juce::Rectangle<int>&)
{
    if (onVisibleAreaChanged)
        onVisibleAreaChanged();
}

NewsOverlay::Row::~Row() = default;

// Must agree with the steps in resized(): 16 + 22 + 2 + 36 = 76 without a button, plus a gap of 4
// and a button of at least 26 with one. A control size of 20 gives 106, and 40 gives 120.
int NewsOverlay::Row::preferredHeight() const
{
    if (readMoreButton == nullptr)
        return 76;
    return controlSize < 27 ? 106 : controlSize + 80;
}

void NewsOverlay::Row::resized()
{
    const int w = getWidth();
    int y = 0;
    int remaining = getHeight();
    // The next wanted pixels, or what is left of them.
    auto take = [&](int wanted)
    {
        // y moves past the strip before it is used, which is why callers place a control at y - h.
        // In a row that is too short the later strips shrink to zero and never go negative.
        const int h = std::min(remaining, wanted);
        y += h;
        remaining -= h;
        return h;
    };
    int h = take(16);
    dateLabel.setBounds(0, y - h, w, h);
    h = take(22);
    titleLabel.setBounds(0, y - h, w, h);
    take(2);
    h = take(36);
    summaryLabel.setBounds(0, y - h, w, h);
    if (readMoreButton != nullptr)
    {
        take(4);
        h = take(std::max(26, controlSize));
        readMoreButton->setBounds(0, y - h, std::min(w, std::max(96, controlSize)), h);
    }
}

NewsOverlay::NewsOverlay(news::NewsFeedClient& client, std::function<void()> onClose)
    : mClient(client)
    , mOnClose(std::move(onClose))
{
    mOpenLink = [](const std::string& link) { ovra::platform::openInWebBrowser(link); };

    setLookAndFeel(&mLook);
    setOpaque(true);
    setTitle("News");
    setWantsKeyboardFocus(true);
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);

    mTitle.setText("News", juce::dontSendNotification);
    mTitle.setFont(kestrowBoldFont(24.0f));
    mTitle.setColour(juce::Label::textColourId, palette::text);
    mTitle.setJustificationType(juce::Justification::centredLeft);
    mTitle.setTitle("News");
    addAndMakeVisible(mTitle);

    mCloseButton.setButtonText("Close");
    mCloseButton.setTitle("Close news");
    mCloseButton.setExplicitFocusOrder(1);
    mCloseButton.onClick = [this] { close(); };
    addAndMakeVisible(mCloseButton);

    mEmptyLabel.setFont(kestrowFont(18.0f));
    mEmptyLabel.setColour(juce::Label::textColourId, palette::text);
    mEmptyLabel.setJustificationType(juce::Justification::centred);
    // Added without being shown; rebuild() decides between this label and the list.
    addChildComponent(mEmptyLabel);

    mList.onVisibleAreaChanged = [this]
    {
        if (mShowFocusOutline)
            repaint();
    };
    // False keeps ownership here: mContent is a member, so the viewport must not delete it.
    mList.setViewedComponent(&mContent, false);
    mList.setScrollBarsShown(true, false, false, false);
    mList.setTitle("News items");
    mList.setExplicitFocusOrder(2);
    addAndMakeVisible(mList);

    setVisible(false);
}

NewsOverlay::~NewsOverlay()
{
    stopTimer();
    // The look is a member and is destroyed before the Component base, which must not be left
    // pointing to it.
    setLookAndFeel(nullptr);
    mRows.clear();
}

void NewsOverlay::close()
{
    if (!isVisible())
        return;
    stopTimer();
    // Hidden before the host is told, so a close() made from within the callback returns at once.
    setVisible(false);
    if (mOnClose)
        mOnClose();
}

void NewsOverlay::setHeaderMetrics(bool closeOnLeft, int controlSize)
{
    if (closeOnLeft == mCloseOnLeft && controlSize == mControlSize)
        return;
    mCloseOnLeft = closeOnLeft;
    mControlSize = controlSize;
    // Rows need the new size before resized() asks for their heights. A row lays itself out again
    // only when its bounds change size, which suffices: below 27 its layout is the same for every
    // control size.
    for (auto& row : mRows)
        row->controlSize = controlSize;
    resized();
    repaint();
}

// With width 400, height 300 and control size 0, the header is 52 high and the 84 wide button sits
// at x = 300, or at 16 when on the left. The list then starts at y = 60 and is 232 high, leaving 8
// pixels below it.
void NewsOverlay::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int cs = mControlSize;
    const int c = std::max(0, w - 32);
    const int bw = std::max(84, cs);
    const int bh = std::max(30, cs);
    const int hh = std::min(std::max(h, 0), std::max(36, cs) + 16);
    const int m = std::min(c, bw);
    const int d = c - m;

    // When the panel is narrower than the button needs, m - bw is negative and centres the button
    // on the space: width 100 gives x = 8.
    const int closeX = mCloseOnLeft ? (m - bw) / 2 + 16 : d + (m - bw) / 2 + 16;
    mCloseButton.setBounds(closeX, (hh - bh) / 2, bw, bh);
    if (mCloseOnLeft)
        mTitle.setBounds(m + std::min(d, 12) + 16, 0, d - std::min(d, 12), hh);
    else
        mTitle.setBounds(16, 0, d, hh);

    const int rest = std::max(h, 0) - hh;
    const int g = std::min(rest, 8);
    const juce::Rectangle<int> listArea(16, hh + g, c, rest - g - std::min(rest - g, 8));
    mEmptyLabel.setBounds(listArea);
    mList.setBounds(listArea);
    layoutRows();
}

void NewsOverlay::layoutRows()
{
    // Reads the list's width, so the list must have its bounds first. The scroll bar's width is
    // always set aside, so rows keep their width whether or not it shows.
    const int rowWidth = std::max(0, mList.getWidth() - mList.getScrollBarThickness());
    int y = 0;
    for (auto& row : mRows)
    {
        const int height = row->preferredHeight();
        row->setBounds(0, y, rowWidth, height);
        y += height + rowGap;
    }
    // The last row has no gap after it: heights 76 and 106 give 196. The empty case avoids a
    // negative height.
    mContent.setSize(rowWidth, mRows.empty() ? 0 : y - rowGap);
}

void NewsOverlay::rebuild()
{
    mLastRevision = mClient.revision();
    const auto items = mClient.items();
    mRows.clear();

    // Only rows with a link use up a number, so the buttons are numbered 2, 3, 4 without holes.
    int focusOrder = 2;
    for (const auto& item : items)
    {
        auto row = std::make_unique<Row>();
        styleRowLabel(row->dateLabel, item.publishedAt, kestrowFont(14.0f), palette::muted);
        styleRowLabel(row->titleLabel, item.title, kestrowBoldFont(19.0f), palette::text);
        styleRowLabel(row->summaryLabel, item.summary, kestrowFont(15.0f), palette::text);
        row->addAndMakeVisible(row->dateLabel);
        row->addAndMakeVisible(row->titleLabel);
        row->addAndMakeVisible(row->summaryLabel);
        row->setTitle(textOf(item.title));
        row->setDescription(textOf(item.publishedAt) + ". " + textOf(item.summary));
        if (!item.link.empty())
        {
            row->readMoreButton = std::make_unique<juce::TextButton>("Read more");
            row->readMoreButton->setTitle("Read more: " + textOf(item.title));
            row->readMoreButton->setExplicitFocusOrder(focusOrder++);
            // The link is captured by value because the items are local to this call, while
            // mOpenLink is looked up at the click, so a later replacement takes effect.
            row->readMoreButton->onClick = [this, link = item.link]
            {
                if (mOpenLink)
                    mOpenLink(link);
            };
            row->addAndMakeVisible(*row->readMoreButton);
        }
        row->controlSize = mControlSize;
        mContent.addAndMakeVisible(*row);
        mRows.push_back(std::move(row));
    }

    if (mClient.isDone())
        mEmptyLabel.setText(mClient.isOnline() ? "No news yet." : "No news offline.",
                            juce::dontSendNotification);
    else
        mEmptyLabel.setText("No news offline.", juce::dontSendNotification);
    mEmptyLabel.setVisible(mRows.empty());
    mList.setVisible(!mRows.empty());
    layoutRows();
    repaint();
}

void NewsOverlay::timerCallback()
{
    if (!isVisible() || mClient.revision() == mLastRevision)
        return;
    // Done before rebuild(), so any revision change this causes is already recorded there and does
    // not trigger another rebuild.
    mClient.markAllRead();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Must be worked out before rebuild() destroys the rows; afterwards the focused pointer may
    // dangle and only this flag is used.
    const bool focusInRows = focused != nullptr && mContent.isParentOf(focused);
    rebuild();
    if (focusInRows && mCloseButton.isShowing())
        mCloseButton.grabKeyboardFocus();
}

bool NewsOverlay::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape with a modifier is left unhandled, so it can travel on to other key handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() ||
        mods.isAltDown() || mods.isCommandDown())
        return false;
    close();
    return true;
}

void NewsOverlay::focusOfChildComponentChanged(FocusChangeType)
{
    if (mShowFocusOutline)
        repaint();
}

void NewsOverlay::paint(juce::Graphics& g)
{
    g.fillAll(palette::background);
    const int w = getWidth();
    // From 33 pixels on, the line between the 16 pixel margins is at least one pixel wide.
    if (w >= 33)
    {
        g.setColour(palette::muted.withAlpha(static_cast<juce::uint8>(0x59)));
        g.fillRect(16, std::max(36, mControlSize) + 16, w - 32, 1);
    }
}

void NewsOverlay::paintOverChildren(juce::Graphics& g)
{
    if (!mShowFocusOutline)
        return;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == this || !isParentOf(focused) || !focused->isShowing())
        return;
    auto area = getLocalArea(focused, focused->getLocalBounds()).expanded(2);
    if (mList.isParentOf(focused))
    {
        // Clipped to the list so that the outline of a button scrolled partly out of view does not
        // run over the header.
        area = area.getIntersection(mList.getBounds());
        if (area.isEmpty())
            return;
    }
    area = area.getIntersection(getLocalBounds());
    if (area.getWidth() > 0 && area.getHeight() > 0)
    {
        g.setColour(palette::accent);
        g.drawRect(area, 2);
    }
}
} // namespace qoru::ui
