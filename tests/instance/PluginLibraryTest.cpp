// The host's loader: what it says when a module cannot serve as a plug-in.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/PluginLibrary.h"

namespace instancetest {
namespace {

// Opens modules through the host's loader and checks both outcomes. Each row of the table names a
// module that must be refused, and the parameterised test looks for the row's reason inside the
// error text. A separate plain test opens the built plug-in and reads its information record.
struct UnusableModuleCase {
  const char* name;
  const char* path;
  const char* reasonPart;
};

void PrintTo(const UnusableModuleCase& moduleCase, std::ostream* out) { *out << moduleCase.name; }

// The C maths library is a real shared object found by its bare name, so that row gets past
// loading and fails on the missing entry point.
const UnusableModuleCase kUnusableModules[] = {
    {"MissingFile", "/nonexistent/VyxGlowFigures.so", "cannot load plug-in /nonexistent/VyxGlowFigures.so"},
    {"NoEntryPoint", "libm.so.6", "exports no plugMain"},
    {"NoLogCallback", VYX_NO_LOG_CALLBACK_MODULE_PATH, "exports no SetLogCallback"},
};

class UnusableModuleTest : public ::testing::TestWithParam<UnusableModuleCase> {};

TEST_P(UnusableModuleTest, OpenAnswersNullWithTheReason) {
  std::string error;
  EXPECT_EQ(hostkit::PluginLibrary::open(GetParam().path, &error), nullptr);
  EXPECT_NE(error.find(GetParam().reasonPart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Modules, UnusableModuleTest, ::testing::ValuesIn(kUnusableModules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PluginLibraryTest, BuiltPluginOpensAndAnswersItsInformation) {
  std::string error;
  auto plugin = hostkit::PluginLibrary::open(VYX_GLOWFIGURES_PATH, &error);
  ASSERT_NE(plugin, nullptr) << error;
  const PluginInfoRecord* info = plugin->info();
  ASSERT_NE(info, nullptr);
  // The explicit length of 4 compares exactly four characters, so the id needs no terminating
  // null.
  EXPECT_EQ(std::string(info->uniqueId, 4), "ZT61");
  EXPECT_STREQ(info->name, "Vyx GlowFigures");
  EXPECT_EQ(info->apiMajorVersion, 2u);
  EXPECT_EQ(info->apiMinorVersion, 1u);
}

}  // namespace
}  // namespace instancetest
