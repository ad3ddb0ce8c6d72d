/*
 * Serves local files through an object that behaves like a download. Get creates a request and
 * queues it with the current world's system, which completes it during the input refresh of a
 * later frame. Complete then turns the URL into a path, checks that it lies inside the
 * streaming-assets folder and reads the whole file in one blocking call. The queue shares
 * ownership, so a request finishes even if its caller lets go of it.
 */
#include "engine/data/WebRequest.h"

#include "engine/core/World.h"
#include "engine/data/DataFile.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Requests of one world, each completed on the first frame after the one it started in.
class WebRequestSystem : public System {
public:
    explicit WebRequestSystem(World&) {}
    void Add(std::shared_ptr<WebRequest> request, int frame) {
        pending_.push_back({std::move(request), frame});
    }
    void OnInputRefresh(World& world) override {
        int now = world.time().frameCount;
        // Due requests are gathered first and completed once the list is settled, so no request
        // runs while pending_ is being rearranged.
        std::vector<std::shared_ptr<WebRequest>> due;
        std::erase_if(pending_, [&](const Pending& p) {
            // A request added in frame 10 stays while frameCount is 10 and is taken at 11.
            if (p.frame < now) {
                due.push_back(p.request);
                return true;
            }
            return false;
        });
        for (auto& r : due) {
            r->Complete();
        }
    }

private:
    struct Pending {
        std::shared_ptr<WebRequest> request;
        int frame; // frames completed when it started
    };
    std::vector<Pending> pending_;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes %XX escapes; false on a malformed escape or an escaped NUL.
bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both digits must exist: "%41" at the end of the text passes, "%4" fails.
        if (i + 2 >= in.size()) {
            return false;
        }
        int hi = HexValue(in[i + 1]);
        int lo = HexValue(in[i + 2]);
        // A NUL is refused because system calls would end the path there and open a different file
        // from the one checked.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
            return false;
        }
        // "%2e" gives 2 * 16 + 14 = 46, a dot. Decoding is done once, so "%252e" yields the text
        // "%2e".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool IsInside(const fs::path& file, const fs::path& folder) {
    // Compares whole path components, not characters: /g/S2/x is not inside /g/S though the text
    // starts alike. The folder itself does not count as inside.
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return f == folder.end() && p != file.end();
}

} // namespace

std::string streamingAssetsPath() {
    std::error_code ec;
    fs::path folder = fs::absolute(AssetsFolder() / "StreamingAssets", ec).lexically_normal();
    std::string text = folder.string();
    // The length test keeps a bare "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool WebRequest::ResolveUrl(std::string_view url, fs::path& file, std::string& error) {
    size_t sep = url.find("://");
    if (sep == std::string_view::npos) {
        error = "not a URL: \"" + std::string(url) + "\"";
        return false;
    }
    std::string scheme(url.substr(0, sep));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "file") {
        error = "cannot fetch \"" + std::string(url) +
                "\": only file:// URLs into the streaming-assets folder " + "are served";
        return false;
    }
    std::string_view rest = url.substr(sep + 3);
    size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    if (slash == std::string_view::npos || (!host.empty() && host != "localhost")) {
        error = "cannot fetch \"" + std::string(url) + "\": a file URL names no host, only an absolute path";
        return false;
    }
    std::string path;
    if (!PercentDecode(rest.substr(slash), path)) {
        error = "cannot fetch \"" + std::string(url) + "\": malformed %-escape";
        return false;
    }
    std::error_code ec;
    // Resolves "..", "." and symbolic links of the part that exists, so that links pointing out are caught.
    fs::path real = fs::weakly_canonical(path, ec);
    // The folder is resolved the same way, so the comparison still holds when the folder is
    // reached through a symbolic link.
    fs::path folder = fs::weakly_canonical(streamingAssetsPath(), ec);
    if (ec || !IsInside(real, folder)) {
        error = "cannot fetch \"" + std::string(url) + "\": the path is outside the streaming-assets folder";
        return false;
    }
    file = real;
    return true;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = std::move(url);
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        request->Complete();
    } else {
        world->GetSystem<WebRequestSystem>().Add(request, world->time().frameCount);
    }
    return request;
}

void WebRequest::Complete() {
    // A repeated call keeps the first result.
    if (done_) {
        return;
    }
    // Set before the work, so the early return on a bad URL also leaves the request done.
    done_ = true;
    fs::path file;
    std::string error;
    if (!ResolveUrl(url_, file, error)) {
        error_ = std::move(error);
        return;
    }
    if (!ReadWholeFile(file, body_, error)) {
        // Drops whatever a failed read left behind, so a body and an error do not appear together.
        body_.clear();
        error_ = "cannot fetch \"" + url_ + "\": " + error;
    }
}

} // namespace engine
