// The spatial layer's costs on a full board: one physics step with turning main gears (in
// place and carried along), a ray from the camera, a slot's neighbour search, and a step with
// falling coins.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/World.h"

using Engine::Object;
using Engine::Runtime;
using Engine::Vector3;
using namespace Engine::Physics;

namespace {

// 170 static pieces (slots, inventory places, areas) on a 13 x 13 grid in the x-y plane, and
// three main gears, each a kinematic body with ten tooth colliders: 200 colliders, 30 moving.
struct FullBoard {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    std::vector<Object*> mainGears;
    std::vector<Vector3> slotPositions;

    FullBoard() {
        for (int i = 0; i < 170; ++i) {
            Object& slot = rt->CreateObject("slot");
            Vector3 p{static_cast<float>(i % 13) * 1.2f, static_cast<float>(i / 13) * 1.2f, 0};
            slot.GetTransform().localPosition = p;
            slot.SetLayer(9);
            if (i % 3 == 0)
                slot.AddComponent<BoxCollider>().SetSize({0.9f, 0.9f, 0.2f});
            else
                slot.AddComponent<SphereCollider>().SetRadius(0.45f);
            slotPositions.push_back(p);
        }
        for (Vector3 at : {Vector3{3, 3, 0}, Vector3{8.4f, 6, 0}, Vector3{4.8f, 11, 0}}) {
            Object& gear = rt->CreateObject("mainGear");
            gear.GetTransform().localPosition = at;
            gear.AddComponent<RigidBody>().isKinematic = true;
            for (int t = 0; t < 10; ++t) {
                Object& tooth = rt->CreateObject("tooth", &gear);
                tooth.GetTransform().SetLocalEulerAngles({0, 0, 36.0f * t});
                tooth.GetTransform().localPosition =
                    tooth.GetTransform().localRotation * Vector3{0.9f, 0, 0};
                tooth.AddComponent<SphereCollider>().SetRadius(0.12f);
            }
            mainGears.push_back(&gear);
        }
        World::Of(*rt).PhysicsStep(*rt);  // the first step reads everything once
    }
};

void BM_StepFullBoard(benchmark::State& state) {
    FullBoard board;
    World& world = World::Of(*board.rt);
    for (auto _ : state) {
        // 300 degrees per second: 6 degrees a step.
        for (Object* g : board.mainGears)
            g->GetTransform().Rotate(Vector3::Forward(), 6);
        world.PhysicsStep(*board.rt);
    }
    state.counters["touching"] = static_cast<double>(world.TouchingPairCount());
}
BENCHMARK(BM_StepFullBoard);

// The same board with its main gears carried to and fro along x while they turn, as a moving
// piece is: the statics around them change as they go.
void BM_StepFullBoardCarried(benchmark::State& state) {
    FullBoard board;
    World& world = World::Of(*board.rt);
    int step = 0;
    for (auto _ : state) {
        float dx = (step++ / 100) % 2 ? -0.1f : 0.1f;  // 5 units a second, back every 2 s
        for (Object* g : board.mainGears) {
            g->GetTransform().localPosition.x += dx;
            g->GetTransform().Rotate(Vector3::Forward(), 6);
        }
        world.PhysicsStep(*board.rt);
    }
    state.counters["touching"] = static_cast<double>(world.TouchingPairCount());
}
BENCHMARK(BM_StepFullBoardCarried);

void BM_RaycastFromCamera(benchmark::State& state) {
    FullBoard board;
    World& world = World::Of(*board.rt);
    size_t i = 0;
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        Vector3 target = board.slotPositions[i++ % board.slotPositions.size()];
        Vector3 origin{7.2f, 6, -20};
        hits += world.Raycast(Ray(origin, target - origin), hit, 100, LayerMask::Of(9)) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastFromCamera);

void BM_OverlapSphereNeighbours(benchmark::State& state) {
    FullBoard board;
    World& world = World::Of(*board.rt);
    std::array<Collider*, 5> buffer{};
    size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        Vector3 at = board.slotPositions[i++ % board.slotPositions.size()];
        found += world.OverlapSphere(at, 1.3f, buffer, LayerMask::Of(9));
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapSphereNeighbours);

// Coins thrown onto the ground of a board: dynamic bodies under gravity along +z.
void BM_StepFallingCoins(benchmark::State& state) {
    Runtime rt;
    rt.Settings().gravity = {0, 0, 19.62f};
    Object& ground = rt.CreateObject("ground");
    ground.GetTransform().localPosition = {0, 0, 5};
    ground.GetTransform().SetLocalEulerAngles({-90, 0, 0});  // faces -z, towards the coins
    ground.AddComponent<PlaneCollider>();
    std::vector<RigidBody*> coins;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        Object& coin = rt.CreateObject("coin");
        coin.GetTransform().localPosition = {static_cast<float>(i % 8), static_cast<float>(i / 8),
                                             0};
        coins.push_back(&coin.AddComponent<RigidBody>());
        coin.AddComponent<SphereCollider>().SetRadius(0.2f);
    }
    World& world = World::Of(rt);
    int step = 0;
    for (auto _ : state) {
        // Keep them in the air and landing: a fresh throw every two seconds.
        if (step++ % 100 == 0) {
            for (RigidBody* c : coins) {
                c->GetTransform().localPosition.z = 0;
                c->SetVelocity({1, 0, 0});
            }
        }
        world.PhysicsStep(rt);
    }
}
BENCHMARK(BM_StepFallingCoins)->Arg(40);

}  // namespace
