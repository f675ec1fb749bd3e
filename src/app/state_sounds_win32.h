#pragma once
// The state sounds, played from a small thread of their own: the program only posts a tone to it.
// PlaySound, even asynchronous, keeps its caller for up to several milliseconds (and longer when it
// has to stop a sound still playing), and the user-interface thread also carries the hotkeys and
// the keyboard hooks.
#include "app/state_cues.h"

StateSounds& programSounds();
