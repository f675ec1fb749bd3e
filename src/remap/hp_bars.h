#pragma once
// The game shows every health bar while the keys 219 and 221 are held down; Home holds both
// down on one press and lets them go on the next.
#include "base/app_state.h"
#include "remap/key_roles.h"
#include "remap/remap_os.h"

// Released: both keys down, then Held; Held: both keys up, then Released. 219 always first.
// Before start-up sets the state, nothing. The state changes before the keys are sent, so a
// command handled while the injection waits (the hook thread's) already finds the new one.
void toggleHpBars(HpBarState& bars, KeyInjector& injector);

// Keys still held for the health bars are released (219, then 221): on the way out, since the
// system would otherwise keep them down after the program is gone, and wherever the game-only mode
// lets go of them.
void releaseHeldHpBars(HpBarState& bars, KeyInjector& injector);
