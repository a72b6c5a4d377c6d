// A host that loads and unloads the plug-in again and again (a validator, a
// host rescanning its plug-in folder) must get back every byte the plug-in
// allocated: its process-wide lists (shared programs, shared render targets)
// go with the library when it unloads.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "hostkit/PluginLibrary.h"
#include "tests/host/PluginAllocations.h"
#include "tests/support/GLTest.h"

namespace moduletest {
namespace {

constexpr int kSize = 32;

struct ModuleRange {
  std::uintptr_t base = 0;
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
};

// The loaded module's mapped segments, found by its load address.
ModuleRange rangeOf(const std::string& path) {
  ModuleRange range;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  Dl_info info{};
  if (!module || !dladdr(dlsym(module, "plugMain"), &info)) return range;
  dlclose(module);
  range.base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  dl_iterate_phdr(
      [](dl_phdr_info* phdr, std::size_t, void* data) {
        auto* found = static_cast<ModuleRange*>(data);
        if (phdr->dlpi_addr != found->base) return 0;
        for (int i = 0; i < phdr->dlpi_phnum; ++i) {
          if (phdr->dlpi_phdr[i].p_type != PT_LOAD) continue;
          const std::uintptr_t start = phdr->dlpi_addr + phdr->dlpi_phdr[i].p_vaddr;
          const std::uintptr_t end = start + phdr->dlpi_phdr[i].p_memsz;
          if (!found->start || start < found->start) found->start = start;
          if (end > found->end) found->end = end;
        }
        return 1;
      },
      &range);
  return range;
}

std::uint32_t indexOf(const hostkit::PluginLibrary& library, const std::string& name) {
  const auto count = static_cast<std::uint32_t>(library.parameterCount());
  for (std::uint32_t index = 0; index < count; ++index) {
    if (name == library.parameterName(index)) return index;
  }
  ADD_FAILURE() << "no parameter " << name;
  return count;
}

class ModuleUnloadTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    ASSERT_TRUE(input.createFloat({kSize, kSize, kSize, kSize}, GL_RGBA32F,
                                  std::vector<float>(static_cast<std::size_t>(kSize) * kSize * 4, 0.5f)));
    ASSERT_TRUE(output.create(kSize, kSize, GL_RGBA8));
  }
  void TearDown() override {
    input.release();
    output.release();
  }

  // Load, one instance drawing a frame with debris on (the shared render
  // targets are in use then), destroy, deinitialise, unload: answers the
  // bytes the module's code allocated in that time and left behind.
  std::size_t bytesLeftByOneLoad() {
    std::string error;
    std::unique_ptr<hostkit::PluginLibrary> library = hostkit::PluginLibrary::open(VYX_PLUGIN_PATH, &error);
    EXPECT_TRUE(library) << error;
    if (!library) return 0;
    const ModuleRange range = rangeOf(VYX_PLUGIN_PATH);
    EXPECT_LT(range.start, range.end);
    trackAllocationsFrom(reinterpret_cast<const void*>(range.start), reinterpret_cast<const void*>(range.end));
    EXPECT_EQ(library->initialise(), FF_SUCCESS);
    hostkit::PluginInstance instance = library->instantiate(HostViewport{0, 0, kSize, kSize});
    EXPECT_TRUE(instance);
    if (instance) {
      hostkit::FrameSettings settings;
      settings.hostTime = 1.0;
      settings.parameters.emplace_back(indexOf(*library, "Debris"), 1.0f);
      hostkit::HostFrameInput frameInput({input.record()});
      EXPECT_EQ(hostkit::runHostFrame(*library, instance, frameInput, output, settings), FF_SUCCESS);
      EXPECT_EQ(library->deinstantiate(instance), FF_SUCCESS);
    }
    EXPECT_EQ(library->deinitialise(), FF_SUCCESS);
    stopTrackingNewAllocations();
    library.reset();
    return trackedLiveBytes();
  }

  hostkit::InputTexture input;
  hostkit::OutputTarget output;
};

TEST_F(ModuleUnloadTest, UnloadingGivesBackEverythingTheModuleAllocated) {
  // Twice: the second load must not find anything of the first still alive.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(bytesLeftByOneLoad(), 0u);
  }
}

}  // namespace
}  // namespace moduletest
