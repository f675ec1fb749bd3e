#pragma once
// The controls of the main window. The order is the creation order of the layout table
// (app/layout.cpp), which also gives each control its layout name (编辑框1, 标签8, ...); the
// Windows control id of each is controlIdBase + its index. Controls that the subsystems act on are
// named for their role, the others by their layout names.

enum class Control : int {
  选择夹1,
  分组框2,
  超文本浏览框1,
  标签5,
  restoreButton,          // 按钮1: 恢复默认设置
  switchButton,           // 按钮3: 启用/取消, as F8
  keyBox6,                // 编辑框6 .. 编辑框1: the key box of slot 6 .. slot 1
  keyBox5,
  keyBox4,
  keyBox1,
  keyBox2,
  keyBox3,
  分组框1,
  标签2,
  标签4,
  分组框5,
  winKeyBox,              // 选择框1: blocks the left Windows key
  标签3,
  分组框4,
  标签7,
  分组框3,
  标签6,
  statusLine,             // 标签8: what remapping is doing
  remapSwitch,            // 选择框2: hidden, shows whether remapping is on
  超级链接框1,
  hotkeySink,             // 标签1: hidden, receives the fired hotkeys
  gameOnlyBox,  // 选择框3: after the controls of the original layout, so their control ids stay as they were
  showStateBox,  // 选择框4: the tray icon and sounds show remapping's state
  None,  // parent of the top-level controls: the window itself
};

constexpr int controlCount = static_cast<int>(Control::None);
constexpr int controlIdBase = 1001;

constexpr int controlIndex(Control c) { return static_cast<int>(c); }
constexpr int controlId(Control c) { return controlIdBase + controlIndex(c); }
