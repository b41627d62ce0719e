// backend.cpp -- the one installed backend that the platform services call.
#include "backend.h"
#include <cstdio>
#include <cstdlib>

namespace rf {
namespace {
Backend* current = nullptr;
}

void set_backend(Backend* b) { current = b; }

Backend& backend() {
  if (!current) {
    std::fprintf(stderr, "no platform backend installed\n");
    std::abort();
  }
  return *current;
}

void retrace() { backend().retrace(); }
}  // namespace rf
