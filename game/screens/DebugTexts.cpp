/*
 * Builds the debug overlay's readout. At start it seeds two offer countdowns and switches its own
 * object off when debugging is disabled; each update then lowers the countdowns, reads the other
 * managers' timers and replaces the whole text. A manager that is absent counts as zero, or as
 * level 1 for the map number.
 */
#include "game/screens/DebugTexts.h"

#include <cstdio>
#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/ads/StoreManager.h"
#include "game/board/InGameLevel.h"
#include "game/board/LevelHelper.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::AdManager;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

// "F1": one decimal, culture-free.
std::string F1(double value) {
    char out[64];
    // snprintf cuts off what would overrun the buffer and still ends the string; an infinite frame
    // rate prints as "inf".
    std::snprintf(out, sizeof out, "%.1f", value);
    return out;
}

// A missing ABManager reads as off, so the overlay then hides at start and skips its updates.
bool DebugOn() {
    const ABManager* ab = ABManager::Instance();
    return ab && ab->isShowDebugMenu;
}

}  // namespace

void DebugTexts::OnStart() {
    const ABManager* ab = ABManager::Instance();
    const StoreManager* store = StoreManager::Instance();
    const float played = store ? static_cast<float>(store->currentTime) : 0;
    Engine::PreferenceStore& prefs = Prefs();
    // Only an offer not yet shown gets a countdown. A first wait of 300 with 120 already played
    // leaves 180; more play than the wait gives a negative value, which OnUpdate leaves alone.
    if (prefs.GetInt("isAutoClickerOfferShowed", 0) == 0) {
        isAutoClickerPopUp = true;
        autoClickerTimer = (ab ? ab->autoClickerOfferFirstWaitTime : 0) - played;
    }
    if (prefs.GetInt("isIncomeOfferShowed", 0) == 0) {
        isIncomePopUp = true;
        incomeTimer = (ab ? ab->x2IncomeOfferFirstWaitTime : 0) - played;
    }
    if (!DebugOn())
        GetObject().SetActive(false);
}

void DebugTexts::OnUpdate() {
    if (!DebugOn())
        return;
    const float dt = GetTime().DeltaTime();
    // The test stops a timer at its first value of zero or less, so it can rest just below zero:
    // 0.01 less a 0.016 frame stays at -0.006.
    if (isAutoClickerPopUp && autoClickerTimer > 0)
        autoClickerTimer -= dt;
    if (isIncomePopUp && incomeTimer > 0)
        incomeTimer -= dt;

    const ABManager* ab = ABManager::Instance();
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    const StoreManager* store = StoreManager::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    const InGameLevel* timers = board ? board->levelSc.Get() : nullptr;
    const AdManager::Statics& ads = AdManager::State();
    Engine::PreferenceStore& prefs = Prefs();
    std::string text;
    if (backup && backup->isBoughtRemoveAds) {
        text += "isFirstInter No Ads\ninterCurrentTime No Ads\n";
    } else if (ads.isWillWatchFirstInterstitial) {
        text += "isFirstInter true\ninterTimeLeft=" +
                F1((ab ? ab->firstInterstitialTime : 0) -
                   (store ? store->currentInterstitialTime : 0)) +
                "\n";
    } else {
        // Counts from the last showing: shown at 100 with an interval of 60, the time 130 gives
        // 30.0. Once the interval has passed the figure goes negative.
        text += "isFirstInter false\ninterTimeLeft=" +
                F1(ads._lastInterstitialShowTime + (ab ? ab->interstitialIntervalTime : 0) -
                   GetTime().TimeSeconds()) +
                "\n";
    }
    const int32_t map = score ? score->currentLevel : 1;
    const int32_t best = score ? score->maxGearLevel : 0;
    text += "rwSpinnerTimeSpent level=" + std::to_string(map);
    // Below the offer's start level the line names the level needed instead of the timer: a best
    // gear of 4 with a start level of 6 prints "required Level6.0".
    if (ab && best < ab->rwSpinnerOfferStartLevel)
        text += " required Level" + F1(ab->rwSpinnerOfferStartLevel);
    else
        text += " " + F1(timers ? timers->rewardedCounter : 0);
    text += "\nextraGearOfferTimeSpent level= " + std::to_string(map);
    if (ab && best < ab->newKeepItOfferStartLevel)
        text += " required Level" + F1(ab->newKeepItOfferStartLevel);
    else
        text += " " + F1(timers ? timers->keepItCounter : 0);
    text += "\n";
    // Reads the stored flag rather than isIncomePopUp, so the line changes in the first update
    // after the flag is set. The auto-clicker line does the same.
    text += prefs.GetInt("isIncomeOfferShowed", 0) != 0 ? "x2IncomePopUp already shown "
                                                        : "x2IncomeTimeLeft " + F1(incomeTimer);
    text += "\n";
    text += prefs.GetInt("isAutoClickerOfferShowed", 0) != 0
                ? "autoClickerPopUp already shown "
                : "autoClickerTimeLeft " + F1(autoClickerTimer);
    text += "\nfps " + F1(fps);
    if (Engine::UI::Text* out = textObj.Get())
        out->text = text;
}

void DebugTexts::Describe(Engine::Fields<DebugTexts>& f) {
    f("textObj", &DebugTexts::textObj)("autoClickerTimer", &DebugTexts::autoClickerTimer)(
        "incomeTimer", &DebugTexts::incomeTimer)("fps", &DebugTexts::fps)(
        "isAutoClickerPopUp", &DebugTexts::isAutoClickerPopUp)("isIncomePopUp",
                                                               &DebugTexts::isIncomePopUp);
}

ENGINE_REGISTER_COMPONENT(DebugTexts, "DebugTexts");

}  // namespace Rotamint::UI
