// plugMain against registrations built by the test: the initialise and
// de-initialise callbacks, factories that produce nothing, and a library
// with no registration at all.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "host/CFFGLPlugin.h"
#include "host/PlugMain.h"
#include "host/PluginRegistration.h"

namespace {

// What the callbacks count, and what the initialise callback is told to answer.
struct CallbackLog {
  FFResult initialiseAnswer = FF_SUCCESS;
  int initialiseCalls = 0;
  int deinitialiseCalls = 0;
};
// At namespace scope because the callbacks take no argument through which a test could pass its
// own log.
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
  // One float record at index 0, which is why the parameter count in the tests below is 1.
  Bare() : CFFGLPlugin(false) { RegisterFloatRecord(0, "Only", FF_TYPE_STANDARD, 0.5f); }
};

// Reports capability 16 as supported, which GlowFigures does not.
class Enableable : public CFFGLPlugin {
 public:
  Enableable() : CFFGLPlugin(true) {}
};

// Claims success but leaves the slot null, so the answer alone does not prove that a plug-in was
// made.
FFResult producesNothing(CFFGLPlugin** slot) {
  *slot = nullptr;
  return FF_SUCCESS;
}

FFResult refuses(CFFGLPlugin**) { return FF_FAIL; }

// The exception has to end inside plugMain: the queries below expect ordinary failure answers from
// this factory.
FFResult throws(CFFGLPlugin**) { throw std::runtime_error("no memory for a prototype"); }

// Both callbacks write to the shared log, so a test can set the initialise answer even after the
// registration is built.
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
  // A fresh log for each test, so neither counts nor a refusing answer carry over.
  void SetUp() override { callbacks = CallbackLog{}; }
  // The prototype must not outlive the registration whose factory made it.
  void TearDown() override { plugMain(FF_DEINITIALISE, 0, nullptr); }
};

// Two calls need the prototype, the initialise code and the parameter count, and each runs the
// callback although the first has already succeeded. The de-initialise callback runs once for its
// one call.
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
  // 9 stands for any answer that is not success. FF_INITIALISE_V2 hands it on unchanged, while the
  // later codes turn it into their own failure: 0 for the names, FF_FAIL for the parameter count
  // and for creating an instance.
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
    // Built anew in each round, so that the factory under test is the one published.
    PluginRegistration registration(withFactory(factory));
    EXPECT_EQ(plugMain(FF_INITIALISE_V2, 0, nullptr), FF_FAIL);
    EXPECT_EQ(plugMain(FF_GET_NUM_PARAMETERS, 0, nullptr), FF_FAIL);
    EXPECT_EQ(plugMain(FF_GET_PLUGIN_CAPS, 5, nullptr), FF_FAIL);
  }
}

TEST_F(RegistrationEntryTest, WithoutARegistrationNothingAnswers) {
  // Checked first because a registration left over from elsewhere would answer the calls below and
  // make their results meaningless.
  ASSERT_EQ(processRegistration(), nullptr);
  EXPECT_EQ(plugMain(FF_GET_INFO, 0, nullptr), 0u);
  EXPECT_EQ(plugMain(FF_GET_EXTENDED_INFO, 0, nullptr), 0u);
  EXPECT_EQ(plugMain(FF_DEINITIALISE, 0, nullptr), FF_FAIL);
  EXPECT_EQ(plugMain(FF_INITIALISE_V2, 0, nullptr), FF_FAIL);
  EXPECT_EQ(plugMain(FF_GET_NUM_PARAMETERS, 0, nullptr), FF_FAIL);
}

// Every query the prototype answers, for each way of not getting one. A count
// or an address must come back as 0: a host follows an address and loops over
// a count, so 0xFFFFFFFF would send it into the weeds.
TEST_F(RegistrationEntryTest, QueriesWithoutAPrototypeAnswerTheirOwnFailure) {
  // The -1 values and the # characters are marks: if they are still there at the end, no failing
  // query wrote into the caller's memory.
  RangeRecord range{0, -1.0f, -1.0f};
  ElementPairRecord pair{0, 0};
  char buffer[4] = {'#', '#', '#', '#'};
  StringBufferRecord group{0, buffer, sizeof buffer};
  // Turns a record's address into the 64-bit input of plugMain, going through uintptr_t so that
  // the cast fits the pointer width.
  const auto at = [](auto* record) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record)); };
  const struct {
    std::uint32_t code;
    std::uint64_t input;
    FFResult answer;
  } queries[] = {
      {FF_GET_NUM_PARAMETERS, 0, FF_FAIL},
      {FF_GET_PARAMETER_NAME, 0, 0},
      {FF_GET_PARAMETER_DEFAULT, 0, FF_FAIL},
      {FF_GET_PLUGIN_CAPS, 5, FF_FAIL},
      {FF_GET_PARAMETER_TYPE, 0, FF_FAIL},
      {FF_GET_NUM_PARAMETER_ELEMENTS, 0, FF_FAIL},
      {FF_GET_PARAMETER_USAGE, 0, FF_FAIL},
      {FF_GET_PLUGIN_SHORT_NAME, 0, 0},
      {FF_GET_PARAM_ELEMENT_NAME, at(&pair), 0},
      {FF_GET_PARAM_ELEMENT_DEFAULT, at(&pair), FF_FAIL},
      {FF_GET_RANGE, at(&range), FF_FAIL},
      {FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, 0, FF_FAIL},
      {FF_GET_FILE_PARAMETER_EXTENSION, at(&pair), 0},
      {FF_GET_PARAM_VISIBILITY, 0, FF_FAIL},
      {FF_GET_NUM_PARAM_ELEMENT_INDEX, 0, 0},
      {FF_GET_PARAM_ELEMENT_INDEX, at(&pair), FF_FAIL},
      {FF_GET_PARAM_GROUP, at(&group), FF_FAIL},
  };
  const struct {
    const char* what;
    PluginFactoryFn factory;  // null: no registration at all
    FFResult initialiseAnswer;
  } setups[] = {
      {"no registration", nullptr, FF_SUCCESS},
      {"the factory throws", &throws, FF_SUCCESS},
      {"the factory makes nothing", &producesNothing, FF_SUCCESS},
      {"the factory refuses", &refuses, FF_SUCCESS},
      {"initialise refuses", FactoryFor<Bare>, 9},
  };
  // Five setups times seventeen queries make 85 calls. The records are shared by all of them, so a
  // write in an early round would still show in later ones.
  for (const auto& setup : setups) {
    SCOPED_TRACE(setup.what);
    callbacks.initialiseAnswer = setup.initialiseAnswer;
    // Declared inside the loop, so it is destroyed at the end of the round and the next setup
    // starts without it. It stays null in the row that wants no registration.
    std::unique_ptr<PluginRegistration> registration;
    if (setup.factory) registration = std::make_unique<PluginRegistration>(withFactory(setup.factory));
    for (const auto& query : queries) {
      SCOPED_TRACE(query.code);
      EXPECT_EQ(plugMain(query.code, query.input, nullptr), query.answer);
    }
    EXPECT_EQ(range.minimum, -1.0f);
    // The buffer has no terminator, so the string is built from its size.
    EXPECT_EQ(std::string(buffer, sizeof buffer), "####");
  }
}

// Only capability 16, and only from a plug-in that reports it, can be
// switched on; the query answers what the enabling allows.
TEST_F(RegistrationEntryTest, OnlyAReportedCapability16CanBeEnabled) {
  // The row for capability 5 separates the two answers: it is reported as supported, yet cannot be
  // enabled.
  const struct {
    const char* what;
    PluginFactoryFn factory;
    std::uint32_t capability;
    FFResult reported;  // code 10
    FFResult enabling;  // code 49
  } cases[] = {
      {"supported 16", FactoryFor<Enableable>, 16, FF_SUPPORTED, FF_SUCCESS},
      {"unsupported 16", FactoryFor<Bare>, 16, FF_UNSUPPORTED, FF_FAIL},
      {"set time", FactoryFor<Enableable>, 5, FF_SUPPORTED, FF_FAIL},
      {"unknown", FactoryFor<Enableable>, 17, FF_UNSUPPORTED, FF_FAIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PluginRegistration registration(withFactory(c.factory));
    // No instance is passed, so the prototype made by this row's factory answers.
    EXPECT_EQ(plugMain(FF_GET_PLUGIN_CAPS, c.capability, nullptr), c.reported);
    CFFGLPlugin* created = nullptr;
    // Calling the factory directly gives an instance without FF_INSTANTIATE_GL, so no viewport is
    // needed. The test owns the result and deletes it at the end of the round.
    ASSERT_EQ(registration.factory()(&created), FF_SUCCESS);
    std::unique_ptr<CFFGLPlugin> instance(created);
    EXPECT_EQ(plugMain(FF_ENABLE_PLUGIN_CAP, c.capability, instance.get()), c.enabling);
    // A refused request must also leave the flag at 0, not just answer FF_FAIL.
    EXPECT_EQ(instance->IsCapability16Enabled(), c.enabling == FF_SUCCESS ? 1u : 0u);
    // Ends the round while its registration still exists, so that the next row is answered by a
    // prototype from its own factory.
    plugMain(FF_DEINITIALISE, 0, nullptr);
  }
}

}  // namespace
