#include "diagnostics/PerfLogFile.h"

#include <optional>

#include "platform/Files.h"

namespace diagnostics {

bool appendPerfLogLine(const std::string& path, std::string_view line) {
  platform::AppendFile file(path);
  if (!file.isOpen()) return false;
  const std::optional<std::uint64_t> size = file.size();
  if (!size || file.endsWith(kPerfLogFullLine)) return false;
  if (*size + line.size() + kPerfLogFullLine.size() <= kPerfLogMaxBytes) return file.append(line);
  // No room for this line and the last one: the log ends here.
  if (*size + kPerfLogFullLine.size() <= kPerfLogMaxBytes) file.append(kPerfLogFullLine);
  return false;
}

}  // namespace diagnostics
