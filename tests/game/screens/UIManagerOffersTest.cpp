#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/ads/AdManager.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/StageCompletedPopUp.h"
#include "tests/support/game/ScreensHarness.h"

using TestSupport::Game;

namespace {

bool Shown(const Engine::Ref<Engine::Object>& object) {
    return object.Get() && object->ActiveSelf();
}

Engine::Ref<Engine::Object> PopUp(Game& game, const std::string& name) {
    Engine::Object& o = game.Rt().CreateObject(name);
    o.SetActive(false);
    return &o;
}

}  // namespace

TEST(UIManagerOffers, ARemoveAdsCountdownFromThreeOpensAtItsSecondStepAndKeepsMinusOne) {
    Game game(1, 1000, true, [&game] { game.prefs.SetInt("removeAdsRemainedTime", 3); });
    auto& ui = Game::Ui();
    ui.removeAdsOfferPopUp = PopUp(game, "RemoveAds");
    game.Rt().RunSeconds(2.05);
    EXPECT_EQ(game.prefs.GetInt("removeAdsRemainedTime", 0), 1);
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("removeAdsRemainedTime", 0), -1);
    EXPECT_FALSE(Shown(ui.removeAdsOfferPopUp));
    game.Rt().RunSeconds(0.5);
    EXPECT_TRUE(Shown(ui.removeAdsOfferPopUp));
    EXPECT_EQ(game.prefs.GetInt("isRemoveAdsOfferShowed", 0), 1);
    game.Rt().RunSeconds(4);
    EXPECT_EQ(game.prefs.GetInt("removeAdsRemainedTime", 0), -1);  // the countdown ended
}

TEST(UIManagerOffers, AOneTimeOfferStandsStillDuringTheTutorialAndInTheHomePopUp) {
    Game game(1, 1000, true, [&game] {
        Game::Ab().isOneTimeOffer1On = true;
        game.prefs.SetInt("oneTimeOffer1RemainedTime", 4);
    });
    auto& ui = Game::Ui();
    ui.oneTimeOffer1PopUp = PopUp(game, "OneTime1");
    ui.tutorialPhase = 6;
    // The scene's purchase manager started the countdown when the store became ready.
    game.prefs.SetInt("oneTimeOffer1RemainedTime", 99);  // rewritten by the next step
    game.Rt().RunSeconds(2.05);
    EXPECT_EQ(game.prefs.GetInt("oneTimeOffer1RemainedTime", 0), 4);

    ui.tutorialPhase = 7;
    ui.homeTabPopUp->SetActive(true);
    game.Rt().RunSeconds(2);
    EXPECT_EQ(game.prefs.GetInt("oneTimeOffer1RemainedTime", 0), 4);

    ui.homeTabPopUp->SetActive(false);
    game.Rt().RunSeconds(4);
    EXPECT_EQ(game.prefs.GetInt("oneTimeOffer1RemainedTime", 0), 0);
    EXPECT_TRUE(Shown(ui.oneTimeOffer1PopUp));
    EXPECT_EQ(game.prefs.GetInt("isOneTimeOffer1Shown", 0), 1);
}

TEST(UIManagerOffers, TheSecondBundleWaitsForTheFirstToBeBoughtOrToRunOut) {
    Game game(1, 1000, true, [] { Game::Ab().isBundleOffer2On = true; });
    auto& ui = Game::Ui();
    game.prefs.SetInt("bundleOffer2RemainedTime", 2);
    ui.bundleOffer2PopUp = PopUp(game, "Bundle2");
    ui.Bundle2Start();
    game.Rt().RunSeconds(2.1);
    EXPECT_EQ(game.prefs.GetInt("bundleOffer2RemainedTime", 0), 2);  // not started
    game.prefs.SetInt("isBoughtBundleOfferV1", 1);
    ui.Bundle2Start();
    game.Rt().RunSeconds(2.1);
    EXPECT_EQ(game.prefs.GetInt("bundleOffer2RemainedTime", 0), 0);
    EXPECT_TRUE(Shown(ui.bundleOffer2PopUp));
}

TEST(UIManagerOffers, AnIncomeOfferDueAlreadyWaitsOnlyForTheInterstitialGap) {
    Game game(1, 1000, true, [] {
        Game::Ab().x2IncomeOfferFirstWaitTime = 5;
        Game::Ab().x2IncomeAndAutoClickerOfferWaitTimeAfterInter = 3;
        Rotamint::Managers::StoreManager::Instance()->currentTimeInGame = 10;
    });
    auto& ui = Game::Ui();
    ASSERT_TRUE(ui.incomeOfferPopUp);
    game.Rt().RunSeconds(2.5);
    EXPECT_FALSE(Shown(ui.incomeOfferPopUp));
    game.Rt().RunSeconds(2);  // the check every 2 s passes once the run is 3 s old
    EXPECT_TRUE(Shown(ui.incomeOfferPopUp));
}

// The interstitial's caller hears the end once on every road: no pop-up on the scene, or a
// claim (the interstitial is not ready here, so the claim answers at once). A second opening
// while the pop-up shows keeps the first caller's callback.
TEST(UIManagerOffers, TheStageCompletedPopUpAnswersItsCallerOnce) {
    Game game(1, 1000, true, [] { Game::Ab().stageCompletedPopUpMoneyMultiplier = 1; });
    auto& ui = Game::Ui();
    int first = 0, second = 0;

    ui.stageCompletedOfferPopUp = {};
    ui.StageCompletedPopUpOpen([&first] { ++first; });
    EXPECT_EQ(first, 1);

    Engine::Object& root = game.Rt().CreateObject("StageCompletedPopUp");
    Engine::Object& holder = game.Rt().CreateObject("Holder", &root);
    Engine::Object& claim = game.Rt().CreateObject("Claim", &holder);
    auto& popUp = claim.AddComponent<Rotamint::StageCompletedPopUp>();
    root.SetActive(false);
    claim.SetActive(false);
    ui.stageCompletedOfferPopUp = &claim;
    first = 0;
    ui.StageCompletedPopUpOpen([&first] { ++first; });
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_TRUE(claim.ActiveSelf());
    EXPECT_EQ(first, 0);
    ui.StageCompletedPopUpOpen([&second] { ++second; });
    popUp.OnPointerDown({});
    popUp.OnPointerDown({});
    game.Rt().RunSeconds(2.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(root.ActiveSelf());
}

// Bundle 2's start runs at the store's start and again when bundle 1 runs out: the countdown
// still loses 2 s per 2 s of play.
TEST(UIManagerOffers, ASecondStartOfBundleTwoDoesNotSpeedItsCountdown) {
    Game game(1, 1000, true, [] { Game::Ab().isBundleOffer2On = true; });
    auto& ui = Game::Ui();
    game.prefs.SetInt("isBoughtBundleOfferV1", 1);
    game.prefs.SetInt("bundleOffer2RemainedTime", 10);
    ui.bundleOffer2PopUp = PopUp(game, "Bundle2");
    ui.Bundle2Start();
    game.Rt().RunSeconds(1);
    ui.Bundle2Start();
    game.Rt().RunSeconds(4.1);
    EXPECT_EQ(game.prefs.GetInt("bundleOffer2RemainedTime", 0), 6);
    EXPECT_FALSE(Shown(ui.bundleOffer2PopUp));
}

// An offer object without the component that opens it is a wiring fault: the opening says so.
TEST(UIManagerOffers, AnOpeningThatNoComponentHearsLogsAWarning) {
    Game game(1, 1000, true, [&game] { game.prefs.SetInt("removeAdsRemainedTime", 2); });
    auto& ui = Game::Ui();
    ui.removeAdsOfferPopUp = PopUp(game, "BareRemoveAds");
    Engine::LogCapture log;
    game.Rt().RunSeconds(2.6);
    EXPECT_TRUE(Shown(ui.removeAdsOfferPopUp));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "BareRemoveAds has the operation "
                             "RemoveAdsOfferOpen"));
}

// The poll is asked at the start and at every resume: a later ask takes over from a poll still
// waiting, so the pop-up's parent is shown once.
TEST(UIManagerOffers, ASecondOfflineEarningsPollReplacesTheFirst) {
    Game game;
    auto& ui = Game::Ui();
    for (int i = 0; i < 60 && !(Rotamint::Managers::AdManager::State().isSdkInitialized &&
                                Rotamint::Managers::AdManager::IsRewardedAvailable());
         ++i)
        game.Rt().RunSeconds(0.5);
    ASSERT_TRUE(Rotamint::Managers::AdManager::IsRewardedAvailable());
    game.Rt().RunSeconds(2.5);  // the start's own poll is over

    Engine::Ref<Engine::Object> parent = PopUp(game, "OfflineParent");
    ui.offlineEarningParent = parent;
    int shown = 0;
    auto count = [&] {
        if (Shown(parent))
            ++shown;
        parent->SetActive(false);
    };
    ui.StartOfflineEarningPopUp();
    game.Rt().RunSeconds(1);
    ui.StartOfflineEarningPopUp();
    game.Rt().RunSeconds(1.2);  // the first poll's step
    count();
    game.Rt().RunSeconds(1);  // the second's
    count();
    game.Rt().RunSeconds(4);
    count();
    EXPECT_EQ(shown, 1);
}
