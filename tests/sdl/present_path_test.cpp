// present_path_test.cpp -- the present path a machine gets: the surface wherever OpenGL
// would draw on the CPU, the renderer where a graphics card does, either when asked for.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include "sdl_present_path.h"

namespace rf {
namespace {

TEST(PresentPath, SoftwareRasterisersAreKnownByName) {
  // The telling part may sit anywhere in the name: zink wraps llvmpipe in brackets, and swrast
  // comes last.
  for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast", "Software Rasterizer",
                          "zink (llvmpipe (LLVM 15.0.6, 256 bits))", "D3D12 (Microsoft Basic Render Driver)",
                          "Apple Software Renderer"})
    EXPECT_TRUE(software_rasteriser(cpu)) << cpu;
  // Neither "LLVM" nor "Mesa" alone may count as software, since names of real cards carry them
  // too; an empty name is also not taken for software.
  for (const char* gpu : {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                          "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "virgl (Intel(R) UHD Graphics 620)", ""})
    EXPECT_FALSE(software_rasteriser(gpu)) << gpu;
}

TEST(PresentPath, TheRuleInItsOrder) {
  struct Case {
    const char* what;
    PresentPath asked;
    bool renderer_named, device;
    // What the OpenGL query returns if it is called; nullopt means no OpenGL.
    std::optional<std::string> gl;
    PresentPath want;
    bool asks_gl;
  };
  const auto A = PresentPath::automatic, S = PresentPath::surface, R = PresentPath::renderer;
  // An earlier rule must win over later inputs: the first row has a device and "AMD Radeon", yet
  // the request for the surface decides and OpenGL is not queried.
  const Case cases[] = {
      {"asked for the surface, on a graphics card", S, false, true, "AMD Radeon", S, false},
      {"asked for the renderer, with no device", R, false, false, std::nullopt, R, false},
      {"a renderer driver named", A, true, false, std::nullopt, R, false},
      {"no graphics device: OpenGL need not be asked", A, false, false, "llvmpipe", S, false},
      {"no OpenGL", A, false, true, std::nullopt, S, true},
      {"OpenGL on the CPU", A, false, true, "llvmpipe (LLVM 15.0.6, 256 bits)", S, true},
      {"a graphics card", A, false, true, "Mesa Intel(R) UHD Graphics 620", R, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool asked_gl = false;
    // The query is passed as a callable, so the flag it sets shows whether the decision needed
    // OpenGL at all.
    const PathChoice p = decide_present_path(c.asked, c.renderer_named, c.device, [&] {
      asked_gl = true;
      return c.gl;
    });
    EXPECT_EQ(p.path, c.want);
    EXPECT_EQ(asked_gl, c.asks_gl);
    EXPECT_FALSE(p.why.empty());
  }
}

}  // namespace
}  // namespace rf
