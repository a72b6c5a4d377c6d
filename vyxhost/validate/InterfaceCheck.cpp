// Check "interface": every code of the table with valid, invalid and boundary
// inputs, null records and null instance handles, and unknown codes; first in
// the order hosts call them, then in random orders drawn from the seed.
#include <random>

#include "vyxhost/validate/CheckHost.h"
#include "vyxhost/validate/CoreChecks.h"
#include "vyxhost/validate/FrameRig.h"
#include "vyxhost/validate/InterfaceProbe.h"

namespace vyxhost::validate {

namespace {

constexpr int kInterfaceWidth = 64;
constexpr int kInterfaceHeight = 36;
constexpr std::size_t kMostInstances = 3;

void* handleOf(hostkit::PluginInstance instance) { return instance.handle; }

bool hostOrder(const CheckHost& host, InterfaceProbe& probe, FrameRig& rig, CheckReport& report) {
  // The questions a host asks while it scans its plug-ins, with no GL
  // context current; then the same with one, as a host asks them later.
  probe.setPlace("host order, no GL context current: ");
  host.releaseContext();
  const bool scanned = probe.libraryInformation() && probe.capabilities() && probe.parameterQueries(probe.indices());
  if (!host.makeContextCurrent()) return report.fail("cannot make the GL context current again");
  if (!scanned) return false;
  probe.setPlace("host order: ");
  if (!probe.libraryInformation() || !probe.capabilities() || !probe.parameterQueries(probe.indices())) return false;
  hostkit::PluginInstance instance = host.createInstance(kInterfaceWidth, kInterfaceHeight, report);
  if (!instance) return false;
  const bool passed = probe.instanceCodes(handleOf(instance), probe.indices()) &&
                      probe.frames(handleOf(instance), rig) && probe.nullInstance() &&
                      probe.unknownCodes(handleOf(instance)) && probe.unknownCodes(nullptr);
  host.destroyInstance(instance);
  // A host ends the library last, and may start it again later.
  return passed && probe.hostileInstantiations() &&
         probe.expect(FF_DEINITIALISE, std::uint64_t{0}, nullptr, Answer::SuccessOrFailure, "") &&
         probe.expect(FF_INITIALISE_V2, std::uint64_t{0}, nullptr, Answer::SuccessOrFailure, "after deinitialise") &&
         probe.parameterQueries({0, probe.parameters()});
}

// A random host: calls drawn from the whole table with random indices, in a
// random order that still respects what every host does (initialise first,
// no call on an ended instance, deinitialise only with no instance alive).
class RandomHost {
 public:
  RandomHost(const CheckHost& host, InterfaceProbe& probe, FrameRig& rig, std::uint64_t seed)
      : host(host), probe(probe), rig(rig), random(seed) {}

  bool run(int steps, CheckReport& report) {
    bool passed = true;
    for (int step = 0; step < steps && passed; ++step) {
      probe.setPlace(place + ", step " + std::to_string(step) + ": ");
      passed = initialised ? oneStep(report) : begin();
    }
    for (hostkit::PluginInstance& instance : live) host.destroyInstance(instance);
    live.clear();
    return passed;
  }

  void setPlace(std::string text) { place = std::move(text); }

 private:
  bool begin() {
    initialised = true;
    return probe.expect(FF_INITIALISE_V2, std::uint64_t{0}, nullptr, Answer::SuccessOrFailure, "");
  }

  void* anyInstance() {
    if (live.empty()) return nullptr;
    return live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random)].handle;
  }

  bool oneStep(CheckReport& report) {
    const std::uint32_t index = probe.randomIndex(random);
    switch (std::uniform_int_distribution<int>(0, 11)(random)) {
      case 0: return probe.libraryInformation();
      case 1: return probe.capabilities();
      case 2: return probe.parameterQueries({index});
      case 3: {
        if (live.size() >= kMostInstances) return true;
        hostkit::PluginInstance instance = host.createInstance(kInterfaceWidth, kInterfaceHeight, report);
        if (!instance) return false;
        live.push_back(instance);
        return true;
      }
      case 4: {
        if (live.empty()) return true;
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random);
        host.destroyInstance(live[at]);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
      }
      case 5:
      case 6: return live.empty() || probe.frames(anyInstance(), rig);
      case 7: return live.empty() || probe.instanceCodes(anyInstance(), {index});
      case 8: return probe.nullInstance();
      case 9: return probe.unknownCodes(anyInstance());
      case 10:
        if (!live.empty()) return true;
        initialised = false;
        return probe.expect(FF_DEINITIALISE, std::uint64_t{0}, nullptr, Answer::SuccessOrFailure, "");
      default: return live.empty() || probe.events(anyInstance());
    }
  }

  const CheckHost& host;
  InterfaceProbe& probe;
  FrameRig& rig;
  std::mt19937_64 random;
  std::vector<hostkit::PluginInstance> live;
  bool initialised = true;
  std::string place;
};

}  // namespace

void runInterfaceCheck(const CheckSettings& settings, CheckReport& report) {
  CheckHost host;
  if (!host.open(settings.pluginPath, report)) return;
  InterfaceProbe probe(host.library(), report);
  const FFResult count = host.library().parameterCount();
  if (count == FF_FAIL || count > 4096) {
    report.fail("code 4 (parameter count) answered " + std::to_string(count));
    return host.close();
  }
  probe.setParameterCount(static_cast<std::uint32_t>(count));
  FrameRig rig;
  if ((rig.create(kInterfaceWidth, kInterfaceHeight, settings.seed) || report.fail("creating the host's textures")) &&
      hostOrder(host, probe, rig, report)) {
    RandomHost randomHost(host, probe, rig, settings.seed);
    const int orders = 2 * settings.strictness;
    const int steps = 10 + 6 * settings.strictness;
    for (int order = 0; order < orders; ++order) {
      randomHost.setPlace("random order " + std::to_string(order));
      if (!randomHost.run(steps, report)) break;
    }
  }
  rig.release();
  host.close();
}

}  // namespace vyxhost::validate
