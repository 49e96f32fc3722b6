#pragma once

#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <string>

namespace ovra::test
{
// A valid news item ("en" texts only), to be changed by the test.
inline nlohmann::json newsItem(const std::string& id, const std::string& date = "2024-06-01")
{
    return {
        {"id", id},
        {"publishedAt", date},
        {"text",
         {{"en", {{"title", "Title " + id}, {"summary", "Summary of " + id}, {"body", "Body of " + id}}}}}};
}

inline std::string newsFeed(const nlohmann::json& items)
{
    return nlohmann::json{{"schemaVersion", 1}, {"items", items}}.dump();
}

// An update feed with entries for the given platforms, all at one version and address.
inline nlohmann::json updateFeed(const std::string& version,
                                 const std::string& url = "https://example.com/get")
{
    return {{"sku", "ovra"}, {"platforms", {{"linux_deb", {{"version", version}, {"url", url}}}}}};
}
// A 200 answer with the body and its true length.
inline LoopbackHttpServer::Response cannedBody(const std::string& body)
{
    LoopbackHttpServer::Response response;
    response.body = juce::MemoryBlock(body.data(), body.size());
    response.announcedLength = static_cast<int64_t>(body.size());
    return response;
}

// The requests the server has answered. It counts one once it has closed the connection, a
// moment after the client has its answer: this waits until every request it has received is
// counted. Call it when the clients are done, so that no other request comes.
inline int servedAfterSettling(const LoopbackHttpServer& server)
{
    waitUntil([&server] { return server.requestsServed() >= server.requestsReceived(); });
    return server.requestsServed();
}

// Time limits for a fetcher that no time-out may end within a test: only its deadline (when
// the test gives it a short one) or a cancel does.
inline constexpr int beyondAnyTestMs = 120000;
// How long a test waits for a fetch, a stop or a quit before it counts as hanging: far more
// than a loaded machine needs, far less than beyondAnyTestMs.
inline constexpr auto hangLimit = std::chrono::seconds(60);

// Runs `work` on a thread of its own; true when it ended within the hang limit.
template <typename Work>
bool endsWithoutHanging(Work work)
{
    auto done = std::async(std::launch::async, std::move(work));
    return done.wait_for(hangLimit) == std::future_status::ready;
}
} // namespace ovra::test
