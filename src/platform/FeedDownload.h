#pragma once

#include <cstddef>
#include <functional>
#include <string>

// One small document fetched over HTTP at a time: the update checks' feed. The program
// reaches the network only through this, and its implementation lives in a module of its
// own, loaded for the first check, so that a start loads no network library.
class FeedDownload {
public:
    struct Result {
        int status = 0;      // the HTTP status; 0 when no answer came
        std::string body;    // empty when the answer was larger than allowed
        std::string failure; // why the transfer failed, in the network library's words; empty when it did not
    };
    using Done = std::function<void(Result)>;

    virtual ~FeedDownload() = default;

    // Fetches `url` (proxies as the system sets them, none for the loopback), following
    // only redirects that keep it as safe, giving up after `timeoutMs` without progress
    // and once more than `largestBody` bytes arrive. `done` is called once, on the
    // calling thread's event loop, unless abort() comes first. One at a time: a new
    // start() aborts the one under way.
    virtual void start(const std::string& url, int timeoutMs, std::size_t largestBody, Done done) = 0;
    // Ends the download under way, if any, without calling its `done`.
    virtual void abort() = 0;
};
