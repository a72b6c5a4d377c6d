// A small, correct pass-through effect for testing `vyxhost validate`: it
// copies its input to the output with a tiny GL program (premultiplied, scaled
// by Gain, red and blue swapped in mode "Swapped") and passes every check.
// VYX_FAULT, a comma list read when the module loads, switches faults on, each
// the kind of mistake one check is there to catch:
//   nan-output             divides by Gain, so Gain 0 writes NaN
//   unterminated-display   a display text of 16 or more characters has no terminator
//   buffer-overrun         codes 50 and 51 copy a name with its terminator past a short buffer
//   nondeterministic       the picture depends on the process it runs in
//   blend-left-on          leaves GL_BLEND enabled after a frame
//   gl-error-left          leaves a GL error set after a frame
//   texture-per-frame      makes a texture every frame and never frees it
//   shared-instance-state  every instance draws with the Gain set last on any of them
//   oversize-gl-error      an output wider or taller than 4096 fails the frame with GL_INVALID_VALUE left set
//   crash-on-frame         raises SIGSEGV in a frame
//   hang-on-frame          never returns from a frame
#include <GL/glew.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "host/CodeValues.h"
#include "host/HostRecords.h"
#include "host/PluginInfo.h"
#include "platform/GlewInitRule.h"

namespace {

using codevalues::addressResult;
using codevalues::floatResult;
using codevalues::lowWord;
using codevalues::recordFrom;

// --- Faults -------------------------------------------------------------------

std::set<std::string> faultsFromEnvironment() {
  std::set<std::string> faults;
  const char* list = std::getenv("VYX_FAULT");
  std::string text = list ? list : "";
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) faults.insert(text.substr(start, comma - start));
    start = comma + 1;
  }
  return faults;
}

const std::set<std::string>& faults() {
  static const std::set<std::string> kFaults = faultsFromEnvironment();
  return kFaults;
}

bool faulty(const char* name) { return faults().count(name) != 0; }

// --- Description --------------------------------------------------------------

const PluginInfoBlock kInfo = {{2, 1, {'V', 'X', 'F', 'T'}, "Faulty Test", 0}, {1, 0, "", "", 0, nullptr}};

enum ParameterIndex : std::uint32_t { kGain = 0, kMode = 1, kParameterCount = 2 };

struct ParameterSpec {
  const char* name;
  std::uint32_t type;
  float defaultValue;
  float minimum;
  float maximum;
};

const ParameterSpec kParameters[kParameterCount] = {
    {"Gain", FF_TYPE_STANDARD, 1.0f, 0.0f, 1.0f},
    {"Mode", FF_TYPE_OPTION, 0.0f, 0.0f, 1.0f},
};
const char* const kModeNames[] = {"Plain", "Swapped"};

char displayBuffer[16];
float sharedGain = 1.0f;  // only read with shared-instance-state

// --- The GL program -------------------------------------------------------------

const char* const kVertexText = R"(#version 410 core
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragmentText = R"(#version 410 core
uniform sampler2D inputTexture;
uniform ivec2 inputSize;
uniform vec4 viewportRect;
uniform float gain;
uniform float divisor;
uniform int swapped;
uniform int hasInput;
out vec4 colour;
void main() {
  if (hasInput == 0) {
    colour = vec4(0.0);
    return;
  }
  vec2 place = (gl_FragCoord.xy - viewportRect.xy) / viewportRect.zw;
  ivec2 texel = clamp(ivec2(place * vec2(inputSize)), ivec2(0), inputSize - 1);
  vec4 picture = texelFetch(inputTexture, texel, 0);
  if (swapped != 0) picture = picture.bgra;
  colour = picture * gain / divisor;
}
)";

GLuint compileStage(GLenum stage, const char* text) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  glDeleteShader(shader);
  return 0;
}

GLuint linkProgram() {
  const GLuint vertex = compileStage(GL_VERTEX_SHADER, kVertexText);
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, kFragmentText);
  GLuint program = 0;
  if (vertex && fragment) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  return program;
}

// --- One instance -----------------------------------------------------------------

struct Instance {
  float values[kParameterCount] = {kParameters[kGain].defaultValue, kParameters[kMode].defaultValue};
  GLuint program = 0;
  GLuint vertexArray = 0;
  std::uint32_t outputWidth = 0;
  std::uint32_t outputHeight = 0;
};

// The host's state the frame changes, put back afterwards.
struct SavedState {
  GLint program, vertexArray, activeTexture, texture, sampler, polygonMode[2];
  GLboolean colourMask[4];
  // Switches that change what a draw writes: each off for the frame.
  static constexpr GLenum kOff[] = {
      GL_BLEND,           GL_DEPTH_TEST,         GL_SCISSOR_TEST,    GL_CULL_FACE,
      GL_STENCIL_TEST,    GL_RASTERIZER_DISCARD, GL_COLOR_LOGIC_OP,  GL_SAMPLE_ALPHA_TO_COVERAGE,
      GL_SAMPLE_COVERAGE, GL_SAMPLE_MASK,        GL_FRAMEBUFFER_SRGB};
  GLboolean switches[sizeof kOff / sizeof kOff[0]];

  void save() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    for (std::size_t i = 0; i < sizeof kOff / sizeof kOff[0]; ++i) switches[i] = glIsEnabled(kOff[i]);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  }

  // What the pass-through draw needs, whatever the host left.
  static void setForTheDraw() {
    for (GLenum capability : kOff) glDisable(capability);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindSampler(0, 0);
  }

  static void setEnabled(GLenum capability, GLboolean enabled) {
    if (enabled)
      glEnable(capability);
    else
      glDisable(capability);
  }

  void restore() const {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glUseProgram(static_cast<GLuint>(program));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    for (std::size_t i = 0; i < sizeof kOff / sizeof kOff[0]; ++i) setEnabled(kOff[i], switches[i]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
    glBindSampler(0, static_cast<GLuint>(sampler));
  }
};

float effectiveGain(const Instance& instance) {
  const float gain = faulty("shared-instance-state") ? sharedGain : instance.values[kGain];
  return std::clamp(gain, 0.0f, 1.0f);
}

bool swapped(const Instance& instance) {
  const float mode = instance.values[kMode];
  return mode >= 1.0f && mode < 2.0f;
}

// A tiny difference between processes: harmless to look at, fatal to a
// comparison of two runs. Processes started one after the other get nearby
// ids, which this keeps apart. Below 1, so the picture stays valid
// premultiplied colour and only the determinism check can tell.
float processJitter() {
  if (!faulty("nondeterministic")) return 1.0f;
  return 1.0f - static_cast<float>(getpid() % 4093 + 1) / 65536.0f;
}

FFResult processFrame(Instance& instance, const FrameInput* frame) {
  if (!frame) return FF_FAIL;
  if (frame->inputCount > 0 && !frame->inputTextures) return FF_FAIL;
  const HostTexture* input = frame->inputCount > 0 ? frame->inputTextures[0] : nullptr;
  if (frame->inputCount > 0 && (!input || input->hardwareWidth == 0 || input->hardwareHeight == 0)) return FF_FAIL;
  if (faulty("crash-on-frame")) raise(SIGSEGV);
  if (faulty("hang-on-frame"))
    for (;;) pause();

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (faulty("oversize-gl-error") && (viewport[2] > 4096 || viewport[3] > 4096)) {
    glViewport(0, 0, -1, -1);  // GL_INVALID_VALUE, and nothing changes
    return FF_FAIL;
  }

  SavedState saved;
  saved.save();
  SavedState::setForTheDraw();
  glUseProgram(instance.program);
  glBindVertexArray(instance.vertexArray);
  glBindTexture(GL_TEXTURE_2D, input ? input->handle : 0);
  glUniform1i(glGetUniformLocation(instance.program, "inputTexture"), 0);
  glUniform2i(glGetUniformLocation(instance.program, "inputSize"), input ? static_cast<GLint>(input->width) : 1,
              input ? static_cast<GLint>(input->height) : 1);
  glUniform4f(glGetUniformLocation(instance.program, "viewportRect"), static_cast<float>(viewport[0]),
              static_cast<float>(viewport[1]), static_cast<float>(std::max(viewport[2], 1)),
              static_cast<float>(std::max(viewport[3], 1)));
  const float gain = effectiveGain(instance);
  glUniform1f(glGetUniformLocation(instance.program, "gain"), gain * processJitter());
  // Gain 0 divides 0 by 0.
  glUniform1f(glGetUniformLocation(instance.program, "divisor"), faulty("nan-output") ? gain : 1.0f);
  glUniform1i(glGetUniformLocation(instance.program, "swapped"), swapped(instance) ? 1 : 0);
  glUniform1i(glGetUniformLocation(instance.program, "hasInput"), input ? 1 : 0);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  if (faulty("texture-per-frame")) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Bound once, the name is a texture object; no storage is needed to leak it
    // (and an upload could meet a host's pixel buffer).
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  saved.restore();
  if (faulty("blend-left-on")) glEnable(GL_BLEND);
  if (faulty("gl-error-left")) glActiveTexture(0);  // GL_INVALID_ENUM
  return FF_SUCCESS;
}

Instance* createInstance(const HostViewport* viewport) {
  static const bool glReady = platform::initGlewForCurrentContext();
  if (!viewport || !glReady) return nullptr;
  auto* instance = new Instance;
  instance->program = linkProgram();
  if (!instance->program) {
    delete instance;
    return nullptr;
  }
  GLint previous = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
  glGenVertexArrays(1, &instance->vertexArray);
  glBindVertexArray(static_cast<GLuint>(previous));
  instance->outputWidth = viewport->width;
  instance->outputHeight = viewport->height;
  return instance;
}

void destroyInstance(Instance* instance) {
  glDeleteVertexArrays(1, &instance->vertexArray);
  glDeleteProgram(instance->program);
  delete instance;
}

// The value as sent, without its terminator when it fills 16 bytes with the
// fault on, cut to 15 characters and terminated without it.
FFResult displayText(const Instance& instance, std::uint32_t index) {
  if (index >= kParameterCount) return FF_FAIL;
  char text[64];
  const float value = instance.values[index];
  if (index == kMode) {
    std::snprintf(text, sizeof text, "%s", kModeNames[swapped(instance) ? 1 : 0]);
  } else {
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  }
  std::memset(displayBuffer, 0, sizeof displayBuffer);
  const std::size_t room = faulty("unterminated-display") ? sizeof displayBuffer : sizeof displayBuffer - 1;
  std::memcpy(displayBuffer, text, std::min(std::strlen(text), room));
  return addressResult(displayBuffer);
}

FFResult setParameter(Instance& instance, const ParamValueRecord* record) {
  if (!record || record->index >= kParameterCount) return FF_FAIL;
  float value = record->value.floatValue;
  if (!std::isfinite(value)) value = kParameters[record->index].defaultValue;
  instance.values[record->index] = value;
  if (record->index == kGain) sharedGain = value;
  return FF_SUCCESS;
}

FFResult copyToBuffer(const char* text, const StringBufferRecord* record) {
  if (!record || !record->buffer || record->bufferSize == 0) return FF_FAIL;
  if (text && faulty("buffer-overrun"))
    std::strcpy(record->buffer, text);  // the whole text and its terminator, whatever the buffer's size
  else if (text)
    std::memcpy(record->buffer, text, std::min<std::size_t>(std::strlen(text), record->bufferSize));
  return FF_SUCCESS;
}

const char* parameterName(std::uint32_t index) { return index < kParameterCount ? kParameters[index].name : nullptr; }

FFResult libraryCode(std::uint32_t code, std::uint64_t input) {
  const std::uint32_t index = lowWord(input);
  const ParameterSpec* spec = index < kParameterCount ? &kParameters[index] : nullptr;
  switch (code) {
    case FF_GET_INFO: return addressResult(&kInfo.info);
    case FF_GET_EXTENDED_INFO: return addressResult(&kInfo.extended);
    case FF_INITIALISE_V2:
    case FF_DEINITIALISE: return FF_SUCCESS;
    case FF_GET_NUM_PARAMETERS: return kParameterCount;
    case FF_GET_PARAMETER_NAME: return addressResult(parameterName(index));
    case FF_GET_PARAMETER_DEFAULT: return spec ? floatResult(spec->defaultValue) : FF_FAIL;
    case FF_GET_PARAMETER_TYPE: return spec ? spec->type : FF_FAIL;
    case FF_GET_PARAMETER_USAGE: return spec ? 0 : FF_FAIL;
    case FF_GET_PLUGIN_CAPS:
      switch (index) {
        case FF_CAP_SET_TIME: return FF_SUPPORTED;
        case FF_CAP_MINIMUM_INPUT_FRAMES:
        case FF_CAP_MAXIMUM_INPUT_FRAMES: return 1;
        default: return FF_UNSUPPORTED;
      }
    case FF_GET_NUM_PARAMETER_ELEMENTS: return spec ? (index == kMode ? 2 : 0) : FF_FAIL;
    case FF_GET_PARAM_VISIBILITY: return spec ? FF_TRUE : FF_FAIL;
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS:
    case FF_GET_NUM_PARAM_ELEMENT_INDEX: return 0;
    case FF_GET_PARAM_ELEMENT_NAME:
    case FF_GET_PARAM_ELEMENT_DEFAULT: {
      const auto* pair = recordFrom<const ElementPairRecord>(input);
      const bool known = pair && pair->paramIndex == kMode && pair->elementIndex < 2;
      if (code == FF_GET_PARAM_ELEMENT_NAME) return known ? addressResult(kModeNames[pair->elementIndex]) : 0;
      return known ? floatResult(static_cast<float>(pair->elementIndex)) : FF_FAIL;
    }
    case FF_GET_RANGE: {
      auto* range = recordFrom<RangeRecord>(input);
      if (!range) return FF_FAIL;
      const ParameterSpec* ranged = range->index < kParameterCount ? &kParameters[range->index] : nullptr;
      range->minimum = ranged ? ranged->minimum : 0.0f;
      range->maximum = ranged ? ranged->maximum : 1.0f;
      return FF_SUCCESS;
    }
    case FF_GET_PARAM_GROUP: {
      const auto* record = recordFrom<const StringBufferRecord>(input);
      return copyToBuffer(record && record->index < kParameterCount ? "Test" : nullptr, record);
    }
    case FF_GET_THUMBNAIL: return FF_FAIL;
    case FF_GET_PLUGIN_SHORT_NAME: return 0;
    case FF_INSTANTIATE_GL: {
      Instance* instance = createInstance(recordFrom<const HostViewport>(input));
      return instance ? addressResult(instance) : FF_FAIL;
    }
    default: return FF_FAIL;
  }
}

FFResult instanceCode(std::uint32_t code, std::uint64_t input, Instance& instance) {
  const std::uint32_t index = lowWord(input);
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY: return displayText(instance, index);
    case FF_SET_PARAMETER: return setParameter(instance, recordFrom<const ParamValueRecord>(input));
    case FF_GET_PARAMETER: return index < kParameterCount ? floatResult(instance.values[index]) : FF_FAIL;
    case FF_GET_INPUT_STATUS: return index == 0 ? 1 : FF_FAIL;
    case FF_PROCESS_OPENGL: return processFrame(instance, recordFrom<const FrameInput>(input));
    case FF_DEINSTANTIATE_GL: destroyInstance(&instance); return FF_SUCCESS;
    case FF_SET_TIME: return recordFrom<const double>(input) ? FF_SUCCESS : FF_FAIL;
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_SET_SAMPLERATE: return FF_SUCCESS;
    case FF_RESIZE: {
      const auto* viewport = recordFrom<const HostViewport>(input);
      if (!viewport) return FF_FAIL;
      instance.outputWidth = viewport->width;
      instance.outputHeight = viewport->height;
      return FF_SUCCESS;
    }
    case FF_SET_BEATINFO:
    case FF_SET_HOSTINFO: return input ? FF_SUCCESS : FF_FAIL;
    case FF_SET_PARAM_ELEMENT_VALUE: return FF_FAIL;
    case FF_GET_PARAM_EVENTS: {
      auto* events = recordFrom<EventsRecord>(input);
      if (!events) return FF_FAIL;
      events->count = 0;  // values never change on their own
      return FF_SUCCESS;
    }
    case FF_ENABLE_PLUGIN_CAP: return FF_FAIL;
    case FF_GET_PARAM_DISPLAY_NAME: {
      const auto* record = recordFrom<const StringBufferRecord>(input);
      return copyToBuffer(record ? parameterName(record->index) : nullptr, record);
    }
    default: return FF_FAIL;
  }
}

bool instanceBound(std::uint32_t code) {
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY:
    case FF_SET_PARAMETER:
    case FF_GET_PARAMETER:
    case FF_GET_INPUT_STATUS:
    case FF_PROCESS_OPENGL:
    case FF_DEINSTANTIATE_GL:
    case FF_SET_TIME:
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_RESIZE:
    case FF_SET_PARAM_ELEMENT_VALUE:
    case FF_SET_BEATINFO:
    case FF_SET_HOSTINFO:
    case FF_SET_SAMPLERATE:
    case FF_GET_PARAM_EVENTS:
    case FF_ENABLE_PLUGIN_CAP:
    case FF_GET_PARAM_DISPLAY_NAME: return true;
    default: return false;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) FFResult plugMain(std::uint32_t code, std::uint64_t input,
                                                                    void* instance) {
  if (!instanceBound(code)) return libraryCode(code, input);
  if (!instance) return FF_FAIL;
  return instanceCode(code, input, *static_cast<Instance*>(instance));
}

extern "C" __attribute__((visibility("default"))) void SetLogCallback(LogCallbackFn) {}
