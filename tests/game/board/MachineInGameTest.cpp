/*
 * Feeds coins to a machine by hand and reads back what comes of it: the fill volume, its saved
 * string, the on-screen texts, the payout and the animation speed. A touch adds the coin's fill to
 * the meter, a full meter pays income into the score and empties, and passing half of it changes
 * the look. The tests share the Machine fixture, which stores the saved volume and wires the
 * fields before the object becomes active, because the component picks both up as it starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/board/Coin.h"
#include "game/board/MachineInGame.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "tests/game/board/CoinStage.h"

using Engine::Object;
using Rotamint::Coin;
using Rotamint::MachineInGame;
using TestSupport::CoinStage;

namespace {

// The coin machine of map 1 with its texts, animator, body and a fast-mode particle system;
// it pays 30 seconds of income at a fill of 100.
struct Machine {
    // Holds the runtime and the preferences. The raw pointers below refer to objects created in
    // that runtime, so they are good only as long as this struct lives.
    CoinStage stage;
    Object* object = nullptr;
    MachineInGame* machine = nullptr;
    Engine::UI::Text* progress = nullptr;
    Engine::UI::Text* reward = nullptr;
    Engine::Animator* animator = nullptr;
    Engine::ParticleSystem* fast = nullptr;

    // A null argument leaves the volume key unwritten, like a first launch. A string is stored
    // first, since the machine loads it when it starts.
    explicit Machine(const char* saved = nullptr) {
        if (saved)
            stage.prefs.SetString(MachineInGame::CurrentVolumeKey, saved);
        Engine::Runtime& rt = stage.Rt();
        object = &stage.Trigger("Machine", "Machine");
        // Kept inactive while components and fields are added, so the machine does not start with
        // its texts and animator still unset.
        object->SetActive(false);
        machine = &object->AddComponent<MachineInGame>();
        machine->maxVolume = 100;
        machine->multiplierForIncome = 30;
        progress = &rt.CreateObject("Progress", object).AddComponent<Engine::UI::Text>();
        machine->progressText = progress;
        Object& floating = rt.CreateObject("Reward", object);
        // Starts hidden, so finding it active later proves that a payout switched it on. The
        // fast-mode particles below start hidden for the same reason.
        floating.SetActive(false);
        reward = &floating.AddComponent<Engine::UI::Text>();
        machine->rewardFloatingText = reward;
        animator = &object->AddComponent<Engine::Animator>();
        machine->myAnimator = animator;
        machine->mainMachine = &rt.CreateObject("Body", object);
        Object& sparks = rt.CreateObject("Fast", object);
        sparks.SetActive(false);
        fast = &sparks.AddComponent<Engine::ParticleSystem>();
        machine->fastModeParticles.push_back(fast);
        object->SetActive(true);
        // One frame lets the start-up work finish, so a test can read the progress text straight
        // after construction.
        rt.Frame();
    }
    // A coin of the kind thrown into the machine's trigger.
    Coin& Feed(int32_t kind) {
        Coin& coin = stage.Throw(kind, 1);
        CoinStage::Touch(coin, *object, true);
        return coin;
    }
    // The "-" default tells a key that was never written from a saved "0".
    std::string Saved() { return stage.prefs.GetString(MachineInGame::CurrentVolumeKey, "-"); }
};

}  // namespace

TEST(MachineInGame, EveryCoinFillsTheMeterOnceAndIsSwallowedInASecond) {
    Machine m;
    EXPECT_EQ(m.progress->text, "%0");
    Coin& coin = m.Feed(3);
    const float fill = coin.progressForMachine;
    ASSERT_GT(fill, 0);
    EXPECT_FLOAT_EQ(m.machine->currentVolume, fill);
    EXPECT_EQ(m.Saved(), "2.5");  // the shipped kind 3 fills 2.5
    // The text drops the fraction: 2.5 of 100 shows as 2.
    EXPECT_EQ(m.progress->text, "%2");
    CoinStage::Touch(coin, *m.object, true);  // a second touch while shrinking
    EXPECT_FLOAT_EQ(m.machine->currentVolume, fill);

    // Slightly more than the second the shrinking takes, so the coin is already out of play and
    // off the hit list.
    m.stage.Rt().RunSeconds(1.1);
    EXPECT_FALSE(coin.isInGame);
    EXPECT_TRUE(m.machine->hitCoins.empty());
    // Back in play, the same coin counts again.
    Coin& again = m.Feed(3);
    // The throw must hand back the very same object; otherwise the next check would not show that
    // its earlier hit was forgotten.
    ASSERT_EQ(&again, &coin);
    EXPECT_FLOAT_EQ(m.machine->currentVolume, 2 * fill);
}

TEST(MachineInGame, AnOverfullSavedMeterIsClampedAndPaysWithTheNextCoin) {
    Machine m("130");
    EXPECT_EQ(m.progress->text, "%100");
    EXPECT_FLOAT_EQ(m.machine->currentVolume, 100);
    // Set by hand so the payout is known without running any gears: 40 a second times 30 seconds
    // is 1200.
    m.stage.score->incomeLastSec = 40;
    const double before = m.stage.score->money;
    m.Feed(0);
    EXPECT_DOUBLE_EQ(m.stage.score->money, before + 40 * 30);
    // The meter restarts at exactly 0; what the coin added beyond 100 is not carried over.
    EXPECT_EQ(m.machine->currentVolume, 0);
    EXPECT_EQ(m.Saved(), "0");
    EXPECT_TRUE(m.reward->GetObject().ActiveSelf());
    EXPECT_EQ(m.reward->text, "$" + Rotamint::UI::UIManager::MoneyFormat(1200));
    m.stage.Rt().RunSeconds(3.1);
    EXPECT_FALSE(m.reward->GetObject().ActiveSelf());
}

// 99.5 leaves half a unit to go, which the kind 0 coin covers, so the payout branch runs with an
// income of 0.
TEST(MachineInGame, NoIncomePaysNothingButStillShowsTheFloatingText) {
    Machine m("99.5");
    EXPECT_EQ(m.progress->text, "%99");
    m.stage.score->incomeLastSec = 0;
    const double before = m.stage.score->money;
    m.Feed(0);
    EXPECT_DOUBLE_EQ(m.stage.score->money, before);
    EXPECT_EQ(m.reward->text, "$" + Rotamint::UI::UIManager::MoneyFormat(0));
}

TEST(MachineInGame, AnUnreadableSavedMeterStartsEmpty) {
    // One string is no number, one parses to NaN, which compares false with any limit and so slips
    // past a plain clamp, and one lies beyond the range of a double.
    for (const char* saved : {"abc", "nan", "1e999"}) {
        SCOPED_TRACE(saved);
        Machine m(saved);
        EXPECT_EQ(m.machine->currentVolume, 0);
        EXPECT_EQ(m.progress->text, "%0");
    }
}

TEST(MachineInGame, PastHalfTheMachineTakesItsFastLookUnlessTheSpeedBarDrivesIt) {
    {
        // The inner block destroys this machine and its stage before the second one is built, so
        // the two never coexist.
        Machine m("49");
        m.Feed(3);  // 51.5
        EXPECT_EQ(m.animator->speed, 2);
        EXPECT_TRUE(m.fast->GetObject().ActiveSelf());
    }
    Machine m("49");
    m.stage.ab->isx2ClickBarOn = true;
    m.Feed(3);
    // The same 51.5 of fill changes nothing here, because the flag was on before the coin arrived.
    // The direct calls below still switch the speed both ways.
    EXPECT_EQ(m.animator->speed, 1);
    EXPECT_FALSE(m.fast->GetObject().ActiveSelf());
    m.machine->EnterFastMode();
    EXPECT_EQ(m.animator->speed, 2);
    m.machine->ExitFastMode();
    EXPECT_EQ(m.animator->speed, 1);
}

TEST(MachineInGame, ASecondMachineInTheSceneRemovesItself) {
    Machine m;
    Object& other = m.stage.Rt().CreateObject("Other");
    other.AddComponent<MachineInGame>();
    m.stage.Rt().Frame();
    EXPECT_EQ(MachineInGame::Instance(), m.machine);
    // The whole object has gone, not just its component, and the first machine is still the
    // instance.
    EXPECT_EQ(m.stage.Rt().Find("Other"), nullptr);
}
