#include "remap/hp_bars.h"

void toggleHpBars(HpBarState& bars, KeyInjector& injector) {
  if (bars == HpBarState::Released) {
    // Down without a matching up, and no repeats: the keys count as held until the next press.
    bars = HpBarState::Held;
    injector.send({{hpBarKeyLeft, 0}, {hpBarKeyRight, 0}});
  } else if (bars == HpBarState::Held) {
    releaseHeldHpBars(bars, injector);
  }
}

void releaseHeldHpBars(HpBarState& bars, KeyInjector& injector) {
  if (bars != HpBarState::Held) return;
  bars = HpBarState::Released;
  injector.send({{hpBarKeyLeft, keyEventKeyUp}, {hpBarKeyRight, keyEventKeyUp}});
}
