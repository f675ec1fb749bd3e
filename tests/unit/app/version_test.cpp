#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/layout.h"
#include "app/tray.h"
#include "net/remote_texts.h"

namespace {

// The build hands the program its version once (the project's VERSION); the version resource and
// the release's zip name take it from the same place. Every text the player sees with a version in
// it, and the number the publisher's version is compared with, must say that version.
TEST(Version, CaptionVersionPageTrayTipAndUpdateComparisonSayTheBuildsVersion) {
  const std::string version = TAVRIK_VERSION_TEXT;
  EXPECT_EQ(mainWindowSpec().caption, "Tavrik" + version + " 魔兽显血改键工具");
  const std::string versionPage = controlSpec(Control::标签6).text;
  EXPECT_EQ(versionPage.substr(0, versionPage.find('\r')), "当前版本 Tavrik " + version);
  EXPECT_EQ(trayTip(), "魔兽争霸显血+改键工具 " + version);
  // The publisher's server announcing this very version brings no update question; the next
  // version it can announce does.
  EXPECT_FALSE(isNewerVersion(textToFloat(version)));
  EXPECT_TRUE(isNewerVersion(std::nextafter(textToFloat(version), 1000.0f)));
}

}  // namespace
