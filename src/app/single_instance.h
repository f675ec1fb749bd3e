#pragma once
// One copy of the tool at a time. Two copies would each hold a tray icon, fight over F8 and Home
// (the second copy's registrations fail), and both write key.ini as they close, the last one
// deciding what stays. A second start therefore brings the running copy to the front, from the
// tray if it is hidden there, and ends before it touches key.ini or the network.
//
// The running copy is known by a named mutex, whose name holds the session and the user, so that
// each user of one machine runs a copy of their own; its window is found by its class.

// What became of taking the mutex.
enum class MutexAnswer {
  Taken,     // this is the only copy
  Held,      // another copy holds it; also when the system refused access to it, as it does when
             // a copy with other rights (one started as administrator) made it
  Failed,    // no mutex at all: the copy runs unguarded rather than not at all
};

struct InstanceOs {
  virtual ~InstanceOs() = default;
  virtual MutexAnswer takeMutex() = 0;
  // For the road that starts the tool again as administrator: the new copy must find the mutex free.
  virtual void releaseMutex() = 0;
  // The running copy's main window, waited for a while since that copy may still be creating it;
  // null when none came.
  virtual void* findRunningWindow() = 0;
  // Lets the running copy take the foreground and asks it to come to the front.
  virtual void bringForward(void* window) = 0;
};

// The first step of the process: true when this copy goes on starting. Otherwise the running copy
// was asked to come forward (when its window could be found) and this one ends quietly.
bool startAsOnlyCopy(InstanceOs& os);

struct MainWindowPort;

// The running copy, asked by a second start: back from the tray as a double-click on the tray icon
// brings it, and in front of every other window.
void onSecondStart(MainWindowPort& window);
