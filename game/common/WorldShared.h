#pragma once
// State that every component of a kind shares (a flag, a counter, the one instance) lives in the world, so
// that every new world starts from the defaults: the class declares a static accessor, `static bool&
// isLanded();`, and its .cpp defines it with
//
//   GAME_WORLD_SHARED(ChopperController, bool, isLanded, true)
//
// which returns the current world's value, made with the given initial value on first use.

#include "engine/core/World.h"

#define GAME_WORLD_SHARED(Class, Type, name, initial)                                                        \
    Type& Class::name() {                                                                                    \
        struct Shared {                                                                                      \
            Type value = initial;                                                                            \
        };                                                                                                   \
        return ::engine::World::Current().Context<Shared>().value;                                           \
    }
