// Help and version, the way command-line users look for them; the help of
// each command made from its tables.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/Commands.h"
#include "vyxhost/OptionTypes.h"
#include "vyxhost/TextWrap.h"
#include "vyxhost/Usage.h"

namespace {

using namespace vyxhost;
using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;

// Runs of blanks and line breaks as one blank, so a wrapped phrase is found whole.
std::string oneLine(const std::string& text) {
  // Reading word by word drops blanks at both ends too: "  a\n   b " gives "a b", and a text of
  // blanks alone gives "".
  std::istringstream words(text);
  std::string word, joined;
  while (words >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

bool mentions(const std::string& text, const std::string& phrase) {
  // Both sides are joined alike, so indentation and line breaks in either do not matter. An empty
  // phrase is found in any text.
  return oneLine(text).find(oneLine(phrase)) != std::string::npos;
}

void expectLinesFit(const std::string& text, const std::string& what) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), kHelpWidth) << what << ": " << line;
}

TEST(Usage, EveryOptionOfEveryCommandIsInItsHelpWithTypeAndDefault) {
  for (const Command& command : commands()) {
    const std::string help = commandUsage(command);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the blank after the name keeps a longer command name from passing.
    EXPECT_EQ(help.rfind("usage: vyxhost " + command.name + " ", 0), 0u) << help;
    EXPECT_TRUE(mentions(help, command.description)) << command.name;
    expectLinesFit(help, command.name);
    for (const OptionSpec& option : command.options) {
      // A zero shortName means there is none; 'o' would put "-o, " in front of the long form.
      const std::string label = (option.shortName ? std::string("-") + option.shortName + ", " : std::string()) +
                                optionWithValue(option);
      if (option.hidden) {
        EXPECT_FALSE(mentions(help, "--" + option.name + " ")) << command.name << " shows hidden --" << option.name;
        continue;
      }
      EXPECT_TRUE(mentions(help, label)) << command.name << ": " << label;
      // Checked apart from the next line, which an empty help text would pass.
      EXPECT_FALSE(option.help.empty()) << command.name << ": --" << option.name << " has no help";
      EXPECT_TRUE(mentions(help, option.help)) << command.name << ": --" << option.name;
      // The parenthesis stays open until the check below, so both optional parts can go in: a
      // repeatable option with default 4 ends in ", repeatable; default: 4)".
      std::string details = "(" + optionTypeName(option.type) + (option.repeatable ? ", repeatable" : "");
      if (!option.defaultText.empty()) details += "; default: " + option.defaultText;
      EXPECT_TRUE(mentions(help, details + ")")) << command.name << ": --" << option.name << "\n" << help;
    }
  }
}

TEST(Usage, OptionTablesNameEachOptionOnce) {
  for (const Command& command : commands()) {
    // New sets for each command, so two commands may share an option name but one command may not
    // repeat it.
    std::set<std::string> names;
    std::set<char> shortNames;
    for (const OptionSpec& option : command.options) {
      EXPECT_TRUE(names.insert(option.name).second) << command.name << ": --" << option.name << " twice";
      // Options without a short name all hold zero here and would count as duplicates of each
      // other.
      if (option.shortName) {
        EXPECT_TRUE(shortNames.insert(option.shortName).second) << command.name << ": -" << option.shortName;
      }
    }
    for (const std::string& name : command.usageOptions)
      EXPECT_EQ(names.count(name), 1u) << command.name << "'s usage line names no option " << name;
  }
}

TEST(Usage, TopLevelHelpListsEveryCommandWithItsSummary) {
  const std::string text = usageText();
  expectLinesFit(text, "vyxhost --help");
  for (const Command& command : commands())
    EXPECT_TRUE(mentions(text, "  " + command.name + " " + command.summary)) << command.name << "\n" << text;
  EXPECT_EQ(commandNamesText(), "probe, render, bench or validate");
  EXPECT_EQ(findCommand("paint"), nullptr);
  // An ASSERT, since the next line dereferences the result.
  ASSERT_NE(findCommand("render"), nullptr);
  EXPECT_EQ(findCommand("render")->name, "render");
}

// firstColumn is where the text starts and counts towards the first line's width; indent goes
// before each later line. With 4, 4 and 9, "one two" would end at column 11, so it breaks after
// "one", while "three" ends exactly at 9 and fits. A word longer than the width stays whole.
struct WrapCase {
  const char* text;
  std::size_t firstColumn;
  std::size_t indent;
  std::size_t width;
  const char* wrapped;
};

TEST(Usage, TextWrapsAtBlanksWithinTheWidth) {
  const WrapCase cases[] = {
      {"one two three", 0, 0, 80, "one two three\n"},
      {"one two three", 0, 2, 7, "one two\n  three\n"},
      {"one two three", 4, 4, 9, "one\n    two\n    three\n"},
      {"a\nb c", 0, 1, 80, "a\n b c\n"},
      {"unbreakable-word x", 0, 0, 5, "unbreakable-word\nx\n"},
      {"", 0, 0, 80, "\n"},
  };
  for (const WrapCase& wrap : cases)
    EXPECT_EQ(wrapText(wrap.text, wrap.firstColumn, wrap.indent, wrap.width), wrap.wrapped) << wrap.text;
}

TEST(Usage, HelpOfACommandEitherWay) {
  for (const Command& command : commands()) {
    // Three spellings of one request: the first is compared with the command's usage text, the
    // other two with the first.
    const RunResult asked = runInProcess({"help", command.name});
    const RunResult flagged = runInProcess({command.name, "--help"});
    const RunResult shortFlag = runInProcess({command.name, "-h"});
    EXPECT_EQ(asked.status, 0) << command.name;
    EXPECT_EQ(flagged.status, 0) << command.name;
    EXPECT_EQ(shortFlag.status, 0) << command.name;
    EXPECT_EQ(asked.out, commandUsage(command)) << command.name;
    EXPECT_EQ(flagged.out, asked.out) << command.name;
    EXPECT_EQ(shortFlag.out, asked.out) << command.name;
  }
  const RunResult unknown = runInProcess({"help", "paint"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown command \"paint\" (probe, render, bench or validate)"), std::string::npos)
      << unknown.err;
  EXPECT_EQ(runInProcess({"paint"}).status, 2);
  EXPECT_NE(runInProcess({"help"}).out.find("vyxhost help <command>"), std::string::npos);
}

TEST(Usage, TopLevelHelpOnStandardOutputOrOnStandardErrorWithoutArguments) {
  for (const char* flag : {"--help", "-h", "help"}) {
    const RunResult run = runInProcess({flag});
    EXPECT_EQ(run.status, 0) << flag;
    EXPECT_EQ(run.out, usageText()) << flag;
  }
  // No arguments is a usage error: the same text as --help, but on standard error, with status 2
  // and nothing on standard output.
  const RunResult bare = runInProcess({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(bare.err, usageText());
}

TEST(Usage, VersionIsOneLine) {
  for (const char* flag : {"--version", "version"}) {
    const RunResult run = runInProcess({flag});
    EXPECT_EQ(run.status, 0);
    // regex_match must cover the whole output, so a second line or a missing line break fails;
    // "1.2" and "1.2.3" are both accepted as versions.
    EXPECT_TRUE(std::regex_match(run.out, std::regex(R"(vyxhost \d+\.\d+(\.\d+)?\n)"))) << run.out;
  }
}

}  // namespace
