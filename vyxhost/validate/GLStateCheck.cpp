/*
 * Drives two instances of one plug-in through the same calls, the twin from GL's initial state and
 * the subject under randomly chosen bad host habits, and fails at the first disagreement.
 * GLStateRun::runCase() leads both through creation, parameters, a resize, frames and their end.
 * Subject calls pass through underHostileState(), which judges GL errors and changed state, while
 * callBoth() and compareFrames() judge answers and pixels. That state stays in force after a
 * subject call, so the host's own GL work has to begin with a reset. One random engine feeds
 * habits, sizes and values, so the order of draws decides what a seed tests.
 */
#include "vyxhost/validate/GLStateCheck.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hostkit/GLStateSnapshot.h"
#include "hostkit/HostileGLState.h"
#include "vyxhost/validate/CheckInputs.h"
#include "vyxhost/validate/CheckSetup.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/HostCheckPlugin.h"
#include "vyxhost/validate/PixelJudgements.h"

namespace vyxhost::validate {

namespace {

using hostkit::HostileGLState;

// Turns the bit set into names for a failure message: bits 0 and 2 give the names of habits 0 and
// 2 joined by a comma, and no bits give an empty string.
std::string habitList(unsigned habits) {
  std::string names;
  for (unsigned habit = 0; habit < HostileGLState::kHabitCount; ++habit) {
    if (!((habits >> habit) & 1u)) continue;
    if (!names.empty()) names += ", ";
    names += HostileGLState::habitName(habit);
  }
  return names;
}

// One plug-in instance called as a host with bad habits calls it, and its twin
// called from GL's initial state.
class GLStateRun {
 public:
  GLStateRun(const HostCheckPlugin& plugin, const HostileGLState& hostile, std::mt19937_64& random, CheckReport& report)
      : plugin(plugin), library(plugin.library()), hostile(hostile), random(random), report(report) {}

  // Stops at the first failure and leaves the instances and outputs as they are; the caller then
  // has to run abandon() to clear them away.
  bool runCase(int caseNumber, int frames) {
    where = "case " + std::to_string(caseNumber);
    // Low strips: an effect's analysis may follow the output's aspect, so
    // these cost a fraction of a square's frame; the state is the point here.
    int width = 24 + static_cast<int>(random() % 73);
    int height = 2 + static_cast<int>(random() % 7);
    if (!makeOutputs(width, height)) return false;
    HostViewport viewport{0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    FFResult raw = FF_FAIL;
    HostileGLState::reset(twinOutput.framebufferName(), width, height);
    twin = library.instantiate(viewport);
    if (!twin) return report.fail(where + ": code 18 (instantiate) failed from GL's initial state");
    // underHostileState() ignores the call's own result and judges only what it left in GL, so the
    // new instance is tested separately below.
    if (!underHostileState("code 18 (instantiate)", false, [&] {
          subject = library.instantiate(viewport, &raw);
          return raw;
        }))
      return false;
    if (!subject) return report.fail(where + ": code 18 (instantiate) failed under a hostile state");

    const ParameterValues settings = plugin.randomSettings(random);
    if (!sendToBoth(settings)) return false;
    for (int frame = 0; frame < frames; ++frame) {
      where = "case " + std::to_string(caseNumber) + " frame " + std::to_string(frame);
      // New values go out on frames 2, 5, 8 and so on; the other frames draw nothing from the
      // engine here.
      if (frame % 3 == 2 && !sendToBoth(plugin.randomChange(random))) return false;
      // One resize per case, half-way: at frame 1 of 3, or frame 15 of 30. Both outputs are remade
      // first, since the calls that follow bind them at the new size.
      if (frame == frames / 2) {
        width = 16 + static_cast<int>(random() % 81);
        height = 2 + static_cast<int>(random() % 7);
        if (!makeOutputs(width, height)) return false;
        viewport = HostViewport{0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        if (!callBoth("code 23 (resize)",
                      [&](hostkit::PluginInstance instance) { return library.resize(instance, viewport); }))
          return false;
      }
      // Time starts at 1 and grows by a thirtieth per frame, so frame 15 is sent 1.5.
      const double time = 1.0 + frame / 30.0;
      if (!callBoth("code 20 (set time)",
                    [&](hostkit::PluginInstance instance) { return library.setTime(instance, time); }))
        return false;
      if (!compareFrames(frame, width, height)) return false;
      ++report.frames;
    }
    where = "case " + std::to_string(caseNumber);
    HostileGLState::reset(twinOutput.framebufferName(), width, height);
    library.deinstantiate(twin);
    if (!underHostileState("code 19 (deinstantiate)", false, [&] { return library.deinstantiate(subject); }))
      return false;
    // Framebuffer 0 is put in place before the outputs are released, so neither is deleted while
    // it is the current target.
    HostileGLState::reset(0, width, height);
    twinOutput.release();
    subjectOutput.release();
    ++report.cases;
    return true;
  }

  // Ends whatever a failed case left.
  void abandon() {
    // The failed call may have left a hostile state in force, so GL is reset before anything is
    // ended. Either instance may be missing, as a case can fail before it is made.
    HostileGLState::reset(0, 1, 1);
    if (twin) library.deinstantiate(twin);
    if (subject) library.deinstantiate(subject);
    twinOutput.release();
    subjectOutput.release();
    inputs.release();
  }

 private:
  bool makeOutputs(int width, int height) {
    HostileGLState::reset(0, width, height);
    if (!twinOutput.create(width, height) || !subjectOutput.create(width, height))
      return report.fail(where + ": the host cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                         " output");
    return true;
  }

  // Each value is a call of its own, compared at once, so a failure names the parameter and value
  // that caused it.
  bool sendToBoth(const ParameterValues& values) {
    for (const auto& [index, value] : values) {
      const std::string call = "code 8 (set parameter " + std::to_string(index) + " to " + std::to_string(value) + ")";
      if (!callBoth(call, [&](hostkit::PluginInstance instance) {
            return library.setParameterFloat(instance, index, value);
          }))
        return false;
    }
    return true;
  }

  // The twin from GL's initial state, the subject under a hostile state; both
  // must answer alike.
  bool callBoth(const std::string& what, const std::function<FFResult(hostkit::PluginInstance)>& call) {
    HostileGLState::reset(twinOutput.framebufferName(), twinOutput.width(), twinOutput.height());
    const FFResult expected = call(twin);
    FFResult answered = expected;
    if (!underHostileState(what, false, [&] { return answered = call(subject); })) return false;
    // Only a difference counts: a value that both instances refuse with the same answer passes.
    if (answered != expected)
      return report.fail(where + ": " + what + " answered " + std::to_string(answered) + " under a hostile state (" +
                         habitList(lastHabits) + "), " + std::to_string(expected) + " from GL's initial state");
    return true;
  }

  bool compareFrames(int frame, int width, int height) {
    // Both outputs start with the same colour, so a frame that draws nothing shows.
    HostileGLState::reset(0, width, height);
    // The first two sizes vary with the frame while 16 and 12 stay fixed: frame 7 gives 10 by 7.
    // The pair repeats after 15 frames.
    if (!inputs.create(plugin.inputCount(), {8u + frame % 5u, 6u + frame % 3u, 16u, 12u},
                       inputPicture(8 + frame % 5, 6 + frame % 3, frame)))
      return report.fail(where + ": the host cannot make its input");
    twinOutput.clear(0.1f, 0.2f, 0.3f, 0.4f);
    subjectOutput.clear(0.1f, 0.2f, 0.3f, 0.4f);
    // Binds the twin's output only; the subject's is bound by the reset inside
    // underHostileState().
    twinOutput.bindAsHostOutput();
    const FFResult expected = library.processFrame(twin, inputs.frame().record());
    FFResult answered = FF_FAIL;
    if (!underHostileState("code 17 (process frame)", true,
                           [&] { return answered = library.processFrame(subject, inputs.frame().record()); }))
      return false;
    // The subject's hostile state is still set, and it must not affect the read-back of the two
    // pictures.
    HostileGLState::reset(0, width, height);
    if (answered != expected)
      return report.fail(where + ": code 17 (process frame) answered " + std::to_string(answered) +
                         " under a hostile state (" + habitList(lastHabits) + "), " + std::to_string(expected) +
                         " from GL's initial state");
    std::string at;
    const int difference = largestDifference(subjectOutput.readRGBA8(), twinOutput.readRGBA8(), width, &at);
    // A step of 1 in 255 is allowed as rounding; a difference of 2 anywhere fails.
    if (difference > 1)
      return report.fail(where + ": code 17 (process frame) under a hostile state (" + habitList(lastHabits) +
                         ") drew a picture " + std::to_string(difference) + "/255 away from the one drawn from GL's " +
                         "initial state, at " + at);
    return true;
  }

  // Sets a hostile state, makes the call and judges what it left.
  bool underHostileState(const std::string& what, bool frameCall, const std::function<FFResult()>& call) {
    unsigned habits = HostileGLState::kAllHabits;
    // About one call in three gets every habit at once; the others get a random subset, which may
    // be empty.
    if (random() % 3 != 0) habits = static_cast<unsigned>(random()) & HostileGLState::kAllHabits;
    // The host's viewport is its output's for a frame.
    if (frameCall) habits &= ~(1u << HostileGLState::kOffsetViewport);
    // Kept for callers, which word their own failures after this method has returned.
    lastHabits = habits;
    const hostkit::OutputTarget& output = subjectOutput;
    // Starting from a reset keeps habits of the previous call from adding to this one, so the list
    // in a message is the whole state applied.
    HostileGLState::reset(output.framebufferName(), output.width(), output.height());
    hostile.apply(habits, random, output.framebufferName(), output.width(), output.height());
    // Empties the error flags before the call, so what is found afterwards came from the call and
    // not from the set-up.
    const std::string hostErrors = takeGLErrors();
    if (!hostErrors.empty()) return report.fail(where + ": the hostile state itself: " + hostErrors);
    const hostkit::GLStateSnapshot before = hostkit::GLStateSnapshot::take();
    call();
    glFinish();
    // Read before the second snapshot, so an error from the snapshot's own queries cannot be
    // charged to the plug-in.
    const std::string errors = takeGLErrors();
    const std::vector<std::string> differences = hostkit::describeDifferences(before, hostkit::GLStateSnapshot::take());
    const std::string under = " under a hostile state (" + habitList(habits) + ")";
    if (!errors.empty()) return report.fail(where + ": " + what + under + ": " + errors);
    if (!differences.empty()) {
      std::string more;
      // Only the first difference is spelled out: three of them give its text and "(and 2 more)".
      if (differences.size() > 1) more = " (and " + std::to_string(differences.size() - 1) + " more)";
      return report.fail(where + ": " + what + under + ": " + differences.front() + more);
    }
    return true;
  }

  const HostCheckPlugin& plugin;
  const hostkit::PluginLibrary& library;
  const HostileGLState& hostile;
  std::mt19937_64& random;
  CheckReport& report;
  // Case and frame being run, put in front of failure messages; runCase() keeps it up to date.
  std::string where;
  unsigned lastHabits = 0;
  // The twin is called from GL's initial state, the subject under hostile states.
  hostkit::PluginInstance twin, subject;
  hostkit::OutputTarget twinOutput, subjectOutput;
  CheckInputs inputs;
};

}  // namespace

// The context must exist before the hostile objects are made, and they are released while it is
// still alive.
void runGLStateCheck(const CheckSettings& settings, CheckReport& report) {
  HostCheckPlugin plugin;
  if (!plugin.open(settings.pluginPath, report)) return;
  auto context = makeCheckContext(report);
  if (!context) return;
  HostileGLState hostile;
  if (!hostile.create()) {
    report.fail("the host cannot make the objects of its hostile state");
    return;
  }
  std::mt19937_64 random(settings.seed);
  // Strictness 1 gives 2 cases of 3 frames, strictness 4 gives 4 of 6, and strictness 10 gives 12
  // of 30.
  const long cases = stepsFor(settings.strictness, 2, 12);
  const int frames = static_cast<int>(stepsFor(settings.strictness, 3, 30));
  GLStateRun run(plugin, hostile, random, report);
  for (long number = 0; number < cases && report.passed; ++number) {
    if (!run.runCase(static_cast<int>(number), frames)) run.abandon();
  }
  HostileGLState::reset(0, 1, 1);
  hostile.release();
  plugin.close();
}

}  // namespace vyxhost::validate
