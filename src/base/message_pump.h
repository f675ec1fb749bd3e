#pragma once
// The caller's message loop, handed to whatever waits on the user-interface thread (the start-up
// fetches) so that the caller's window keeps working meanwhile.

struct MessagePump {
  virtual ~MessagePump() = default;
  // Dispatches every message waiting for this thread as the main loop would, and leaves a quit
  // message at the head of the queue for the main loop.
  virtual void dispatchWaiting() = 0;
};
