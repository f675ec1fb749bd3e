#pragma once
// The game shows every health bar while the keys 219 and 221 are held down; Home holds both
// down on one press and lets them go on the next.
#include "base/app_state.h"
#include "remap/key_roles.h"
#include "remap/remap_os.h"

// Released: both keys down, then Held; Held: both keys up, then Released. 219 always first.
// Before start-up sets the state, nothing.
void toggleHpBars(AppState& state, KeyInjector& injector);

// Keys still held for the health bars are released (219, then 221): on the way out, since the
// system would otherwise keep them down after the program is gone, and wherever the game-only mode
// lets go of them.
void releaseHeldHpBars(AppState& state, KeyInjector& injector);
