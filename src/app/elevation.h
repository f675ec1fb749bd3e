#pragma once
// A game run as administrator drops every key that a program without those rights sends it (User
// Interface Privilege Isolation), and the sending reports no error. The program notices at a remap
// made while the game is in front, tells the player once per run with a balloon, and offers to
// start itself again as administrator: by a click on that balloon (a player in the game's window
// may never see it, and a click would take the keyboard from the game), or with a question the
// next time the player brings the tool's window up. Windows XP has no elevation: nothing of this
// happens there.
#include <cstdint>

#include <string>

#include "app/key_notices.h"
#include "base/text.h"

// What a process's token says of it. A token that a program without administrator rights may not
// open belongs to a process with more rights: that refusal is itself the answer.
enum class TokenRights { NotElevated, Elevated, Unreadable };

struct WindowInFront {
  Text ownerClass;            // the class of the root owner of the window in front
  std::uint32_t processId;    // 0 when no window is in front
  std::u16string ownerTitle;  // that root owner's caption
};

struct ElevationOs {
  virtual ~ElevationOs() = default;
  // False on systems without elevation (Windows XP).
  virtual bool systemHasElevation() = 0;
  // The tool's own token, by its elevation (not by its integrity level).
  virtual bool toolElevated() = 0;
  virtual WindowInFront windowInFront() = 0;
  virtual TokenRights processRights(std::uint32_t processId) = 0;
};

// The rule: elevation exists, the tool is not elevated and the game is (or will not say).
bool gameOutranksTool(bool systemHasElevation, bool toolElevated, TokenRights game);

Balloon elevationBalloon();
const char* restartQuestion();
const char* restartQuestionCaption();

// A task-modal Yes/No question; true only for Yes.
struct Questions {
  virtual ~Questions() = default;
  virtual bool askYesNo(const Text& text, const Text& caption) = 0;
};

// Runs a handler a moment later, once no key waits: the checks and the question never run on a
// key's road.
struct Later {
  virtual ~Later() = default;
  virtual void soon() = 0;
};

// The road out that starts the tool again as administrator (lifecycle.h); it returns when the
// player declined or the start failed.
struct RestartRoad {
  virtual ~RestartRoad() = default;
  virtual void restartAsAdministrator() = 0;
};

struct ElevationWatch {
  ElevationOs& os;
  BalloonShell& balloons;
  Questions& questions;
  Later& later;
  RestartRoad& road;

  ElevationWatch(ElevationOs& o, BalloonShell& b, Questions& q, Later& l, RestartRoad& r)
      : os(o), balloons(b), questions(q), later(l), road(r) {}

  // At start: whether there is anything to watch for at all.
  void start();
  // A slot key was just remapped: the check is made a moment later, and only until it found the game
  // above the tool.
  void slotKeyRemapped();
  // The moment later: the check, and the question when it is due.
  void due();
  // A click on the balloon asks at once; the window brought up asks a moment later.
  void balloonClicked();
  void windowActivated();

 private:
  void check();
  void ask();

  bool watching_ = false;
  bool checkDue_ = false;
  bool told_ = false;
  bool offerOpen_ = false;
  bool askDue_ = false;
  bool asking_ = false;
  std::uint32_t gameFoundEqual_ = 0;  // the game process last found with no more rights than the tool
};
