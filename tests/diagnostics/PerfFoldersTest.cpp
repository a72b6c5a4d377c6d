// The candidate folders of the performance log, from environments given as
// tables: the Linux/macOS rules and the Windows list (as text) on any machine.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/PerfFolders.h"

namespace {

using Variables = std::map<std::string, std::string>;
using Strings = std::vector<std::string>;

// The lambda holds its own copy of the table, so the lookup stays valid after the map it was made
// from is gone. A name mapped to "" comes back as set but empty, which differs from a missing
// name.
platform::EnvironmentLookup lookupIn(const Variables& variables) {
  return [variables](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// Paths are matched as exact text, so a case also checks the path the code asks for: a doubled or
// missing slash would find no file.
platform::FileReader filesIn(const Variables& files) {
  return [files](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
}

TEST(PerfFolders, XdgTable) {
  struct Case {
    const char* name;
    Variables environment;
    Variables files;
    Strings folders;
  };
  // The documents line sits behind a comment and another variable, so the parser has to skip lines
  // before it finds its own.
  const std::string userDirs =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
      "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
  // In the carriage-return case the value loses its "\r", then its quotes, and expands to
  // "/home/ana/Documents/". That equals the home default apart from the slash, so one folder is
  // expected. Where HOME is unset and the file needs it, neither the file nor the default yields a
  // folder, and the list is empty.
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR set",
       {{"HOME", "/home/ana"}, {"XDG_DOCUMENTS_DIR", "/data/papers"}},
       {{"/home/ana/.config/user-dirs.dirs", userDirs}},
       {"/data/papers/VyxFX/", "/home/ana/Documents/VyxFX/"}},
      {"user-dirs.dirs with $HOME",
       {{"HOME", "/home/ana"}},
       {{"/home/ana/.config/user-dirs.dirs", userDirs}},
       {"/home/ana/Dokumente/VyxFX/", "/home/ana/Documents/VyxFX/"}},
      {"user-dirs.dirs under XDG_CONFIG_HOME, absolute, trailing slash",
       {{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "/cfg"}},
       {{"/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/ana/\"\n"}, {"/home/ana/.config/user-dirs.dirs", userDirs}},
       {"/srv/ana/VyxFX/", "/home/ana/Documents/VyxFX/"}},
      {"user-dirs.dirs naming $HOME/Documents: listed once",
       {{"HOME", "/home/ana"}},
       {{"/home/ana/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents/\"\r\n"}},
       {"/home/ana/Documents/VyxFX/"}},
      {"neither", {{"HOME", "/home/ana"}}, {}, {"/home/ana/Documents/VyxFX/"}},
      {"user-dirs.dirs without the line",
       {{"HOME", "/home/ana"}},
       {{"/home/ana/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"}},
       {"/home/ana/Documents/VyxFX/"}},
      {"HOME unset", {}, {}, {}},
      {"HOME unset, XDG_DOCUMENTS_DIR set", {{"XDG_DOCUMENTS_DIR", "/d"}}, {}, {"/d/VyxFX/"}},
      {"HOME unset, user-dirs.dirs needing $HOME",
       {{"XDG_CONFIG_HOME", "/cfg"}},
       {{"/cfg/user-dirs.dirs", userDirs}},
       {}},
      {"empty values count as unset",
       {{"HOME", "/home/ana"}, {"XDG_DOCUMENTS_DIR", ""}, {"XDG_CONFIG_HOME", ""}},
       {{"/home/ana/.config/user-dirs.dirs", userDirs}},
       {"/home/ana/Dokumente/VyxFX/", "/home/ana/Documents/VyxFX/"}},
  };
  // Whole lists are compared, so order and repeats count as well as the folders themselves.
  for (const Case& c : cases) {
    EXPECT_EQ(platform::xdgPerfFolders(lookupIn(c.environment), filesIn(c.files)), c.folders) << c.name;
  }
}

// Runs on every platform, because windowsPerfFolders only joins text and asks the lookup it is
// given.
TEST(PerfFolders, WindowsTable) {
  struct Case {
    const char* name;
    std::string shellDocuments;
    Variables environment;
    Strings folders;
  };
  // The shell folder and USERPROFILE lead to the same path in the first case, and both entries are
  // expected, since this list does not drop repeats. PUBLIC comes last although the map sorts it
  // before USERPROFILE: the order is the function's own. The last case sets only HOME, which the
  // Windows list does not consult.
  const Case cases[] = {
      {"all four, the same folder twice",
       "C:\\Users\\Ana\\Documents",
       {{"OneDrive", "C:\\Users\\Ana\\OneDrive"}, {"USERPROFILE", "C:\\Users\\Ana"}, {"PUBLIC", "C:\\Users\\Public"}},
       {"C:\\Users\\Ana\\Documents\\VyxFX\\", "C:\\Users\\Ana\\OneDrive\\Documents\\VyxFX\\",
        "C:\\Users\\Ana\\Documents\\VyxFX\\", "C:\\Users\\Public\\Documents\\VyxFX\\"}},
      {"no shell folder", "", {{"USERPROFILE", "C:\\Users\\Ana"}}, {"C:\\Users\\Ana\\Documents\\VyxFX\\"}},
      {"UTF-8 kept as it is", "C:\\Users\\J\xC3\xB6rg\\Dokumente", {}, {"C:\\Users\\J\xC3\xB6rg\\Dokumente\\VyxFX\\"}},
      {"nothing", "", {{"HOME", "/home/ana"}}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::windowsPerfFolders(c.shellDocuments, lookupIn(c.environment)), c.folders) << c.name;
  }
}

}  // namespace
