/*
 * Builds the option rows for choosing the plug-in and its parameter values; each call returns a
 * fresh OptionSpec, and the plug-in row's default text names the install folder set when vyxhost
 * was built.
 */
#include "vyxhost/PluginOptions.h"

#include "vyxhost/PluginSession.h"

namespace vyxhost {

OptionSpec pluginOption() {
  return {"plugin", 0, OptionType::Path, "", "VyxGlowFigures.so beside vyxhost, else in " + installedPluginFolderText(),
          "the plug-in"};
}

OptionSpec setOption() {
  return {"set",
          0,
          OptionType::Text,
          "NAME=VALUE",
          "",
          "a parameter by name, display name or index; an option by its label or index (after the preset)",
          true};
}

OptionSpec presetOption() {
  return {"preset", 0, OptionType::Path, "FILE|NAME", "",
          "a JSON object of parameter names to values, or a look by name (neon: looks/neon.json here, then the "
          "installed looks)"};
}

}  // namespace vyxhost
