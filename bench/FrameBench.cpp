#include <benchmark/benchmark.h>

#include "engine/core/FrameLoop.h"

using namespace engine;

namespace {
struct Idle : Behaviour {
    int n = 0;
    void Update(float) override { ++n; }
};
}  // namespace

// A frame of a scene with a few hundred idle behaviours: the loop's own overhead.
static void BM_EmptyFrame(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    FrameLoop loop(scene);
    for (int i = 0; i < 300; ++i) scene.root().CreateChild("idle").AddBehaviour<Idle>();
    for (auto _ : state) loop.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);
