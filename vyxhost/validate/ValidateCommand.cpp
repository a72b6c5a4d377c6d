/*
 * Turns the parsed command line into run settings and a choice of checks, then takes one of four
 * routes: list the checks, make a determinism render, run a single check here, or run the chosen
 * checks one after another and report on them. On the last route the plug-in is first opened as a
 * probe, then each check yields an outcome, either from a child started with this command's hidden
 * options or from this process, and the exit status follows from those outcomes. The chosen checks
 * are pointers into the vector built by runValidateCommand, so that vector must outlive the
 * options and stay unchanged.
 */
#include "vyxhost/validate/ValidateCommand.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "hostkit/PluginLibrary.h"
#include "vyxhost/CommandLine.h"
#include "vyxhost/PluginSession.h"
#include "vyxhost/TextWrap.h"
#include "vyxhost/Usage.h"
#include "vyxhost/ValueParsing.h"
#include "vyxhost/validate/CheckList.h"
#include "vyxhost/validate/CheckOutcome.h"
#include "vyxhost/validate/CheckPlacement.h"
#include "vyxhost/validate/ChildProcess.h"
#include "vyxhost/validate/ChildReport.h"
#include "vyxhost/validate/DeterminismRender.h"

namespace vyxhost::validate {

namespace {

constexpr int kDefaultStrictness = 5;

struct ValidateOptions {
  RunSettings run;
  std::vector<const Check*> selected;
  bool json = false;
  bool list = false;
  std::string childCheck;
  bool renderHash = false;
  double timeScale = 1.0;
};

// Accepts digits alone, because strtoull by itself would skip leading spaces and take "-1" as a
// huge wrapped number. The largest 64-bit value has 20 digits, so longer text is refused at once,
// while a 20-digit number above that value is caught through errno.
bool parseWhole(const std::string& text, unsigned long long& value) {
  if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
  // strtoull sets errno on overflow but does not clear it on success, so a leftover error would
  // make a good number look refused.
  errno = 0;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return errno == 0;
}

// Gives 1 to 1000000000: the remainder is 0 to 999999999, and the added 1 keeps zero out. A seed
// typed by the user may still be 0.
std::uint64_t freshSeed() {
  std::random_device device;
  // Short enough to type back in a replay.
  return (static_cast<std::uint64_t>(device()) % 1000000000ull) + 1;
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty list gives one empty name.
// readOptions looks these up like any other name.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    names.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

// Stops at the first bad value with the message in failure, which leaves options partly filled, so
// they are not to be used after a refusal.
bool readOptions(const ParsedOptions& parsed, const std::vector<Check>& checks, ValidateOptions& options,
                 Failure& failure) {
  options.run.pluginGiven = parsed.has("plugin");
  options.run.check.pluginPath = parsed.value("plugin", defaultPluginPath());
  unsigned long long number = 0;
  if (parsed.has("strictness")) {
    if (!parseWhole(parsed.value("strictness"), number) || number < 1 || number > 10)
      return failure.set(kExitBadArguments,
                         "--strictness takes a whole number from 1 to 10, not \"" + parsed.value("strictness") + "\"");
    options.run.check.strictness = static_cast<int>(number);
  } else {
    options.run.check.strictness = kDefaultStrictness;
  }
  if (parsed.has("seed")) {
    if (!parseWhole(parsed.value("seed"), number))
      return failure.set(kExitBadArguments, "--seed takes a whole number, not \"" + parsed.value("seed") + "\"");
    options.run.check.seed = number;
  } else {
    options.run.check.seed = freshSeed();
  }
  for (const std::string& list : parsed.all("only")) {
    for (const std::string& name : splitNames(list)) {
      const Check* check = findCheck(checks, name);
      if (!check) return failure.set(kExitBadArguments, "no check is called \"" + name + "\" (see validate --list)");
      // A repeated name is dropped and the first mention sets the order, so "b,a,b" runs b and
      // then a.
      if (std::find(options.selected.begin(), options.selected.end(), check) == options.selected.end())
        options.selected.push_back(check);
    }
  }
  // Without --only the selection is still empty here and becomes the whole table, in table order.
  if (options.selected.empty())
    for (const Check& check : checks) options.selected.push_back(&check);
  if (parsed.has("time-scale")) {
    double scale = 0.0;
    if (!parseNumber(parsed.value("time-scale"), scale) || scale <= 0.0)
      return failure.set(kExitBadArguments,
                         "--time-scale takes a number above 0, not \"" + parsed.value("time-scale") + "\"");
    options.timeScale = scale;
  }
  options.json = parsed.has("json");
  options.list = parsed.has("list");
  options.childCheck = parsed.value("child");
  // Settled here because runValidateCommand later dereferences the lookup of this name without
  // testing it.
  if (!options.childCheck.empty() && !findCheck(checks, options.childCheck))
    return failure.set(kExitBadArguments, "no check is called \"" + options.childCheck + "\"");
  options.renderHash = parsed.has("render-hash");
  return true;
}

// At strictness 10 a check may take its whole limit; lower levels run fewer
// cases and get a proportionally shorter one.
double timeLimitFor(const Check& check, int strictness, double scale) {
  // With a limit of 60 s and scale 1, strictness 5 gives 30 s, while strictness 1 gives 18 s, not
  // 6, because the factor does not drop below 0.3. Dividing by 10.0 rather than 10 keeps the
  // fraction.
  return check.timeLimitSeconds * std::max(0.3, strictness / 10.0) * scale;
}

// The child reads these arguments back through readOptions, so it works with the same strictness
// and seed as the parent. The time scale is not passed on, since it only shapes the limit handed
// to runChild.
CheckOutcome runInChild(const Check& check, const CheckSettings& settings, double timeScale) {
  const std::vector<std::string> arguments = {childExecutable(), "validate",
                                              "--child",         check.name,
                                              "--plugin",        settings.pluginPath,
                                              "--strictness",    std::to_string(settings.strictness),
                                              "--seed",          std::to_string(settings.seed)};
  const double limit = timeLimitFor(check, settings.strictness, timeScale);
  return judgeChild(check.name, runChild(arguments, limit), limit);
}

// As a child runs it, but here: what the plug-in prints goes to standard
// error meanwhile, so it cannot mix with the run's lines or JSON document.
CheckOutcome runInThisProcess(const Check& check, const CheckSettings& settings) {
  const auto started = std::chrono::steady_clock::now();
  // Text already buffered belongs to the real standard output and must leave before the descriptor
  // is switched.
  std::fflush(stdout);
  const int standardOutput = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  const CheckReport report = runCheckBody(check, settings);
  // Whatever the check left in the buffer has to go out while the descriptor still points at
  // standard error, or it would surface in the report after the switch back.
  std::fflush(stdout);
  dup2(standardOutput, STDOUT_FILENO);
  close(standardOutput);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return judgeReport(check.name, report, seconds);
}

// Only the child route receives the time scale, so --time-scale has no effect on checks run in
// this process.
CheckOutcome runCheck(const Check& check, const CheckSettings& settings, double timeScale) {
  if (checkPlacement().inThisProcess) return runInThisProcess(check, settings);
  return runInChild(check, settings, timeScale);
}

// Hosts give up on a module that does not load or answers no information
// record; so does the validator, before starting any check.
bool pluginLoads(const std::string& path, Failure& failure) {
  std::string error;
  // The system loader searches its library folders for a name without a slash, so "glow.so"
  // becomes "./glow.so" to mean the one in the current folder.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  const std::unique_ptr<hostkit::PluginLibrary> module = hostkit::PluginLibrary::open(loadPath, &error);
  if (!module) return failure.set(kExitPluginUnusable, error);
  if (!module->info()) return failure.set(kExitPluginUnusable, "plug-in " + path + " answers no information record");
  return true;
}

void listChecks(const std::vector<Check>& checks) {
  for (const Check& check : checks) std::printf("%-12s %s\n", check.name, check.summary);
}

// A check that does not pass does not stop the ones after it; the verdicts are weighed together at
// the end.
int runParent(const ValidateOptions& options) {
  Failure failure;
  if (!pluginLoads(options.run.check.pluginPath, failure)) {
    std::fprintf(stderr, "vyxhost: %s\n", failure.message.c_str());
    return kExitPluginUnusable;
  }
  const CheckSettings& settings = options.run.check;
  if (!options.json) {
    std::printf("validating %s at strictness %d with seed %llu\n", settings.pluginPath.c_str(), settings.strictness,
                static_cast<unsigned long long>(settings.seed));
    // Piped output is held back in a buffer, so without this the seed needed for a replay could
    // appear late, or be lost if a check brought this process down.
    std::fflush(stdout);
  }
  const auto started = std::chrono::steady_clock::now();
  std::vector<CheckOutcome> outcomes;
  for (const Check* check : options.selected) {
    outcomes.push_back(runCheck(*check, settings, options.timeScale));
    if (!options.json) printOutcome(stdout, outcomes.back(), options.run);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (options.json)
    std::fputs(jsonDocument(outcomes, options.run, seconds).c_str(), stdout);
  else
    std::printf("%s\n", summaryLine(outcomes, seconds).c_str());
  const bool allPassed = std::all_of(outcomes.begin(), outcomes.end(),
                                     [](const CheckOutcome& outcome) { return outcome.verdict == Verdict::Passed; });
  return allPassed ? kExitSuccess : kExitRunFailed;
}

}  // namespace

// Built once on the first call and kept for the life of the program, so the returned reference
// stays valid. The strictness default shown in the help comes from the same constant readOptions
// uses.
const std::vector<OptionSpec>& validateOptionSpecs() {
  static const std::vector<OptionSpec> specs = {
      {"plugin", 'p', OptionType::Path, "", "VyxGlowFigures.so beside vyxhost, else in " + installedPluginFolderText(),
       "the plug-in module"},
      {"strictness", 's', OptionType::WholeNumber, "", std::to_string(kDefaultStrictness),
       "1 (quick) to 10 (many and long random cases)"},
      {"seed", 0, OptionType::WholeNumber, "", "a fresh one, printed first",
       "every random choice follows it, so a failure replays with --seed N --only NAME"},
      {"only", 0, OptionType::Text, "NAME,...", "every check", "run only these checks", true},
      {"json", 0, OptionType::Flag, "", "", "print one JSON document instead of the lines"},
      {"list", 0, OptionType::Flag, "", "", "list the checks and stop"},
      {"time-scale", 0, OptionType::Number, "F", "1",
       "multiply every check's time limit by F (e.g. 3 for a sanitizer build, which runs about three times "
       "slower)"},
      // How the parent starts a child.
      {"child", 0, OptionType::Text, "NAME", "", "", false, true},
      {"render-hash", 0, OptionType::Flag, "", "", "", false, true},
  };
  return specs;
}

std::string validateDescription() {
  return "Runs strict checks on a plug-in, each in a process of its own with a time limit,\n"
         "and prints one line per check (passed, failed, crashed or timed out) and a\n"
         "summary.\n";
}

// The list of checks is taken from allChecks(), so it follows the table, but the exit statuses are
// plain text and must be kept in step with the constants by hand.
std::string validateNotes() {
  std::string text = "checks:\n";
  for (const Check& check : allChecks())
    text += "  " + wrapText(std::string(check.name) + ": " + check.summary, 2, 4, kHelpWidth);
  text +=
      "\n"
      "The checks run with FX_DEMO_CLOCK=1 in their environment, so a plug-in that\n"
      "honours it follows the host time it is sent instead of the wall clock.\n"
      "\n"
      "exit status: 0 every check passed, 1 a check did not pass, 2 bad command line,\n"
      "3 the plug-in does not load.\n";
  return text;
}

int runValidateCommand(const ParsedOptions& parsed) {
  const std::vector<Check> checks = allChecks();
  ValidateOptions options;
  Failure failure;
  if (!readOptions(parsed, checks, options, failure)) {
    std::fprintf(stderr, "vyxhost: %s\n", failure.message.c_str());
    return failure.status;
  }
  if (options.list) {
    listChecks(checks);
    return kExitSuccess;
  }
  // The order of these tests decides when several are given: --list wins over --render-hash, which
  // wins over --child.
  if (options.renderHash) return runDeterminismRender(options.run.check);
  if (!options.childCheck.empty()) return runCheckHere(*findCheck(checks, options.childCheck), options.run.check);
  return runParent(options);
}

}  // namespace vyxhost::validate
