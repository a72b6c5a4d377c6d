// The README's contact sheet is what the demo renders: a change of the look
// that nobody carried to docs/demo-sheet.png fails here. A renderer may
// differ slightly (another Mesa), so small differences pass.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"

namespace {

TEST(DemoSheet, CommittedPictureMatchesWhatTheDemoRenders) {
  vyxhosttest::TemporaryFolder folder;
  const std::string source = VYX_SOURCE_DIR;
  // The demo's own command (scripts/demo.sh), the sheet alone.
  const vyxhosttest::RunResult run = vyxhosttest::runInProcess(
      {"render", "--sheet", "sheet.png", "--size", "640x360", "--preset", source + "/looks/demo.json"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<vyxhost::Image> rendered = vyxhosttest::decodeAllFrames(folder.file("sheet.png"));
  const std::vector<vyxhost::Image> committed = vyxhosttest::decodeAllFrames(source + "/docs/demo-sheet.png");
  ASSERT_EQ(rendered.size(), 1u);
  ASSERT_EQ(committed.size(), 1u);
  ASSERT_EQ(rendered[0].width, committed[0].width);
  ASSERT_EQ(rendered[0].height, committed[0].height);

  double total = 0.0;
  std::size_t far = 0;
  const std::vector<std::uint8_t>& a = rendered[0].rgba;
  const std::vector<std::uint8_t>& b = committed[0].rgba;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int difference = std::abs(int(a[i]) - int(b[i]));
    total += difference;
    far += difference > 32;
  }
  const double mean = total / static_cast<double>(a.size());
  const double farShare = static_cast<double>(far) / static_cast<double>(a.size());
  const char* advice = "; run scripts/demo.sh (no arguments) to bring docs/demo-sheet.png up to date";
  EXPECT_LT(mean, 1.0) << "mean difference per channel" << advice;
  EXPECT_LT(farShare, 0.005) << "share of channel values more than 32 apart" << advice;
}

}  // namespace
