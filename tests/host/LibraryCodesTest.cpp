// Codes about the library as a whole: information records, the prototype's
// life, and the log callback.
#include "tests/host/DispatchFixture.h"

namespace hostprobe {
namespace {

// Sends library-wide codes through the fixture's call and checks the answers together with the
// probe's counters, so that building, reusing and dropping the prototype show up as changes in
// constructed.
TEST_F(DispatchTest, InformationRecordsLieInTheRegistration) {
  const auto* info = reinterpret_cast<const PluginInfoRecord*>(call(FF_GET_INFO));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info, processRegistration()->info());
  EXPECT_EQ(std::string(info->uniqueId, 4), "HPRB");
  // The explicit length keeps the padding in the comparison: 10 letters and 6 zeros fill the
  // 16-byte field, which need not end in a terminator.
  EXPECT_EQ(std::string(info->name, 16), std::string("Host Probe\0\0\0\0\0\0", 16));
  EXPECT_EQ(call(FF_GET_EXTENDED_INFO), call(FF_GET_INFO) + 32);
}

TEST_F(DispatchTest, PrototypeLivesUntilDeinitialise) {
  EXPECT_EQ(call(FF_GET_NUM_PARAMETERS), kParamCount);
  EXPECT_EQ(probeLog().constructed, 1);
  EXPECT_EQ(call(FF_GET_PARAMETER_TYPE, kMode), FF_TYPE_OPTION);
  EXPECT_EQ(probeLog().constructed, 1);  // reused, not rebuilt

  EXPECT_EQ(call(FF_DEINITIALISE), FF_SUCCESS);
  EXPECT_EQ(probeLog().liveInstances, 1);  // the live instance is untouched
  // A second deinitialise finds no prototype to drop and must still succeed.
  EXPECT_EQ(call(FF_DEINITIALISE), FF_SUCCESS);

  // The question alone builds a new prototype, with no initialise before it, which raises
  // constructed to 2.
  EXPECT_EQ(call(FF_GET_NUM_PARAMETERS), kParamCount);
  EXPECT_EQ(probeLog().constructed, 2);
}

TEST_F(DispatchTest, InitialiseMakesThePrototype) {
  EXPECT_EQ(call(FF_INITIALISE_V2), FF_SUCCESS);
  EXPECT_EQ(probeLog().constructed, 1);
  EXPECT_EQ(call(FF_INITIALISE_V2), FF_SUCCESS);
  EXPECT_EQ(probeLog().constructed, 1);
}

void hostLog(const char*) {}

TEST_F(DispatchTest, LogCallbackIsStoredAndCleared) {
  SetLogCallback(&hostLog);
  EXPECT_EQ(hostLogCallback(), &hostLog);
  SetLogCallback(nullptr);
  EXPECT_EQ(hostLogCallback(), nullptr);
}

}  // namespace
}  // namespace hostprobe
