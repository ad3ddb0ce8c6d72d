#pragma once
// Facts about the running platform and the request to quit.

#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, Headless };

class Application {
public:
    // The platform the game believes it runs on; the runner's phone/tablet mode reports Android.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    // True for the phone and tablet platforms.
    static bool isMobilePlatform();
    // The system language from the locale ("English", "Portuguese", ...; "Unknown" when unset).
    static std::string systemLanguage();
    // Asks the frame loop to end after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();
    // From now on SIGTERM and SIGINT ask the frame loop to end after the current frame, so that the quit
    // handlers flush what is stored (a second signal ends the process at once).
    static void QuitOnSignals();
    // Called once when the application quits (the settings store flushes itself here).
    static int AddQuitHandler(std::function<void()> handler);
    static void RemoveQuitHandler(int id);
    static void RunQuitHandlers();
    // Folder the game's content is read from ("assets" of the source tree unless the runner says otherwise).
    static const std::string& assetsPath();
    static void SetAssetsPath(std::string path);
};

} // namespace engine
