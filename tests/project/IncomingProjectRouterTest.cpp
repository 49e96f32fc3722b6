/*
 * Exercises the hand-over of an incoming project file to whichever receiver is registered. The
 * router is static, so a waiting path and a registration outlive a test unless they are cleared. A
 * waiting file is taken when a non-empty receiver registers, but reaches it through the message
 * queue, so the tests pump messages before they look. If the receiver has gone by then, the copy
 * is discarded.
 */
#include "project/IncomingProjectRouter.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using ovra::project::IncomingProjectRouter;

namespace
{
// Asks for the temporary folder on each call, so a path made after TMPDIR has changed follows the
// new setting.
juce::File incomingFolder(const juce::String& name)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
}
} // namespace

TEST(IncomingProjectRouter, WaitingFileIsDeliveredOnceAsynchronously)
{
    // The value is never read. Its address alone identifies who registered the receiver.
    int owner = 0;
    IncomingProjectRouter::setPendingFile(juce::File("/tmp/ovra-incoming-x/a.ovra"));
    IncomingProjectRouter::setIncomingFileCallback({}, &owner);
    EXPECT_EQ(IncomingProjectRouter::pendingFile(), "/tmp/ovra-incoming-x/a.ovra") << "an empty receiver leaves it";

    std::vector<juce::File> received;
    IncomingProjectRouter::setIncomingFileCallback([&](const juce::File& f) { received.push_back(f); }, &owner);
    EXPECT_TRUE(received.empty()) << "never inside the registration";
    // The path is taken at registration, before the delivery, so a second registration cannot
    // queue the same file again.
    EXPECT_EQ(IncomingProjectRouter::pendingFile(), "");
    ovra::test::deliverQueuedMessages();
    ASSERT_EQ(received.size(), 1u);
    IncomingProjectRouter::setIncomingFileCallback([&](const juce::File& f) { received.push_back(f); }, &owner);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(received.size(), 1u);

    int other = 0;
    IncomingProjectRouter::setIncomingFileCallback([&](const juce::File& f) { received.push_back(f); }, &other);
    IncomingProjectRouter::clearIncomingFileCallback(&owner);
    IncomingProjectRouter::setPendingFile(juce::File("/nonexistent/b.ovra"));
    IncomingProjectRouter::setIncomingFileCallback([&](const juce::File& f) { received.push_back(f); }, &other);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(received.size(), 2u) << "a stale owner does not clear a newer registration";
    // The receiver refers to locals of this test and must not stay registered after it.
    IncomingProjectRouter::clearIncomingFileCallback(&other);
}

TEST(IncomingProjectRouter, UnregisteredReceiverMeansTheCopyIsDiscarded)
{
    const auto folder = incomingFolder("ovra-incoming-router-test");
    ASSERT_TRUE(folder.createDirectory());
    const auto copy = folder.getChildFile("p.ovra");
    ASSERT_TRUE(copy.replaceWithText("x"));
    int owner = 0;
    IncomingProjectRouter::setPendingFile(copy);
    // Registration queues the delivery and the next line removes the receiver before the queue
    // runs. The FAIL would show a message that kept its own copy of the receiver.
    IncomingProjectRouter::setIncomingFileCallback([](const juce::File&) { FAIL(); }, &owner);
    IncomingProjectRouter::clearIncomingFileCallback(&owner);
    ovra::test::deliverQueuedMessages();
    // The folder that held the copy goes as well, not just the file.
    EXPECT_FALSE(folder.exists());
}

TEST(IncomingProjectRouter, DiscardDeletesOnlyHandOverFoldersInTheTemporaryFolder)
{
    ovra::test::TempFolder root;
    ASSERT_TRUE(root.file("system-temp").createDirectory());
    // Points the temporary folder at a subfolder of the test's own root, so that a folder beside
    // it counts as lying outside. The variable is restored before the root is removed, because
    // locals are destroyed in reverse order.
    ovra::test::ScopedEnvironment tmp("TMPDIR", root.file("system-temp").getFullPathName().toRawUTF8());
    const auto handOver = incomingFolder("ovra-incoming-discard-1");
    // A nested file shows that the hand-over folder is deleted with all its contents.
    ASSERT_TRUE(handOver.getChildFile("sub").createDirectory());
    ASSERT_TRUE(handOver.getChildFile("sub/x.wav").replaceWithText("x"));
    const auto copy = handOver.getChildFile("p.ovra");
    ASSERT_TRUE(copy.replaceWithText("x"));
    IncomingProjectRouter::discardIncomingCopy(copy);
    EXPECT_FALSE(handOver.exists()) << "the whole hand-over folder goes";

    // A user's folder that merely carries the prefix keeps everything but the file itself.
    const auto userFolder = root.file("user").getChildFile("ovra-incoming-mine");
    ASSERT_TRUE(userFolder.createDirectory());
    const auto project = userFolder.getChildFile("Beat.ovra");
    const auto sibling = userFolder.getChildFile("Other.ovra");
    ASSERT_TRUE(project.replaceWithText("x"));
    ASSERT_TRUE(sibling.replaceWithText("keep"));
    IncomingProjectRouter::discardIncomingCopy(project);
    EXPECT_FALSE(project.exists());
    EXPECT_TRUE(sibling.exists()) << "no recursive delete outside the temporary folder";

    // Here the place is right and the prefix is not, so the file goes and the folder stays.
    const auto upper = incomingFolder("OVRA-INCOMING-2");
    ASSERT_TRUE(upper.createDirectory());
    const auto upperCopy = upper.getChildFile("p.ovra");
    ASSERT_TRUE(upperCopy.replaceWithText("x"));
    ASSERT_TRUE(upper.getChildFile("keep.txt").replaceWithText("x"));
    IncomingProjectRouter::discardIncomingCopy(upperCopy);
    EXPECT_FALSE(upperCopy.exists());
    EXPECT_TRUE(upper.getChildFile("keep.txt").exists()) << "the prefix is matched with letter case";
    upper.deleteRecursively();

    IncomingProjectRouter::discardIncomingCopy(juce::File()); // nothing happens
}
