/*
 * Holds the process-wide facts about platform, assets folder and quitting. A quit comes either
 * from Quit() or from a signal; the signal handler merely records the number, and quitRequested()
 * turns it into the flag when the frame loop polls. Asking to quit runs no handlers: that takes a
 * call to RunQuitHandlers().
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

#include <csignal>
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
    // Built on first use, so it is ready even for callers running during static initialisation.
    static AppState s;
    return s;
}

// The signal that asked the game to quit, 0 while none has; written by the handler, read by the frame loop.
volatile std::sig_atomic_t quitSignal = 0;

// Logging or locking is not allowed in a signal handler, so it does no more than this one store.
extern "C" void OnQuitSignal(int signal) {
    quitSignal = signal;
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
    // In order of precedence: the first variable that is set and not empty decides, even if its
    // language is not in the table.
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
            // Only the first two letters count: "pt_BR.UTF-8" gives "pt" and so "Portuguese".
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
    AppState& s = State();
    // The flag set here keeps later polls from logging the signal again.
    if (quitSignal != 0 && !s.quit) {
        Log::Info(std::string("quitting on ") + (quitSignal == SIGTERM ? "SIGTERM" : "SIGINT"));
        s.quit = true;
    }
    return s.quit;
}
void Application::ResetQuit() {
    State().quit = false;
    // A signal left recorded would set the flag again at the next quitRequested().
    quitSignal = 0;
}
void Application::QuitOnSignals() {
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A second signal while the game is still quitting ends it the default way.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int Application::AddQuitHandler(std::function<void()> handler) {
    AppState& s = State();
    // Ids grow and the map is sorted by id, so handlers run in the order they were added.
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
