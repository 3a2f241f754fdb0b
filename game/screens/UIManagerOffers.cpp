// When each offer pop-up first shows: one countdown per offer in 2 s steps of play, saved at
// every step, gated by remote switches, shown and bought flags, the tutorial and, for the two
// rewarded offers, the time since the last interstitial.
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/ads/AdManager.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/DateMaster.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/shop/GearOfferPopUp.h"
#include "game/shop/OfflineEarningPopUp.h"
#include "game/shop/StageCompletedPopUp.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::AdManager;
using Managers::DateMaster;
using Managers::StoreManager;

namespace {

// Takes each offer from its start check to its pop-up. A start method checks the remote switch and
// the saved flags, loads the remaining time or its configured default, and starts a routine that
// waits, subtracts Step, saves and starts itself again until nothing is left. The pop-up is then
// activated and told by name to open. The income and auto-clicker offers keep no saved countdown:
// they wait out the rest of a play-time threshold and then poll until the last interstitial is
// long enough ago. The offline-earning pop-up polls for a rewarded ad instead.
constexpr std::string_view LogTag = "UIManager";
// Taken off after each wait of popUpWaitTime, so the two must stay equal for the countdowns to run
// in real seconds. An odd start overshoots: 5 goes to 3, 1 and -1, and the offer opens after 6 s.
constexpr int32_t Step = 2;
constexpr float OpenDelay = 0.5f;

struct OfferKeys {
    std::string_view remained, switchName, shown;
};

// These three tables and the pop-up list in OpenOneTimeOfferPopUp share one index, offer number
// minus one, so their order must stay the same. The remaining and shown keys name saved values:
// renaming one loses the player's progress on that offer.
constexpr std::array<std::string_view, 3> OneTimeRemainedKeys = {
    "oneTimeOffer1RemainedTime", "oneTimeOffer2RemainedTime", "oneTimeOffer3RemainedTime"};
constexpr std::array<std::string_view, 3> OneTimeShownKeys = {
    "isOneTimeOffer1Shown", "isOneTimeOffer2Shown", "isOneTimeOffer3Shown"};
constexpr std::array<std::string_view, 3> OneTimeOpenOperations = {
    "OneTimeOffer1Open", "OneTimeOffer2Open", "OneTimeOffer3Open"};

constexpr std::string_view SkipItRemainedKey = "skipItSubscriptionOfferRemainedTime";
constexpr std::string_view SkipItShownKey = "isSkipItSubscriptionOfferShowed";
constexpr std::string_view BundleRemainedKey = "bundleOfferRemainedTime";
constexpr std::string_view Bundle2RemainedKey = "bundleOffer2RemainedTime";
constexpr std::string_view BoughtBundle1Key = "isBoughtBundleOfferV1";
constexpr std::string_view BoughtBundle2Key = "isBoughtBundleOfferV2";
constexpr std::string_view ChestRemainedKey = "chestOfferRemainedTime";
constexpr std::string_view ChestShownKey = "isChestOfferShown";

// Activates the pop-up and lets it open itself.
void Open(const Engine::Ref<Engine::Object>& popUp, std::string_view operation) {
    // The object is activated before the operation is called on it.
    SetActive(popUp, true);
    CallWidget(popUp, operation);
}

float PlayedOnGameScreen() {
    const StoreManager* store = StoreManager::Instance();
    // With no store manager nothing counts as played, so the full first wait applies.
    return store ? static_cast<float>(store->currentTimeInGame) : 0;
}

// Compares the time since the last interstitial with the configured gap. With a last show at 100
// s, a clock at 130 s and a gap of 30 the answer is still no, as the test is strict. Without an
// ABManager the required gap is 0.
bool InterstitialGapPassed() {
    const ABManager* ab = ABManager::Instance();
    Engine::Runtime* rt = Engine::Runtime::Current();
    const double now = rt ? rt->GetTime().TimeSeconds() : 0;
    const double gap = std::abs(AdManager::State()._lastInterstitialShowTime - now);
    return gap > (ab ? ab->x2IncomeAndAutoClickerOfferWaitTimeAfterInter : 0);
}

// Turns the 1-based offer number into a table index and clamps it: 1, 2 and 3 give 0, 1 and 2,
// while 0 gives 0 and 7 gives 2, so the tables are never read out of range.
int32_t OfferIndex(int32_t offer) {
    return offer < 1 ? 0 : offer > 3 ? 2 : offer - 1;
}

}  // namespace

// ---- x2 income and auto-clicker: measured against the saved play time -----------------------

Engine::Routine UIManager::OpenIncomeOfferFirst() {
    const ABManager* ab = ABManager::Instance();
    // Time already played is deducted: a threshold of 300 s with 120 s played leaves 180 s to
    // wait. At zero or below, the routine still gives up one frame before going on.
    const float wait = (ab ? ab->x2IncomeOfferFirstWaitTime : 0) - PlayedOnGameScreen();
    if (wait > 0)
        co_await Engine::WaitSeconds(wait);
    else
        co_await Engine::WaitNextFrame();
    co_await WaitLastInterstitialIncomeFirst();
}

Engine::Routine UIManager::WaitLastInterstitialIncomeFirst() {
    // Checked at once and then again after every popUpWaitTime, so the pop-up opens at the first
    // check that finds the gap long enough.
    while (!InterstitialGapPassed())
        co_await Engine::WaitSeconds(popUpWaitTime);
    Open(incomeOfferPopUp, "IncomeOfferPopUpOpen");
}

Engine::Routine UIManager::OpenAutoClickerOfferFirst() {
    const ABManager* ab = ABManager::Instance();
    // The same scheme as for the income offer, with its own threshold.
    const float wait = (ab ? ab->autoClickerOfferFirstWaitTime : 0) - PlayedOnGameScreen();
    if (wait > 0)
        co_await Engine::WaitSeconds(wait);
    else
        co_await Engine::WaitNextFrame();
    co_await WaitLastInterstitialAutoClickerFirst();
}

Engine::Routine UIManager::WaitLastInterstitialAutoClickerFirst() {
    // Both rewarded offers share one gap setting, so they can become ready at the same check.
    while (!InterstitialGapPassed())
        co_await Engine::WaitSeconds(popUpWaitTime);
    Open(autoClickerOfferPopUp, "AutoClickerOfferPopUpOpen");
}

// ---- Remove ads ------------------------------------------------------------------------------

Engine::Routine UIManager::ShowRemoveAdsInTime() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    Engine::PreferenceStore& prefs = Prefs();
    // The wait comes first, so the time subtracted has really been played.
    removeAdsRemainedTime -= Step;
    // Saved before the test, so a restart resumes from the last finished step and loses less than
    // one.
    prefs.SetInt(Keys::RemoveAdsRemainedTime, removeAdsRemainedTime);
    if (removeAdsRemainedTime > 0) {
        // Continues as a new routine instead of looping; this one ends here.
        StartRoutine(ShowRemoveAdsInTime());
        co_return;
    }
    // The shown flag is looked at when the time is up, not at each step, so the countdown runs on
    // regardless of it.
    if (prefs.GetInt(Keys::IsRemoveAdsOfferShowed, 0) == 0) {
        // The opening is asked of the store manager; when there is none, the flag is left unset
        // here.
        if (StoreManager* store = StoreManager::Instance())
            store->OpenRemoveAdsOfferFirst();
    }
}

void UIManager::OpenRemoveAdsOfferFirst() {
    StartRoutine(OpenRemoveAdsInTime());
}

Engine::Routine UIManager::OpenRemoveAdsInTime() {
    co_await Engine::WaitSeconds(OpenDelay);
    Open(removeAdsOfferPopUp, "RemoveAdsOfferOpen");
    // Set after the delay and the opening, so leaving the game during that half second does not
    // mark the offer as shown.
    Prefs().SetInt(Keys::IsRemoveAdsOfferShowed, 1);
}

// ---- Subscription ----------------------------------------------------------------------------

void UIManager::SkipItSubscriptionStart() {
    const ABManager* ab = ABManager::Instance();
    // With the switch off, or no ABManager, the store cards are hidden and no countdown starts.
    if (!(ab && ab->isSkipItSubscriptionOfferOn)) {
        for (const Engine::Ref<Engine::Object>& card : skipItSubscriptionOffersOnStore)
            SetActive(card, false);
        return;
    }
    Engine::PreferenceStore& prefs = Prefs();
    const int32_t shown = prefs.GetInt(SkipItShownKey, 0);
    if (shown == 0) {
        // The saved remainder wins over the configured total, which applies until the first step
        // has been saved.
        skipItSubscriptionOfferRemainedTime =
            prefs.GetInt(SkipItRemainedKey, ab->totalSecondsToShowSkipItSubscriptionOffer);
        // Started even when the saved remainder is zero or less: 0 goes to -2 after one step and
        // the offer opens. That brings back an offer whose opening delay was cut short by leaving
        // the game.
        StartRoutine(ShowSkipItSubscriptionInTime());
    } else if (shown == 1 && ab->isShowSkipItSubscriptionOfferOnStart &&
               !StoreManager::IsStartSkipItSubscriptionPopUpShown()) {
        // The pop-up shows its own panel; its object is not activated here.
        CallWidget(skipItSubscriptionOfferPopUp, "SkipItSubscriptionOfferOpen");
        // Keeps a later start check from opening the pop-up again while this flag stays set.
        StoreManager::SetStartSkipItSubscriptionPopUpShown(true);
    }
}

Engine::Routine UIManager::ShowSkipItSubscriptionInTime() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    Engine::PreferenceStore& prefs = Prefs();
    skipItSubscriptionOfferRemainedTime -= Step;
    prefs.SetInt(SkipItRemainedKey, skipItSubscriptionOfferRemainedTime);
    if (skipItSubscriptionOfferRemainedTime > 0) {
        StartRoutine(ShowSkipItSubscriptionInTime());
        co_return;
    }
    if (prefs.GetInt(SkipItShownKey, 0) == 0)
        OpenSkipItSubscriptionOfferFirst();
}

void UIManager::OpenSkipItSubscriptionOfferFirst() {
    StartRoutine(OpenSkipItSubscriptionOfferInTime());
}

Engine::Routine UIManager::OpenSkipItSubscriptionOfferInTime() {
    co_await Engine::WaitSeconds(OpenDelay);
    Open(skipItSubscriptionOfferPopUp, "SkipItSubscriptionOfferOpen");
    // The store cards come up together with the first showing, not before it.
    for (const Engine::Ref<Engine::Object>& card : skipItSubscriptionOffersOnStore)
        SetActive(card, true);
    Prefs().SetInt(SkipItShownKey, 1);
}

// ---- Bundles ---------------------------------------------------------------------------------

void UIManager::Bundle1Start() {
    const ABManager* ab = ABManager::Instance();
    Engine::PreferenceStore& prefs = Prefs();
    // A bought bundle never comes back, whatever its timers say.
    if (!(ab && ab->isBundleOfferOn) || prefs.GetInt(BoughtBundle1Key, 0) != 0)
        return;
    const DateMaster* dates = DateMaster::Instance();
    // Without a DateMaster the bundle counts as not yet shown, so the countdown can run, but the
    // reopening below cannot happen.
    const bool shown = dates && dates->isBundleShown;
    if (!shown) {
        // The total is configured in minutes and the countdown runs in seconds: 30 minutes become
        // 1800, which is 900 steps.
        bundleOfferRemainedTime =
            prefs.GetInt(BundleRemainedKey, ab->totalMinutesToShowBundleOffer * 60);
        if (bundleOfferRemainedTime > 0)
            StartRoutine(StartBundleOfferPopUp());
    }
    // Reopens a bundle that was shown earlier and has not run out. It needs the shown flag that
    // the block above needs unset, so a bundle read as shown reopens without a new countdown.
    if (ab->isShowBundleOfferOnStart && dates && !dates->isBundleTimeIsUp && dates->isBundleShown &&
        !StoreManager::IsStartBundlePopUpShown())
        OpenBundleOfferPopUp();
}

void UIManager::Bundle2Start() {
    const ABManager* ab = ABManager::Instance();
    Engine::PreferenceStore& prefs = Prefs();
    if (!(ab && ab->isBundleOffer2On) || prefs.GetInt(BoughtBundle2Key, 0) != 0)
        return;
    const DateMaster* dates = DateMaster::Instance();
    // The second bundle waits for the first to be bought or to run out.
    if (!((dates && dates->isBundleTimeIsUp) || prefs.GetInt(BoughtBundle1Key, 0) == 1))
        return;
    const bool shown = dates && dates->isBundle2Shown;
    if (!shown) {
        bundleOffer2RemainedTime =
            prefs.GetInt(Bundle2RemainedKey, ab->totalMinutesToShowBundleOffer2 * 60);
        // Started at the store's start and again when bundle 1 runs out: the later start
        // takes over from the saved value.
        if (bundleOffer2RemainedTime > 0)
            StartRoutine(StartBundleOffer2PopUp());
    }
    // Bundle 1 and bundle 2 share the start flag, so once either has opened, this path does not
    // put the other on top of it.
    if (ab->isShowBundleOffer2OnStart && dates && !dates->isBundle2TimeIsUp &&
        dates->isBundle2Shown && !StoreManager::IsStartBundlePopUpShown())
        OpenBundleOffer2PopUp();
}

Engine::Routine UIManager::StartBundleOfferPopUp() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    bundleOfferRemainedTime -= Step;
    Prefs().SetInt(BundleRemainedKey, bundleOfferRemainedTime);
    if (bundleOfferRemainedTime > 0) {
        StartRoutine(StartBundleOfferPopUp());
        co_return;
    }
    // The end of the countdown is stamped before the pop-up opens, and the bundle's own timer is
    // started last.
    DateMaster::SetLastLoginTimeBundle(DateMaster::StampNow());
    OpenBundleOfferPopUp();
    if (DateMaster* dates = DateMaster::Instance())
        dates->StartBundleTimer();
}

Engine::Routine UIManager::StartBundleOffer2PopUp() {
    // Each routine takes a new number, including the one that carries on the countdown. When a
    // second chain is started, the older one finds its number outdated after the wait and ends
    // without subtracting; with both alive, 4 s would go for every 2 s played.
    const uint64_t run = ++bundleOffer2Run;
    co_await Engine::WaitSeconds(popUpWaitTime);
    if (run != bundleOffer2Run)
        co_return;
    bundleOffer2RemainedTime -= Step;
    Prefs().SetInt(Bundle2RemainedKey, bundleOffer2RemainedTime);
    if (bundleOffer2RemainedTime > 0) {
        StartRoutine(StartBundleOffer2PopUp());
        co_return;
    }
    DateMaster::SetLastLoginTimeBundle2(DateMaster::StampNow());
    OpenBundleOffer2PopUp();
    if (DateMaster* dates = DateMaster::Instance())
        dates->StartBundle2Timer();
}

void UIManager::OpenBundleOfferPopUp() {
    // Set on every opening, also the one at the end of the countdown, so a start check that comes
    // later does not open a bundle again.
    StoreManager::SetStartBundlePopUpShown(true);
    Open(bundleOfferPopUp, "BundleOfferOpen");
}

void UIManager::OpenBundleOffer2PopUp() {
    StoreManager::SetStartBundlePopUpShown(true);
    // Both bundles answer to the same operation name; the object decides which one opens.
    Open(bundleOffer2PopUp, "BundleOfferOpen");
}

// ---- Chest and one-time offers ---------------------------------------------------------------

void UIManager::SpecialOfferStart() {
    const ABManager* ab = ABManager::Instance();
    Engine::PreferenceStore& prefs = Prefs();
    // One showing is enough to end this offer for good: the flag is saved and checked before
    // anything is loaded.
    if (!(ab && ab->isSpecialChestOfferOn) || prefs.GetInt(ChestShownKey, 0) != 0)
        return;
    chestOfferRemainedTime =
        prefs.GetInt(ChestRemainedKey, ab->totalSecondsToShowSpecialChestOffer);
    // A configured total of zero or less starts nothing, so the offer then stays away.
    if (chestOfferRemainedTime > 0)
        StartRoutine(StartChestOfferPopUp());
}

Engine::Routine UIManager::StartChestOfferPopUp() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    chestOfferRemainedTime -= Step;
    Prefs().SetInt(ChestRemainedKey, chestOfferRemainedTime);
    if (chestOfferRemainedTime > 0) {
        StartRoutine(StartChestOfferPopUp());
        co_return;
    }
    OpenChestOfferPopUp();
    // Follows the opening with no wait in between, unlike the half-second delay of the
    // subscription offer, so a spent countdown and the shown flag are saved in the same run.
    Prefs().SetInt(ChestShownKey, 1);
}

void UIManager::OpenChestOfferPopUp() {
    Open(chestOfferPopUp, "ChestPopUpOpen");
}

void UIManager::OneTimeOffer1Start() {
    const ABManager* ab = ABManager::Instance();
    if (!(ab && ab->isOneTimeOffer1On))
        return;
    if (Prefs().GetInt(OneTimeShownKeys[0], 0) != 0)
        return;
    // The tables are read with the 0-based index, while the routine below is given the 1-based
    // offer number.
    oneTimeOfferRemainedTimes[0] =
        Prefs().GetInt(OneTimeRemainedKeys[0], ab->totalSecondsToShowOneTimeOffer1);
    if (oneTimeOfferRemainedTimes[0] > 0)
        StartRoutine(StartOneTimeOfferPopUp(1));
}

void UIManager::OneTimeOffer2Start() {
    const ABManager* ab = ABManager::Instance();
    if (!(ab && ab->isOneTimeOffer2On))
        return;
    if (Prefs().GetInt(OneTimeShownKeys[1], 0) != 0)
        return;
    // Each one-time offer has its own switch, total and saved value, so the three countdowns can
    // run side by side.
    oneTimeOfferRemainedTimes[1] =
        Prefs().GetInt(OneTimeRemainedKeys[1], ab->totalSecondsToShowOneTimeOffer2);
    if (oneTimeOfferRemainedTimes[1] > 0)
        StartRoutine(StartOneTimeOfferPopUp(2));
}

void UIManager::OneTimeOffer3Start() {
    const ABManager* ab = ABManager::Instance();
    if (!(ab && ab->isOneTimeOffer3On))
        return;
    if (Prefs().GetInt(OneTimeShownKeys[2], 0) != 0)
        return;
    oneTimeOfferRemainedTimes[2] =
        Prefs().GetInt(OneTimeRemainedKeys[2], ab->totalSecondsToShowOneTimeOffer3);
    if (oneTimeOfferRemainedTimes[2] > 0)
        StartRoutine(StartOneTimeOfferPopUp(3));
}

// The one-time offers count only after the tutorial and outside the home pop-up, yet write
// their value at every step.
Engine::Routine UIManager::StartOneTimeOfferPopUp(int32_t offer) {
    const size_t i = static_cast<size_t>(OfferIndex(offer));
    co_await Engine::WaitSeconds(popUpWaitTime);
    // While the tutorial runs or the home pop-up is open the value stays as it is: 10 is saved as
    // 10 again and the routine simply comes back after the next wait.
    if (tutorialPhase > 6 && !ActiveInHierarchy(homeTabPopUp))
        oneTimeOfferRemainedTimes[i] -= Step;
    Prefs().SetInt(OneTimeRemainedKeys[i], oneTimeOfferRemainedTimes[i]);
    if (oneTimeOfferRemainedTimes[i] > 0) {
        StartRoutine(StartOneTimeOfferPopUp(offer));
        co_return;
    }
    OpenOneTimeOfferPopUp(offer);
    Prefs().SetInt(OneTimeShownKeys[i], 1);
}

void UIManager::OpenOneTimeOfferPopUp(int32_t offer) {
    const size_t i = static_cast<size_t>(OfferIndex(offer));
    // Pointers to the members, so that the handle is picked by index without copying all three.
    const std::array<Engine::Ref<Engine::Object>*, 3> popUps = {
        &oneTimeOffer1PopUp, &oneTimeOffer2PopUp, &oneTimeOffer3PopUp};
    Open(*popUps[i], OneTimeOpenOperations[i]);
}

// ---- Offline earnings and the gear offer -----------------------------------------------------

void UIManager::StartOfflineEarningPopUp() {
    StartRoutine(OpenOfflineEarningPopUp());
}

// Polls until a rewarded ad can pay for the doubled earnings.
// Asked at the start and at every resume: the latest poll is the one that opens the pop-up.
Engine::Routine UIManager::OpenOfflineEarningPopUp() {
    // A newer call raises the number, which makes the older poll end at its next wake-up, so two
    // resumes in a row do not open the pop-up twice.
    const uint64_t run = ++offlineEarningRun;
    for (;;) {
        // Read before the wait, so the pop-up opens one tutorialWaitTime after an ad was seen
        // ready, and never without at least one wait.
        const bool ready = AdManager::State().isSdkInitialized && AdManager::IsRewardedAvailable();
        co_await Engine::WaitSeconds(tutorialWaitTime);
        // Must come before the test of ready: an outdated poll that had found an ad would
        // otherwise open the pop-up as well.
        if (run != offlineEarningRun)
            co_return;
        if (ready)
            break;
    }
    Engine::Object* parent = offlineEarningParent.Get();
    if (!parent)
        co_return;
    // The parent is activated first, since the pop-up sits below it and could not be seen
    // otherwise.
    parent->SetActive(true);
    // The pop-up is among the parent's children.
    if (OfflineEarningPopUp* popUp = parent->GetComponentInChildren<OfflineEarningPopUp>(true))
        popUp->OfflineEarningPopUpOpen();
    else
        Engine::Log::Warning(LogTag, "no offline-earning pop-up under " + parent->Path());
}

void UIManager::StageCompletedPopUpOpen(std::function<void()> closeCallback) {
    Engine::Object* object = stageCompletedOfferPopUp.Get();
    StageCompletedPopUp* popUp = object ? object->GetComponent<StageCompletedPopUp>() : nullptr;
    if (!popUp) {
        Engine::Log::Warning(LogTag,
                             "no stage-completed pop-up on the scene: the interstitial's "
                             "caller is answered at once");
        // Calling an empty std::function throws, so a caller that passes no callback is simply
        // left without an answer.
        if (closeCallback)
            closeCallback();
        return;
    }
    // Already showing: the open pop-up keeps the callback it was given.
    if (object->ActiveInHierarchy())
        return;
    object->SetActive(true);
    // The callback is handed over to the pop-up, which from here on has to answer the caller.
    popUp->StageCompletedPopUpOpen(std::move(closeCallback));
}

void UIManager::GearOfferPopUpOpen() {
    Open(gearOfferPopUp, "GearOfferPopUpOpen");
}

// The "Extra Gear" variant: a direct call, as an operation by name carries no argument.
void UIManager::GearOfferPopUpOpen(int32_t level) {
    SetActive(gearOfferPopUp, true);
    if (Engine::Object* object = gearOfferPopUp.Get())
        if (GearOfferPopUp* popUp = object->GetComponent<GearOfferPopUp>())
            popUp->NewKeepItOfferPopUpOpen(level);
}

}  // namespace Rotamint::UI
