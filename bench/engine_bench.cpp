// Costs of the engine kernel: the frame loop against the number of live components, routine
// resumes, and the preference store's commit and open.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

namespace {

// Overrides the per-frame callbacks, as most game behaviours do.
class Ticking final : public Engine::Component {
public:
    // OnLateUpdate reads this, which ties the increment in OnUpdate to a use.
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
    // DoNotOptimize makes the counter count as used, so the compiler has to keep the increment as
    // real work.
    void OnLateUpdate() override { benchmark::DoNotOptimize(updates); }
};

// Only lifecycle hooks: the frame loop should not pay for it after its first frame.
class Quiet final : public Engine::Component {
protected:
    void OnStart() override {}
};

// Gives each of count objects one C, lets the frames before the loop settle them, then times
// Runtime::Frame alone.
template <typename C>
void FrameWith(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime rt;
    for (int i = 0; i < count; ++i)
        rt.CreateObject("o" + std::to_string(i)).AddComponent<C>();
    rt.RunFrames(2);  // starts, and the quiet ones leave the per-frame lists
    for (auto _ : state)
        rt.Frame();
    // kIsRate divides by the elapsed time, so the iteration count is reported as frames per
    // second.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The rate is count times iterations over time, and kInvert turns it into seconds per
    // component. If 1000 components take 20 us a frame, that is 50 million a second, inverted to
    // 20 ns. A count of 0 has no such figure.
    if (count > 0) {
        // Time per component per frame.
        state.counters["per_component"] = benchmark::Counter(
            count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}

void BM_FrameUpdatingComponents(benchmark::State& state) {
    FrameWith<Ticking>(state);
}
void BM_FrameQuietComponents(benchmark::State& state) {
    FrameWith<Quiet>(state);
}
// Argument 0 measures a frame with no components, the base to hold the other two against.
BENCHMARK(BM_FrameUpdatingComponents)->Arg(0)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameQuietComponents)->Arg(1000)->Arg(10000);

class Host final : public Engine::Component {};

// The loop has no end, so the pointer must stay valid for as long as the routine can be resumed.
Engine::Routine EveryFrame(int64_t* resumes) {
    for (;;) {
        ++*resumes;
        co_await Engine::WaitNextFrame();
    }
}

// Matches EveryFrame's count only while the wait is shorter than a frame's time step; a longer one
// would let frames pass without a resume.
Engine::Routine EveryTick(int64_t* resumes) {
    for (;;) {
        ++*resumes;
        co_await Engine::WaitSeconds(0.001f);  // due every frame, through the timed queue
    }
}

// The routine body is a template argument, so both benchmarks share one set-up and differ only in
// how the routine waits.
template <Engine::Routine (*Body)(int64_t*)>
void Resumes(benchmark::State& state) {
    Engine::Runtime rt;
    Host& host = rt.CreateObject("Host").AddComponent<Host>();
    int64_t resumes = 0;
    // StartRoutine runs each body to its first wait, so the counter already stands at
    // state.range(0) after this loop.
    for (int64_t i = 0; i < state.range(0); ++i)
        host.StartRoutine(Body(&resumes));
    rt.Frame();
    // Taken after the starts and the untimed frame, to keep both out of the rate. With 1000
    // routines each resumed once a frame, 500 timed frames give 500,000 items.
    int64_t before = resumes;
    for (auto _ : state)
        rt.Frame();
    state.SetItemsProcessed(resumes - before);  // items/s = resumes per second
}

void BM_RoutineResumesNextFrame(benchmark::State& state) {
    Resumes<EveryFrame>(state);
}
void BM_RoutineResumesTimed(benchmark::State& state) {
    Resumes<EveryTick>(state);
}
BENCHMARK(BM_RoutineResumesNextFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineResumesTimed)->Arg(1000)->Arg(10000);

// A fresh folder for store files, removed afterwards.
struct StoreDir {
    std::filesystem::path path;
    StoreDir() {
        // The process id keeps benchmark processes running side by side apart. Two StoreDirs alive
        // in one process would share a folder, and the first destroyed would delete it for both.
        path = std::filesystem::temp_directory_path() /
               ("rotamint-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~StoreDir() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const char* name) const { return (path / name).string(); }
};

constexpr int StoreKeys = 10'000;

// Built ahead of the timed loops, so joining the strings is not measured.
std::vector<std::string> KeyNames() {
    std::vector<std::string> keys;
    keys.reserve(StoreKeys);
    for (int i = 0; i < StoreKeys; ++i)
        keys.push_back("gearLevelsPerParent" + std::to_string(i));
    return keys;
}

void BM_PreferenceStoreWritesAndCommit(benchmark::State& state) {
    // Declared before the store so it is destroyed after it: the store closes before its folder is
    // removed.
    StoreDir dir;
    Engine::PreferenceStore store(dir.File("prefs.db"));
    const std::vector<std::string> keys = KeyNames();
    int32_t round = 0;
    for (auto _ : state) {
        ++round;  // new values every round, so every write is a change to commit
        for (int i = 0; i < StoreKeys; ++i) {
            const std::string& key = keys[static_cast<size_t>(i)];
            // The index alone picks the type, so a key keeps its type in every round. Key 4 holds
            // the float 4.5 in round 1 and 5.0 in round 2; key 5 holds "12", then "19".
            switch (i % 3) {
                case 0:
                    store.SetInt(key, round + i);
                    break;
                case 1:
                    store.SetFloat(key, static_cast<float>(round) * 0.5f + i);
                    break;
                default:
                    store.SetString(key, std::to_string(round * 7 + i));
                    break;
            }
        }
        store.Save();
    }
    state.SetItemsProcessed(state.iterations() * StoreKeys);
}
BENCHMARK(BM_PreferenceStoreWritesAndCommit)->Unit(benchmark::kMillisecond);

void BM_PreferenceStoreOpen(benchmark::State& state) {
    StoreDir dir;
    const std::string file = dir.File("prefs.db");
    {
        // The enclosing block destroys this writer before the timed loop opens the same file.
        Engine::PreferenceStore store(file);
        const std::vector<std::string> keys = KeyNames();
        for (int i = 0; i < StoreKeys; ++i) {
            const std::string& key = keys[static_cast<size_t>(i)];
            // String keys have i % 3 == 2, and 60 is a multiple of 3, so their exponents run 2, 5,
            // 8 up to 59.
            if (i % 3 == 0)
                store.SetInt(key, i);
            else if (i % 3 == 1)
                store.SetFloat(key, i * 0.25f);
            else
                store.SetString(key, "1e+" + std::to_string(i % 60));
        }
        store.Save();
    }
    for (auto _ : state) {
        // Held by pointer so the moment of closing can be chosen: with argument 1 it is destroyed
        // at the end of the loop body, while the clock still runs.
        auto store = std::make_unique<Engine::PreferenceStore>(file);
        benchmark::DoNotOptimize(store->Size());
        if (state.range(0) == 0) {
            state.PauseTiming();  // opening only; closing is measured with argument 1
            store.reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PreferenceStoreOpen)
    ->ArgName("withClose")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
