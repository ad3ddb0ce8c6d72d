/*
 * Releases the given SDL subsystems, then quits SDL itself if none is still initialised.
 */
#include "engine/platform/SdlSubsystems.h"

#include <SDL.h>

namespace engine::platform_detail {

void StopSdlSubsystems(uint32_t flags) {
    SDL_QuitSubSystem(flags);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

} // namespace engine::platform_detail
