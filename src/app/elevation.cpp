#include "app/elevation.h"

#include "remap/key_decision.h"

bool gameOutranksTool(bool systemHasElevation, bool toolElevated, TokenRights game) {
  return systemHasElevation && !toolElevated && game != TokenRights::NotElevated;
}

Balloon elevationBalloon() {
  return {"改键对魔兽无效", "魔兽以管理员身份运行，收不到本工具的按键。点这里或打开本工具的窗口，可以管理员身份重启本工具。"};
}

const char* restartQuestion() {
  return "魔兽以管理员身份运行，本工具发出的按键它收不到。\r\n要以管理员身份重新启动本工具吗？";
}

const char* restartQuestionCaption() { return "魔兽显血改键工具"; }

void ElevationWatch::start() { watching_ = os.systemHasElevation() && !os.toolElevated(); }

void ElevationWatch::slotKeyRemapped() {
  if (!watching_ || told_ || checkDue_) return;
  checkDue_ = true;
  later.soon();
}

void ElevationWatch::due() {
  if (checkDue_) check();
  if (askDue_) ask();
}

void ElevationWatch::balloonClicked() { ask(); }

void ElevationWatch::windowActivated() {
  if (!offerOpen_ || askDue_) return;
  askDue_ = true;
  later.soon();
}

void ElevationWatch::check() {
  checkDue_ = false;
  if (!watching_ || told_) return;
  const WindowInFront front = os.windowInFront();
  if (!front.processId || !isGameWindow(front.ownerClass, front.ownerTitle) || front.processId == gameFoundEqual_) return;
  if (!gameOutranksTool(true, false, os.processRights(front.processId))) {
    gameFoundEqual_ = front.processId;
    return;
  }
  told_ = true;
  offerOpen_ = true;
  balloons.showBalloon(elevationBalloon());
}

void ElevationWatch::ask() {
  askDue_ = false;
  if (!offerOpen_ || asking_) return;
  asking_ = true;
  const bool yes = questions.askYesNo(restartQuestion(), restartQuestionCaption());
  asking_ = false;
  offerOpen_ = false;
  if (yes) road.restartAsAdministrator();
}
