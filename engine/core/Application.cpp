#include "engine/core/Application.h"

#include <cstdlib>
#include <map>
#include <string_view>

namespace engine {

namespace {

struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool quit = false;
    std::map<int, std::function<void()>> quitHandlers;
    int nextHandler = 1;
    std::string assets;
};

AppState& State() {
    static AppState s;
    return s;
}

} // namespace

RuntimePlatform Application::platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform p) {
    State().platform = p;
}

bool Application::isMobilePlatform() {
    RuntimePlatform p = State().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::systemLanguage() {
    static const std::pair<std::string_view, const char*> languages[] = {
        {"en", "English"}, {"pt", "Portuguese"}, {"es", "Spanish"}, {"fr", "French"},  {"de", "German"},
        {"it", "Italian"}, {"ja", "Japanese"},   {"zh", "Chinese"}, {"ru", "Russian"}, {"ko", "Korean"},
        {"nl", "Dutch"},   {"pl", "Polish"},     {"tr", "Turkish"}, {"ar", "Arabic"},  {"sv", "Swedish"},
    };
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* var : vars) {
        const char* value = std::getenv(var);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string_view code(value);
        if (code == "C" || code == "POSIX" || code.rfind("C.", 0) == 0) {
            return "English";
        }
        for (auto& [prefix, name] : languages) {
            if (code.substr(0, 2) == prefix) {
                return name;
            }
        }
        return "Unknown";
    }
    return "Unknown";
}

void Application::Quit() {
    State().quit = true;
}
bool Application::quitRequested() {
    return State().quit;
}
void Application::ResetQuit() {
    State().quit = false;
}

int Application::AddQuitHandler(std::function<void()> handler) {
    AppState& s = State();
    int id = s.nextHandler++;
    s.quitHandlers.emplace(id, std::move(handler));
    return id;
}

void Application::RemoveQuitHandler(int id) {
    State().quitHandlers.erase(id);
}

void Application::RunQuitHandlers() {
    // Copy first: a handler may remove itself.
    auto handlers = State().quitHandlers;
    for (auto& [id, h] : handlers) {
        h();
    }
}

const std::string& Application::assetsPath() {
    return State().assets;
}
void Application::SetAssetsPath(std::string path) {
    State().assets = std::move(path);
}

} // namespace engine
