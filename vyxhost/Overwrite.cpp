/*
 * Words the refusal to overwrite an existing output: Never names -n, RefuseUnlessAsked suggests
 * -y, and Replace gives no text.
 */
#include "vyxhost/Overwrite.h"

namespace vyxhost {

std::string keptOutputMessage(const std::string& path, Overwrite overwrite) {
  switch (overwrite) {
    case Overwrite::Replace: return {};
    case Overwrite::Never: return "'" + path + "' exists and -n keeps it; nothing written";
    case Overwrite::RefuseUnlessAsked: break;
  }
  return "'" + path + "' exists; give -y to overwrite it";
}

}  // namespace vyxhost
