// A processor under a chosen wrapper with its own settings, the face's assets loaded, and the
// editor built for it (with or without a news client), for the editor's tests.
#pragma once

#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/ComponentSnapshot.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "framework/feeds/JuceNewsStore.h"
#include "framework/feeds/NewsFeedClient.h"
#include "ui/editor/PluginEditor.h"
#include "ui/editor/RealInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovra::test
{
struct EditorRig
{
    explicit EditorRig(juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
        : owner(folder.path(), "EditorRig", type)
    {
    }

    PluginProcessor& processor() { return *owner.processor; }
    SettingsStore& settings() { return processor().getSettingsStore(); }

    ui::PluginEditor& open(qoru::news::NewsFeedClient* news = nullptr)
    {
        editor = std::make_unique<ui::PluginEditor>(processor(), news);
        return *editor;
    }
    void close() { editor.reset(); }

    LoadedFaceAssets assets;
    TempFolder folder;
    ProcessorWithOwnSettings owner;
    std::unique_ptr<ui::PluginEditor> editor;
};

// A news client that has finished loading its feed from the cache in a folder of its own, with
// the items (id and title) and the ids already read; nothing goes to the network.
class CachedNewsClient
{
public:
    explicit CachedNewsClient(const std::vector<std::pair<std::string, std::string>>& items = {},
                              const std::vector<std::string>& readIds = {})
        : mStore(mFolder.path(), "ovra")
    {
        if (!items.empty())
        {
            juce::String feed = R"({"schemaVersion":1,"items":[)";
            for (size_t i = 0; i < items.size(); ++i)
                feed << (i > 0 ? "," : "") << R"({"id":")" << items[i].first
                     << R"(","publishedAt":"2024-05-01","text":{"en":{"title":")" << items[i].second
                     << R"(","summary":"s","body":"b"}}})";
            feed << "]}";
            mStore.cacheFile().replaceWithText(feed);
        }
        juce::String marks;
        for (const auto& id : readIds)
            marks << id << "\n";
        if (marks.isNotEmpty())
            mStore.readMarksFile().replaceWithText(marks, false, false, "\n");
        client.start();
        // The client reads its cache on a thread of its own.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + realinput::waitLimitMs;
        while (!client.isDone() && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::Thread::sleep(2);
        if (!client.isDone())
            ADD_FAILURE() << "the news client did not finish reading its cache";
    }

private:
    TempFolder mFolder;
    qoru::news::JuceNewsStore mStore;

public:
    qoru::news::NewsFeedClient client{nullptr, &mStore, "", "ovra", {}};
};

// The editor on the test display as its own window with the keyboard focus.
class EditorOnDesktop
{
public:
    explicit EditorOnDesktop(ui::PluginEditor& editor)
        : mEditor(editor)
    {
        // Away from the top-left corner, where other tests put their windows on the shared display.
        mEditor.setTopLeftPosition(1020, 400);
        mEditor.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        mEditor.setVisible(true);
        focus();
    }
    ~EditorOnDesktop() { mEditor.removeFromDesktop(); }

    // Brings the window to the front with the keyboard focus (another test's window may have
    // taken it) and waits until the focus has come; a failure when it does not.
    bool focus() { return realinput::takeFocus(mEditor, mEditor); }
    bool hasFocus() const
    {
        auto* peer = mEditor.getPeer();
        return peer != nullptr && peer->isFocused() && mEditor.hasKeyboardFocus(true);
    }

private:
    ui::PluginEditor& mEditor;
};
} // namespace ovra::test
