#pragma once
// Appending to perf.log, which stays bounded: a host left running with the
// log on for weeks must not fill the disk. Lines are appended while they
// leave room under kPerfLogMaxBytes for one last line saying the log stops;
// once that line ends the file, nothing more is written to it (until someone
// deletes or empties it).
#include <cstdint>
#include <string>
#include <string_view>

namespace diagnostics {

constexpr std::uint64_t kPerfLogMaxBytes = 16 * 1024 * 1024;
constexpr std::string_view kPerfLogFullLine = "perf.log reached 16 MiB; logging stops here\n";

// Appends `line` (whole, or not at all) to the log at `path`, made when
// missing; true when it was written. A path that is not a regular file (a
// link, a FIFO, a folder) or cannot be opened writes nothing.
bool appendPerfLogLine(const std::string& path, std::string_view line);

}  // namespace diagnostics
