#pragma once
// SDL's subsystems are counted: each user starts the ones it needs and stops them when done. The last user
// out also shuts SDL down wholly, so none of its global state outlives the window and the event pump.

#include <cstdint>

namespace engine::platform_detail {

// Stops the SDL subsystems (SDL_INIT_* flags) one user started; shuts SDL down once nothing is left running.
void StopSdlSubsystems(uint32_t flags);

} // namespace engine::platform_detail
