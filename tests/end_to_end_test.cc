// Runs the built program in a temporary folder on real files.
#include <string>
#include <vector>

#include "fon_writer.h"
#include "gtest/gtest.h"
#include "test_util.h"

namespace {

using kalvor_test::RunOptions;
using kalvor_test::RunResult;
using kalvor_test::TempDir;

TEST(EndToEnd, Placeholder) {
  TempDir dir;
  const RunResult result = kalvor_test::run_kalvor(dir.path(), {});
  EXPECT_EQ(result.out, "Error opening 'kalvor.cfg'\nEXIT!\n");
  EXPECT_EQ(result.exit_code, 255);
}

}  // namespace
