/*
 * Looks up a one-line explanation of a parameter by plug-in ID and parameter name. Notes are held
 * for the plug-in "ZT61" alone; other IDs and names without an entry give an empty text. Keys are
 * compared exactly, letter case and underscores included, so a renamed parameter loses its note
 * until its key here is changed too.
 */
#include "vyxhost/ParameterNotes.h"

#include <map>

namespace vyxhost {

namespace {

// Vyx GlowFigures ("ZT61"), built beside vyxhost.
const std::map<std::string, std::string>& glowFiguresNotes() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const std::map<std::string, std::string> notes = {
      {"Cols", "columns of the grid of figure copies (rounded to a whole number)"},
      {"Rows", "rows of the grid of figure copies (rounded to a whole number)"},
      {"Scale", "size of each figure copy within its cell"},
      {"Hue", "base hue of the neon lines"},
      {"Cycle", "how far the hue steps at every bar of the host's tempo (0: never)"},
      {"Glow", "strength of the glow around the lines"},
      {"Line", "width of the neon lines"},
      {"Volume_3D", "amount of relief shading over the result (0: flat)"},
      {"Mix", "blend from the untouched input (0) to the effect (1)"},
      {"Motion_Mode", "\"Motion\" shows the effect where the figure moves (motion reveal)"},
      {"Motion", "strength of the motion reveal: 0 the whole effect, 1 the effect only where the figure moves"},
      {"Motion_Sens", "how little movement the motion detection notices"},
      {"Motion_Decay", "how long the motion trail lingers"},
      {"Studio_3D", "amount of the 3D studio relief look (0: off)"},
      {"Debris", "how readily pieces break off the moving figure (0.001 or less: none)"},
      {"Collide", "how hard pieces hit the body, the floor and the sides"},
      {"Ground", "below 0.5 there is no floor and pieces fall out of the picture"},
      {"Material", "what the pieces are made of; \"None\" switches debris off"},
      {"Edge_Smooth", "temporal smoothing of the figure's edges against flicker (0: off)"},
      {"Inertia", "how far the figures lag and overshoot behind the moving body (0: off)"},
      {"Scope", "\"Person\" draws the figure the key finds; \"Full Frame\" treats the whole picture as the figure"},
      {"Mask_Source", "how the figure is found: the input's alpha channel, or its brightness (luma key)"},
      {"Luma_Key", "brightness above which the luma key counts a pixel as the figure"},
      {"Render_Scale", "draw the effect at a reduced size and stretch it up, for speed; \"Auto\" by output size"},
  };
  return notes;
}

}  // namespace

std::string parameterNote(const std::string& pluginId, const std::string& parameterName) {
  // The ID is tested first, so that another plug-in's "Hue" or "Mix" does not get a text written
  // for this one.
  if (pluginId != "ZT61") return {};
  const auto& notes = glowFiguresNotes();
  const auto found = notes.find(parameterName);
  // The empty string is spelled out because a conditional expression cannot take {} as an operand.
  return found == notes.end() ? std::string() : found->second;
}

}  // namespace vyxhost
