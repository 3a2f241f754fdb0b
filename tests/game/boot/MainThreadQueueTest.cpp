#include <gtest/gtest.h>

#include <thread>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/core/MainThreadDispatcher.h"
#include "tests/support/game/EconomyHarness.h"

using Core::Threading::MainThreadDispatcher;
using TestSupport::EconomyLaunch;

namespace {

// Queues an action from a thread of its own, as a background job hands back its result, and
// returns once it is queued (not run).
void QueueFromWorker(std::thread::id& ranOn) {
    Core::Threading::ActionQueue& queue = MainThreadDispatcher::ExecutionQueue();
    std::thread worker([&] { queue.Enqueue([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
}

}  // namespace

// The shipped scenes carry the dispatcher on an object they keep, so the queue drains every
// frame from the splash on and across the load of the game scene.
TEST(ShippedScenes, AWorkersQueuedActionRunsOnTheMainThreadInTheSplashAndTheGameScene) {
    Engine::PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Splash();

    std::thread::id inSplash;
    QueueFromWorker(inSplash);
    launch.Runtime().Frame();
    EXPECT_EQ(inSplash, std::this_thread::get_id());

    launch.EnterMain();
    std::thread::id inGame;
    QueueFromWorker(inGame);
    launch.Runtime().Frame();
    EXPECT_EQ(inGame, std::this_thread::get_id());
    EXPECT_EQ(MainThreadDispatcher::ExecutionQueue().Count(), 0u);
}
