#pragma once
// The streaming-assets folder (assets/StreamingAssets/: plain files shipped beside the game) and the web
// request that reads from it. Only file:// URLs naming a file inside that folder are served; every other
// scheme and every path that leaves the folder (through "..", an absolute path elsewhere or a symbolic link
// pointing out) fails with an error text. A request completes on a later frame of the current world, like a
// real download, so callers poll isDone from a routine.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Absolute path of the streaming-assets folder, without a trailing slash.
std::string streamingAssetsPath();

class WebRequest {
public:
    // Starts reading url; it completes at the start of the next frame (at once when no world exists).
    static std::shared_ptr<WebRequest> Get(std::string url);
    // The local file a URL names; false, with error set, unless it is a file:// URL inside the
    // streaming-assets folder.
    static bool ResolveUrl(std::string_view url, std::filesystem::path& file, std::string& error);

    const std::string& url() const { return url_; }
    // True once the request succeeded or failed.
    bool isDone() const { return done_; }
    // 0 while running, 1 when done.
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // Why the request failed; empty while it runs and after success.
    const std::string& error() const { return error_; }
    // The body as text and as bytes; empty until done and after a failure.
    const std::string& text() const { return body_; }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
    }

    // Reads the file now; called by the request system on the frame after the request started.
    void Complete();

private:
    std::string url_;
    std::string body_;
    std::string error_;
    bool done_ = false;
};

} // namespace engine
