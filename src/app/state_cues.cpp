#include "app/state_cues.h"

#include "app/status_line.h"
#include "app/tray.h"

RemapState stateAfter(RemapChange change) {
  switch (change) {
    case RemapChange::SwitchedOn:
    case RemapChange::ChatPauseEnded: return RemapState::On;
    case RemapChange::SwitchedOff: return RemapState::Off;
    case RemapChange::ChatPauseBegun: return RemapState::ChatPaused;
  }
  return RemapState::Off;
}

TrayPicture pictureOf(RemapState state) {
  switch (state) {
    case RemapState::Off: return TrayPicture::Off;
    case RemapState::On: return TrayPicture::On;
    case RemapState::ChatPaused: return TrayPicture::ChatPaused;
  }
  return TrayPicture::Off;
}

StateSound soundOf(RemapChange change) {
  switch (change) {
    case RemapChange::SwitchedOn: return StateSound::On;
    case RemapChange::SwitchedOff: return StateSound::Off;
    case RemapChange::ChatPauseBegun: return StateSound::PauseBegun;
    case RemapChange::ChatPauseEnded: return StateSound::PauseEnded;
  }
  return StateSound::Off;
}

Text trayTipOf(TrayPicture picture) {
  switch (picture) {
    case TrayPicture::WindowIcon: return trayTip();
    case TrayPicture::Off: return trayTip() + " " + statusText(RemapChange::SwitchedOff);
    case TrayPicture::On: return trayTip() + " " + statusText(RemapChange::SwitchedOn);
    case TrayPicture::ChatPaused: return trayTip() + " " + statusText(RemapChange::ChatPauseBegun);
  }
  return trayTip();
}

void StateCues::remapChanged(RemapChange change) {
  state = stateAfter(change);
  if (!shown) return;
  // The sound first: handing it over costs nothing, and the tray may take the shell a moment.
  sounds.play(soundOf(change));
  tray.show(pictureOf(state));
}

void StateCues::setShown(bool on) {
  if (on == shown) return;
  shown = on;
  if (on) sounds.prepare();
  tray.show(on ? pictureOf(state) : TrayPicture::WindowIcon);
}
