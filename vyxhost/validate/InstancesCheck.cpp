/*
 * Loads one plug-in and compares instances that live side by side with instances that lived alone.
 * setUp builds the GL contexts, outputs, inputs and random settings; drawAlone then fills solo
 * with reference pictures, which crowdInOneContext and mixAcrossContexts look up by group and
 * frame, so both must run after it. These stages share create, drawNext and end, which make the
 * instance's own context current before they call the library. A failure goes into the shared
 * report and skips the stages that follow, while tearDown runs in either case.
 */
#include "vyxhost/validate/InstancesCheck.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hostkit/GLNameCensus.h"
#include "vyxhost/validate/CheckInputs.h"
#include "vyxhost/validate/CheckSetup.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/HostCheckPlugin.h"
#include "vyxhost/validate/PixelJudgements.h"

namespace vyxhost::validate {

namespace {

// A low strip: an effect's analysis may follow the output's aspect, so this
// costs less a frame than a small 16:9 picture, for the same 64 instances.
constexpr int kCrowdWidth = 64;
constexpr int kCrowdHeight = 6;
constexpr int kContexts = 4;
constexpr int kSettingGroups = 4;
// Contexts 1 and 2 share textures with context 0; context 3 shares nothing,
// so it has inputs of its own.
constexpr int kLoneContext = 3;

// What it takes to draw and judge one instance: context selects the GL context and its output,
// group selects the settings and the reference pictures, and nextFrame is both the frame to draw
// next and the index of its reference. number only tells instances apart in messages.
struct LiveInstance {
  hostkit::PluginInstance handle;
  int context = 0;
  int group = 0;
  int nextFrame = 0;
  int number = 0;
};

// Keeps references to the plug-in, the random generator and the report, so all three must outlive
// it. The one generator feeds the settings, the shuffles and the mixing, so an extra draw in one
// stage changes the choices of the later ones.
class InstancesRun {
 public:
  InstancesRun(const HostCheckPlugin& plugin, std::mt19937_64& random, CheckReport& report, int frames)
      : plugin(plugin), library(plugin.library()), random(random), report(report), frames(frames) {}

  bool setUp() {
    // Context 0 has to exist first, because contexts 1 and 2 are made to share with it.
    contexts[0] = makeCheckContext(report);
    if (!contexts[0]) return false;
    for (int c = 1; c < kContexts; ++c) {
      contexts[c] = makeCheckContext(report, c == kLoneContext ? nullptr : contexts[0].get());
      if (!contexts[c]) return false;
    }
    for (int c = 0; c < kContexts; ++c) {
      contexts[c]->makeCurrent();
      if (!outputs[c].create(kCrowdWidth, kCrowdHeight)) return report.fail("the host cannot make its output");
      // Contexts 1 and 2 get an output but no inputs; drawNext gives them those of context 0.
      if (c != 0 && c != kLoneContext) continue;
      auto& inputs = c == 0 ? sharedInputs : loneInputs;
      inputs.resize(static_cast<std::size_t>(frames));
      for (int frame = 0; frame < frames; ++frame) {
        // Both input sets are made from the same sizes and frame numbers, so references drawn in
        // context 0 also serve for context 3.
        if (!inputs[frame].create(plugin.inputCount(), {kCrowdWidth, kCrowdHeight, kCrowdWidth + 3, kCrowdHeight + 1},
                                  inputPicture(kCrowdWidth, kCrowdHeight, frame)))
          return report.fail("the host cannot make its inputs");
      }
    }
    for (int group = 0; group < kSettingGroups; ++group) groups.push_back(plugin.randomSettings(random));
    return true;
  }

  // Each group's pictures from an instance alone in the process.
  bool drawAlone() {
    for (int group = 0; group < kSettingGroups; ++group) {
      LiveInstance alone;
      if (!create(alone, 0, group)) return false;
      solo.emplace_back();
      // drawNext advances nextFrame, which ends this loop. The null second argument means there is
      // nothing to compare with yet; the picture is taken from lastPicture instead.
      while (alone.nextFrame < frames) {
        if (!drawNext(alone, nullptr)) return false;
        solo.back().push_back(lastPicture);
      }
      if (!end(alone)) return false;
    }
    return true;
  }

  // `count` instances at once in context 0: all made, each frame drawn by
  // every one in a new random order, all ended in random order.
  bool crowdInOneContext(int count) {
    contexts[0]->makeCurrent();
    // The instances drawn alone have ended: what exists now is the host's, and
    // what the plug-in keeps for any instance of the context.
    const hostkit::GLNameCensus before = hostkit::GLNameCensus::take();
    std::vector<LiveInstance> crowd(static_cast<std::size_t>(count));
    // Groups are dealt out in turn: 64 instances give 16 of each group, 16 give 4. If one cannot
    // be made, the entries after it still have null handles, which end passes over.
    for (int i = 0; i < count; ++i)
      if (!create(crowd[i], 0, i % kSettingGroups)) return endAll(crowd);
    for (int frame = 0; frame < frames; ++frame) {
      std::shuffle(crowd.begin(), crowd.end(), random);
      for (LiveInstance& instance : crowd)
        if (!drawNext(instance, &solo[instance.group])) return endAll(crowd);
    }
    std::shuffle(crowd.begin(), crowd.end(), random);
    if (!endAll(crowd)) return false;
    contexts[0]->makeCurrent();
    const hostkit::GLNameCensus after = hostkit::GLNameCensus::take();
    if (!after.countChangesSince(before).empty())
      return report.fail("code 19 (deinstantiate) of all " + std::to_string(count) + " instances left GL objects: " +
                         after.countChangesSince(before) + " (" + after.namesNotIn(before) + ")");
    return true;
  }

  // Instances made, drawn and ended in random order across the four contexts.
  bool mixAcrossContexts(int creations) {
    std::vector<LiveInstance> live;
    int made = 0;
    // The loop goes on after the last creation until live is empty. It comes to an end because
    // each draw moves an instance towards its last frame, and a finished instance can only be
    // ended.
    while (made < creations || !live.empty()) {
      const unsigned action = static_cast<unsigned>(random() % 4);
      // With nothing alive an instance is made at once; otherwise one turn in four makes one, up
      // to 16 alive. An action of 0 that cannot create falls through and draws, or ends a finished
      // instance.
      if (made < creations && (live.empty() || (action == 0 && live.size() < 16))) {
        live.emplace_back();
        if (!create(live.back(), static_cast<int>(random() % kContexts), static_cast<int>(random() % kSettingGroups)))
          return endAll(live);
        ++made;
        continue;
      }
      const std::size_t chosen = random() % live.size();
      LiveInstance& instance = live[chosen];
      // solo holds pictures for frames 0 to frames - 1 only, so an instance that has drawn them
      // all is ended whatever the action says.
      const bool finished = instance.nextFrame >= frames;
      if (action == 1 || finished) {
        if (!end(instance)) return endAll(live);
        // instance refers into live, so it must not be used after this erase.
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(chosen));
      } else if (!drawNext(instance, &solo[instance.group])) {
        return endAll(live);
      }
    }
    return true;
  }

  // Works after a setUp that stopped halfway too: contexts never made are skipped and empty input
  // lists have nothing to release. Each output and input is released with the context current in
  // which it was created.
  void tearDown() {
    for (int c = 0; c < kContexts; ++c) {
      if (!contexts[c]) continue;
      contexts[c]->makeCurrent();
      outputs[c].release();
      if (c == 0)
        for (CheckInputs& inputs : sharedInputs) inputs.release();
      if (c == kLoneContext)
        for (CheckInputs& inputs : loneInputs) inputs.release();
    }
    hostkit::HeadlessContext::releaseCurrent();
  }

 private:
  std::string named(const LiveInstance& instance) const {
    return "instance " + std::to_string(instance.number) + " (context " + std::to_string(instance.context) +
           ", settings " + std::to_string(instance.group) + ")";
  }

  bool create(LiveInstance& instance, int context, int group) {
    // numbered runs on through all stages: the four instances drawn alone are 0 to 3, and the
    // crowd starts at 4.
    instance = LiveInstance{{}, context, group, 0, numbered++};
    contexts[context]->makeCurrent();
    instance.handle = library.instantiate(HostViewport{0, 0, kCrowdWidth, kCrowdHeight});
    if (!instance.handle) return report.fail("code 18 (instantiate) of " + named(instance) + " failed");
    const std::string refused = plugin.send(instance.handle, groups[group]);
    if (!refused.empty()) return report.fail(named(instance) + ": " + refused);
    const std::string errors = takeGLErrors();
    if (!errors.empty()) return report.fail("code 18 (instantiate) of " + named(instance) + ": " + errors);
    ++report.cases;
    return true;
  }

  // Draws the instance's next frame into its context's output and leaves the pixels in
  // lastPicture. The caller must make sure that nextFrame is below frames, since it indexes both
  // the inputs and the references.
  bool drawNext(LiveInstance& instance, const std::vector<std::vector<std::uint8_t>>* expected) {
    contexts[instance.context]->makeCurrent();
    const int frame = instance.nextFrame++;
    auto& inputs = instance.context == kLoneContext ? loneInputs : sharedInputs;
    const hostkit::OutputTarget& output = outputs[instance.context];
    // Instances of a context share one output, so it is cleared to a fixed colour first; otherwise
    // pixels a plug-in leaves alone would show the picture of whoever drew before.
    output.clear(0.1f, 0.2f, 0.3f, 0.4f);
    hostkit::FrameSettings timing;
    // The time depends on the frame number alone, as 2.0 s for frame 0 and 2.1 s for frame 3, so
    // an instance and its reference see the same clock.
    timing.hostTime = 2.0 + frame / 30.0;
    const std::string call = "code 17 (process frame) " + std::to_string(frame) + " of " + named(instance);
    if (hostkit::isFailure(hostkit::runHostFrame(library, instance.handle, inputs[frame].frame(), output, timing)))
      return report.fail(call + " failed");
    ++report.frames;
    const std::string errors = takeGLErrors();
    if (!errors.empty()) return report.fail(call + ": " + errors);
    lastPicture = output.readRGBA8();
    if (!expected) return true;
    std::string at;
    const int difference = largestDifference(lastPicture, (*expected)[frame], kCrowdWidth, &at);
    // A difference of 1 out of 255 is accepted as rounding; 2 fails.
    if (difference > 1)
      return report.fail(call + " drew " + std::to_string(difference) + "/255 away from an instance of the same " +
                         "settings drawn alone, at " + at);
    return true;
  }

  bool end(LiveInstance& instance) {
    if (!instance.handle) return true;
    contexts[instance.context]->makeCurrent();
    const FFResult result = library.deinstantiate(instance.handle);
    if (hostkit::isFailure(result)) return report.fail("code 19 (deinstantiate) of " + named(instance) + " failed");
    const std::string errors = takeGLErrors();
    if (!errors.empty()) return report.fail("code 19 (deinstantiate) of " + named(instance) + ": " + errors);
    return true;
  }

  // Ends every instance still alive; answers whether all went well so far.
  bool endAll(std::vector<LiveInstance>& instances) {
    // The result of end is not looked at here, so one failure does not keep the others alive; the
    // answer comes from the report.
    for (LiveInstance& instance : instances) end(instance);
    instances.clear();
    return report.passed;
  }

  const HostCheckPlugin& plugin;
  const hostkit::PluginLibrary& library;
  std::mt19937_64& random;
  CheckReport& report;
  const int frames;
  std::array<std::unique_ptr<hostkit::HeadlessContext>, kContexts> contexts;
  std::array<hostkit::OutputTarget, kContexts> outputs;
  std::vector<CheckInputs> sharedInputs, loneInputs;
  std::vector<ParameterValues> groups;
  // Indexed by group, then frame, then byte of the RGBA picture.
  std::vector<std::vector<std::vector<std::uint8_t>>> solo;
  std::vector<std::uint8_t> lastPicture;
  int numbered = 0;
};

}  // namespace

void runInstancesCheck(const CheckSettings& settings, CheckReport& report) {
  HostCheckPlugin plugin;
  if (!plugin.open(settings.pluginPath, report)) return;
  std::mt19937_64 random(settings.seed);
  {
    // Two frames show an instance's own state carried from one frame to the
    // next; longer histories only at the top strictness, the crowd of 64
    // costs a frame each.
    const int frames = 2 + std::max(0, settings.strictness - 7);
    // Strictness 7 or less gives 2 frames, 10 gives 5. The block destroys the run, and with it the
    // contexts, before the plug-in is closed.
    InstancesRun run(plugin, random, report, frames);
    if (run.setUp() && run.drawAlone() && run.crowdInOneContext(settings.strictness >= 3 ? 64 : 16))
      run.mixAcrossContexts(static_cast<int>(stepsFor(settings.strictness, 6, 64)));
    run.tearDown();
  }
  plugin.close();
}

}  // namespace vyxhost::validate
