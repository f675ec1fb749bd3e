#include "remap/hp_bars.h"

void toggleHpBars(AppState& state, KeyInjector& injector) {
  if (state.hpBarState == HpBarState::Released) {
    // Down without a matching up, and no repeats: the keys count as held until the next press.
    injector.send({{hpBarKeyLeft, 0}, {hpBarKeyRight, 0}});
    state.hpBarState = HpBarState::Held;
  } else if (state.hpBarState == HpBarState::Held) {
    releaseHeldHpBars(state, injector);
  }
}

void releaseHeldHpBars(AppState& state, KeyInjector& injector) {
  if (state.hpBarState != HpBarState::Held) return;
  injector.send({{hpBarKeyLeft, keyEventKeyUp}, {hpBarKeyRight, keyEventKeyUp}});
  state.hpBarState = HpBarState::Released;
}
