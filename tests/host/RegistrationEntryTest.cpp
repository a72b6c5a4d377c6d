// plugMain against registrations built by the test: the initialise and
// de-initialise callbacks, factories that produce nothing, and a library
// with no registration at all.
#include <gtest/gtest.h>

#include "host/CFFGLPlugin.h"
#include "host/PlugMain.h"
#include "host/PluginRegistration.h"

namespace {

struct CallbackLog {
  FFResult initialiseAnswer = FF_SUCCESS;
  int initialiseCalls = 0;
  int deinitialiseCalls = 0;
};
CallbackLog callbacks;

FFResult countingInitialise() {
  ++callbacks.initialiseCalls;
  return callbacks.initialiseAnswer;
}

FFResult countingDeinitialise() {
  ++callbacks.deinitialiseCalls;
  return FF_SUCCESS;
}

class Bare : public CFFGLPlugin {
 public:
  Bare() : CFFGLPlugin(false) { RegisterFloatRecord(0, "Only", FF_TYPE_STANDARD, 0.5f); }
};

FFResult producesNothing(CFFGLPlugin** slot) {
  *slot = nullptr;
  return FF_SUCCESS;
}

FFResult refuses(CFFGLPlugin**) { return FF_FAIL; }

PluginRegistrationData withFactory(PluginFactoryFn factory) {
  PluginRegistrationData data;
  data.factory = factory;
  data.uniqueId = "TREG";
  data.name = "Registration Test";
  data.initialise = countingInitialise;
  data.deinitialise = countingDeinitialise;
  return data;
}

class RegistrationEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { callbacks = CallbackLog{}; }
  // The prototype must not outlive the registration whose factory made it.
  void TearDown() override { plugMain(FF_DEINITIALISE, 0, nullptr); }
};

TEST_F(RegistrationEntryTest, InitialiseRunsEachTimeThePrototypeIsNeeded) {
  PluginRegistration registration(withFactory(FactoryFor<Bare>));
  EXPECT_EQ(plugMain(FF_INITIALISE_V2, 0, nullptr), FF_SUCCESS);
  EXPECT_EQ(plugMain(FF_GET_NUM_PARAMETERS, 0, nullptr), 1u);
  EXPECT_EQ(callbacks.initialiseCalls, 2);
  EXPECT_EQ(plugMain(FF_DEINITIALISE, 0, nullptr), FF_SUCCESS);
  EXPECT_EQ(callbacks.deinitialiseCalls, 1);
}

TEST_F(RegistrationEntryTest, AnInitialiseAnswerOtherThanSuccessStopsEverything) {
  PluginRegistration registration(withFactory(FactoryFor<Bare>));
  callbacks.initialiseAnswer = 9;
  EXPECT_EQ(plugMain(FF_INITIALISE_V2, 0, nullptr), 9u);
  EXPECT_EQ(plugMain(FF_GET_NUM_PARAMETERS, 0, nullptr), FF_FAIL);
  EXPECT_EQ(plugMain(FF_GET_PARAMETER_NAME, 0, nullptr), 0u);
  EXPECT_EQ(plugMain(FF_GET_PLUGIN_SHORT_NAME, 0, nullptr), 0u);
  EXPECT_EQ(plugMain(FF_GET_NUM_PARAM_ELEMENT_INDEX, 0, nullptr), 0u);
  HostViewport viewport{0, 0, 4, 4};
  EXPECT_EQ(plugMain(FF_INSTANTIATE_GL, reinterpret_cast<std::uintptr_t>(&viewport), nullptr), FF_FAIL);
}

TEST_F(RegistrationEntryTest, FactoriesThatProduceNothingLeaveNoPrototype) {
  for (PluginFactoryFn factory : {&producesNothing, &refuses}) {
    PluginRegistration registration(withFactory(factory));
    EXPECT_EQ(plugMain(FF_INITIALISE_V2, 0, nullptr), FF_FAIL);
    EXPECT_EQ(plugMain(FF_GET_NUM_PARAMETERS, 0, nullptr), FF_FAIL);
    EXPECT_EQ(plugMain(FF_GET_PLUGIN_CAPS, 5, nullptr), FF_FAIL);
  }
}

TEST_F(RegistrationEntryTest, WithoutARegistrationNothingAnswers) {
  ASSERT_EQ(processRegistration(), nullptr);
  EXPECT_EQ(plugMain(FF_GET_INFO, 0, nullptr), 0u);
  EXPECT_EQ(plugMain(FF_GET_EXTENDED_INFO, 0, nullptr), 0u);
  EXPECT_EQ(plugMain(FF_DEINITIALISE, 0, nullptr), FF_FAIL);
  EXPECT_EQ(plugMain(FF_INITIALISE_V2, 0, nullptr), FF_FAIL);
  EXPECT_EQ(plugMain(FF_GET_NUM_PARAMETERS, 0, nullptr), FF_FAIL);
}

}  // namespace
