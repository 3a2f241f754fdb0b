// Cost of the tween pass: a frame with 1,000 running tweens, and the churn of tweens that are
// made and complete all the time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace {

void BM_FrameWithRunningTweens(benchmark::State& state) {
    Engine::Runtime rt;
    const int count = static_cast<int>(state.range(0));
    std::vector<Engine::Object*> objects;
    for (int i = 0; i < count; ++i) {
        Engine::Object& o = rt.CreateObject("Gear" + std::to_string(i));
        objects.push_back(&o);
        // A mix of what the board and the HUD run: moves, spins and fades, looping forever.
        switch (i % 3) {
            case 0:
                Engine::Tweens::LocalMoveY(o, 1, 0.5f)
                    .SetRelative()
                    .SetLoops(-1, Engine::LoopType::Yoyo);
                break;
            case 1:
                Engine::Tweens::LocalRotate(o, {0, 0, 36000}, 300,
                                            Engine::RotateMode::FastBeyond360)
                    .SetRelative()
                    .SetEase(Engine::Ease::Linear);
                break;
            default: {
                auto& image = o.AddComponent<Engine::UI::Image>();
                Engine::Tweens::Fade(image, 0.2f, 0.5f)
                    .SetLoops(-1, Engine::LoopType::Yoyo)
                    .OnUpdate([] {});
                break;
            }
        }
    }
    for (auto _ : state)
        rt.Frame();
    state.counters["tweens"] = Engine::Tweens::RunningCount();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every frame 50 short tweens are made; each completes 10 frames later, so about 500 run.
void BM_FrameWithTweenChurn(benchmark::State& state) {
    Engine::Runtime rt;
    std::vector<Engine::Object*> objects;
    for (int i = 0; i < 50; ++i)
        objects.push_back(&rt.CreateObject("Coin" + std::to_string(i)));
    int completed = 0;
    for (auto _ : state) {
        for (Engine::Object* o : objects) {
            Engine::Tweens::Scale(*o, 0, 10 / 60.0f).OnComplete([&completed] { ++completed; });
        }
        rt.Frame();
    }
    benchmark::DoNotOptimize(completed);
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_FrameWithTweenChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
