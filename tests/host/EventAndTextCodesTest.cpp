// Code 46 (pending parameter events) and codes 50/51 (texts into host buffers).
#include <array>
#include <vector>

#include "tests/host/DispatchFixture.h"

namespace hostprobe {
namespace {

class EventCodeTest : public DispatchTest {
 protected:
  void SetUp() override {
    // The base version must run first, because it creates the instance that the calls below
    // change.
    DispatchTest::SetUp();
    // Three records with pending flags, raised out of index order.
    instance->SetParamVisibility(kGain, false, true);
    // Mode is marked twice, here for its name and below for its elements. Both flags collect in
    // one record, so three records are pending after four calls.
    instance->SetParamDisplayName(kMode, "Mode X", true);
    instance->ReplaceOptionElements(kMode, {"P", "Q"}, {0.0f, 1.0f}, true);
    instance->SetParamDisplayName(kTitle, "Caption", true);
  }

  // Asks with a null array, which counts the pending records without clearing them. Tests can
  // therefore use it after a delivery without disturbing what is left, though each query does run
  // BeforeEventPoll once.
  std::uint32_t pendingCount() {
    EventsRecord query{0, nullptr};
    EXPECT_EQ(callInstance(FF_GET_PARAM_EVENTS, addressOf(&query)), FF_SUCCESS);
    return query.count;
  }
};

TEST_F(EventCodeTest, NullArrayCountsAndClearsNothing) {
  EXPECT_EQ(pendingCount(), 3u);
  EXPECT_EQ(pendingCount(), 3u);
  // The poll hook runs for a query that only counts, too, so a plug-in can raise events there and
  // have them included.
  EXPECT_EQ(probeLog().eventPolls, 2);
}

// One capacity offered by the host, the entries expected back in order, and the number of records
// that must still be pending afterwards.
struct CapacityCase {
  std::uint32_t capacity;
  std::vector<PendingEvent> written;
  std::uint32_t pendingAfter;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// CapacityCase.
void PrintTo(const CapacityCase& c, std::ostream* os) { *os << "capacity " << c.capacity; }

class EventCapacityTest : public EventCodeTest, public ::testing::WithParamInterface<CapacityCase> {};

constexpr std::uint64_t kModeFlags = FF_EVENT_FLAG_DISPLAY_NAME | FF_EVENT_FLAG_ELEMENTS;

INSTANTIATE_TEST_SUITE_P(
    Capacities, EventCapacityTest,
    ::testing::Values(
        CapacityCase{0, {}, 3}, CapacityCase{1, {{kMode, kModeFlags}}, 2},
        CapacityCase{2, {{kMode, kModeFlags}, {kTitle, FF_EVENT_FLAG_DISPLAY_NAME}}, 1},
        CapacityCase{
            5, {{kMode, kModeFlags}, {kTitle, FF_EVENT_FLAG_DISPLAY_NAME}, {kGain, FF_EVENT_FLAG_VISIBILITY}}, 0}),
    [](const ::testing::TestParamInfo<CapacityCase>& info) {
      // Test names must be unique within the suite, so two cases may not share a capacity.
      return "Capacity" + std::to_string(info.param.capacity);
    });

// Entries go out in index order; only those written are cleared.
TEST_P(EventCapacityTest, WritesAtMostCapacityEntries) {
  const CapacityCase& c = GetParam();
  const PendingEvent untouched{0xABCDu, 0xFFu};
  // At most three entries are written, so the slot after the last one always exists in the six and
  // can be checked for its marker values.
  std::array<PendingEvent, 6> slots;
  slots.fill(untouched);
  // A capacity of 0 with a real array is not a counting query: it writes nothing and answers 0,
  // while the three records stay pending.
  EventsRecord record{c.capacity, slots.data()};
  EXPECT_EQ(callInstance(FF_GET_PARAM_EVENTS, addressOf(&record)), FF_SUCCESS);
  ASSERT_EQ(record.count, c.written.size());
  for (std::size_t i = 0; i < c.written.size(); ++i) {
    EXPECT_EQ(slots[i].paramIndex, c.written[i].paramIndex) << i;
    EXPECT_EQ(slots[i].flags, c.written[i].flags) << i;
  }
  EXPECT_EQ(slots[c.written.size()].paramIndex, untouched.paramIndex);
  EXPECT_EQ(slots[c.written.size()].flags, untouched.flags);
  EXPECT_EQ(pendingCount(), c.pendingAfter);
}

TEST_F(EventCodeTest, LaterCallsDeliverWhatWasLeft) {
  PendingEvent slot{};
  EventsRecord one{1, &slot};
  std::vector<std::uint32_t> delivered;
  for (int call = 0; call < 4; ++call) {
    // The call overwrites count with the number delivered, so the capacity must be set again each
    // time. Three calls deliver one entry each, and the fourth finds nothing and leaves 0.
    one.count = 1;
    EXPECT_EQ(callInstance(FF_GET_PARAM_EVENTS, addressOf(&one)), FF_SUCCESS);
    if (one.count == 1) delivered.push_back(slot.paramIndex);
  }
  EXPECT_EQ(delivered, (std::vector<std::uint32_t>{kMode, kTitle, kGain}));
  EXPECT_EQ(one.count, 0u);
}

// A host buffer filled with '#' shows exactly which bytes were written.
std::string copiedInto(std::uint32_t code, std::uint32_t index, std::uint32_t size, HostProbePlugin* instance,
                       FFResult* answer) {
  // The buffer is always 16 bytes, while size is what the record claims. A write past size, or a
  // terminating zero, would replace a '#' and show up in the comparison.
  std::string buffer(16, '#');
  StringBufferRecord record{index, buffer.data(), size};
  *answer = call(code, addressOf(&record), instance);
  return buffer;
}

TEST_F(DispatchTest, StringBuffersGetTheTextWithoutTerminator) {
  // Group "Motion" has six characters: size 4 cuts it to "Moti", size 6 fits it exactly, and size
  // 10 leaves the rest untouched. An index without a record still succeeds, so success alone does
  // not mean that text was copied.
  const struct {
    std::uint32_t code;
    std::uint32_t index;
    std::uint32_t size;
    const char* expected;  // the 16-byte buffer afterwards
  } cases[] = {
      {FF_GET_PARAM_GROUP, kLevel, 4, "Moti############"},
      {FF_GET_PARAM_GROUP, kLevel, 6, "Motion##########"},
      {FF_GET_PARAM_GROUP, kLevel, 10, "Motion##########"},
      {FF_GET_PARAM_GROUP, kMode, 10, "################"},        // empty group
      {FF_GET_PARAM_GROUP, kParamCount, 10, "################"},  // no record: nothing copied
      {FF_GET_PARAM_DISPLAY_NAME, kLevel, 5, "Level###########"},
      {FF_GET_PARAM_DISPLAY_NAME, kLevel, 16, "Level Amount####"},
      {FF_GET_PARAM_DISPLAY_NAME, kParamCount, 16, "################"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    FFResult answer = FF_FAIL;
    EXPECT_EQ(copiedInto(c.code, c.index, c.size, instance, &answer), c.expected);
    EXPECT_EQ(answer, FF_SUCCESS);
  }
}

TEST_F(DispatchTest, StringBuffersRefuseAnEmptyBuffer) {
  for (std::uint32_t code : {FF_GET_PARAM_GROUP, FF_GET_PARAM_DISPLAY_NAME}) {
    // Starting from success makes sure that the failure checked below came from the call.
    FFResult answer = FF_SUCCESS;
    EXPECT_EQ(copiedInto(code, kLevel, 0, instance, &answer), std::string(16, '#'));
    EXPECT_EQ(answer, FF_FAIL);
    StringBufferRecord nullBuffer{kLevel, nullptr, 8};
    EXPECT_EQ(call(code, addressOf(&nullBuffer), instance), FF_FAIL);
  }
}

TEST_F(DispatchTest, DisplayNameComesFromTheInstance) {
  instance->SetParamDisplayName(kLevel, "Lvl", false);
  FFResult answer = FF_FAIL;
  EXPECT_EQ(copiedInto(FF_GET_PARAM_DISPLAY_NAME, kLevel, 16, instance, &answer), "Lvl#############");
}

}  // namespace
}  // namespace hostprobe
