#pragma once

#include "support/LoopbackHttpServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>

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

// The server counts a request once it has closed the connection, a moment after the client
// has its answer.
inline int servedAfterSettling(const LoopbackHttpServer& server)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return server.requestsServed();
}
} // namespace ovra::test
