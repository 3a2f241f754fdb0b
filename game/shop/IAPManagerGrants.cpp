/*
 * Pays out what a store purchase has bought. Amounts come from the arguments, from ABManager or
 * from saved chest contents, and are credited through ScoreManager; permanent purchases are also
 * kept as saved keys and as flags in BackupManager. AddStoreGear and GiveRemoveAdsRewards are the
 * shared steps that bundles, offers and the subscription build on. Single purchases announce
 * themselves with the completed popup, while offers switch their own popup to its bought state
 * through ShowBought. Managers are looked up at the moment of each grant and may be absent, so
 * every use is guarded.
 */
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/boot/SplashController.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"

using Rotamint::LevelHelper;
using Rotamint::LevelManager;
using Rotamint::NumberText;
using Rotamint::SplashController;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;
using Rotamint::UI::UIManager;

namespace {

constexpr std::string_view LogTag = "IAPManager";

// Result popup types of the purchase-completed popup.
enum CompletedType : int32_t { Money = 0, Gear = 1, Tickets = 2, Tokens = 3, NoAds = 4 };

// Only announces: the callers credit the reward first, so a missing UIManager costs the player the
// popup and not the purchase.
void OpenCompleted(int32_t type, double amount) {
    if (UIManager* ui = UIManager::Instance())
        ui->OpenPurchaseCompletedPopUp(type, amount);
}

// A saved whole number of the chest's contents; unreadable text counts as none.
int64_t SavedAmount(Engine::PreferenceStore& prefs, std::string_view key) {
    // A key that was never saved reads as "0" and passes as a plain zero. Only text that is there
    // but cannot be parsed reaches the error log.
    std::string text = prefs.GetString(key, "0");
    std::optional<int64_t> value = NumberText::ParseInt64(text);
    if (!value) {
        Engine::Log::Error(LogTag, "unreadable \"" + std::string(key) + "\": \"" + text + "\"");
        return 0;
    }
    return *value;
}

}  // namespace

// Opens no popup itself, which lets bundles, the chest and the first one-time offer add gears
// under their own screens.
void IAPManager::AddStoreGear(int32_t level) {
    ScoreManager* score = ScoreManager::Instance();
    // A level below 1 has no gear to make (an unset chest, a malformed remote amount).
    if (!score || level < 1)
        return;
    score->AddNewGearStore(level, true);
    score->CheckMaxLevel(level, false);
}

void IAPManager::ShowBought(const Engine::Ref<Engine::Object>& popup) {
    if (Engine::Object* object = popup.Get()) {
        // Activation has to come before the call: PaidOfferPopUp::Bought stops early when its
        // object is not active in the hierarchy, and the bought state would not be shown.
        object->SetActive(true);
        Engine::Operations::Call(*object, "Bought");
    }
}

void IAPManager::AddMoney(int64_t amount) {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    score->ChangeMoneyValue(static_cast<double>(amount));
    OpenCompleted(Money, static_cast<double>(amount));
}

void IAPManager::AddGear(int32_t level) {
    // AddStoreGear checks for the manager too, but this guard also keeps the popup from announcing
    // a gear that nothing could take.
    if (!ScoreManager::Instance())
        return;
    AddStoreGear(level);
    // The popup's amount is the gear's level here, not a number of gears.
    OpenCompleted(Gear, level);
}

void IAPManager::AddTicket(int32_t amount) {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    score->AddTicket(amount);
    OpenCompleted(Tickets, amount);
}

void IAPManager::AddToken(int32_t amount) {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    score->AddToken(amount);
    OpenCompleted(Tokens, amount);
}

// Can be called with whichever product was bought, since any other id is ignored.
void IAPManager::RemoveAds(const Platform::StoreProduct& product) {
    if (product.id != noAdsProductId)
        return;
    GiveRemoveAdsRewards();
    // A restore brings the removal back without a popup, because nothing was bought just now.
    if (!isRestorePurchase)
        OpenCompleted(NoAds, 0);
}

void IAPManager::GivePromotionTicket(const Platform::StoreProduct& product) {
    if (product.id != noAdsProductId)
        return;
    // Unlike the ad removal itself, these ten tickets do not depend on whether ads were already
    // off.
    if (ScoreManager* score = ScoreManager::Instance())
        score->AddTicket(10);
}

// Takes effect once, however many purchases include it: the no-ads product, either bundle or a
// subscription week. Later calls return at the first check.
void IAPManager::GiveRemoveAdsRewards() {
    BackupManager* backup = BackupManager::Instance();
    // Without the kept boot data the saved key tells whether it was done already.
    if (backup ? backup->isBoughtRemoveAds : Prefs().GetInt(Keys::IsRemovedAds, 0) == 1)
        return;
    // Recorded in both places before the screens are touched, so the removal holds even when there
    // is no UIManager to refresh.
    Prefs().SetInt(Keys::IsRemovedAds, 1);
    if (backup)
        backup->isBoughtRemoveAds = true;
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    StartRoutine(ui->AdsOffRoutine());
    ui->CheckBanner();
    ui->CloseAdsPopUpWhenBought();
    if (Engine::Object* card = ui->noAdsOnStoreSc.Get())
        Engine::Operations::Call(*card, "CheckImmediately");
    const ABManager* ab = ABManager::Instance();
    // The extra slots' plus object and the board's slots are refreshed only while the extra slot
    // option is switched on.
    if (ab && ab->isExtraSlotOn) {
        if (Engine::Object* plus = ui->extraSlotsPlusObject.Get())
            plus->SetActive(true);
        if (LevelHelper* board = LevelHelper::Instance())
            board->CheckExtraSlots();
    }
}

// Index 1 or 2 selects the saved key, the popup and the amounts together. For example, index 2 for
// a player who still has ads saves the V2 key, adds 10 tickets, removes the ads, then adds the
// gear and money of bundle 2.
void IAPManager::AddBundle(int32_t index) {
    if (index != 1 && index != 2)
        return;
    Prefs().SetInt(index == 1 ? Keys::IsBoughtBundleOfferV1 : Keys::IsBoughtBundleOfferV2, 1);
    if (UIManager* ui = UIManager::Instance())
        ui->BundleOfferBought(index);
    ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!score || !ab)
        return;
    const BackupManager* backup = BackupManager::Instance();
    // Read before GiveRemoveAdsRewards can run, since that call sets the same flag. A player who
    // already has no ads gets the bundle's own ticket amount in place of the removal.
    bool adsRemoved =
        backup ? backup->isBoughtRemoveAds : Prefs().GetInt(Keys::IsRemovedAds, 0) == 1;
    if (adsRemoved) {
        score->AddTicket(index == 1 ? ab->bundle1OfferGiveTicketAmount
                                    : ab->bundle2OfferGiveTicketAmount);
    } else {
        score->AddTicket(10);
        GiveRemoveAdsRewards();
    }
    AddStoreGear(index == 1 ? ab->bundle1OfferGiveGearAmount : ab->bundle2OfferGiveGearAmount);
    score->ChangeMoneyValue(static_cast<double>(index == 1 ? ab->bundle1OfferGiveMoneyAmount
                                                           : ab->bundle2OfferGiveMoneyAmount));
}

void IAPManager::AddChestRewards() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    // Contents still unset (the splash draws them only while the bundle offer is on) are drawn
    // now, from the splash's own table, so that the chest bought holds something.
    SplashController::DrawChestOffer(prefs, GetRuntime().Rand());
    if (UIManager* ui = UIManager::Instance())
        ShowBought(ui->chestOfferPopUp);
    // An unreadable level comes back as 0, which AddStoreGear turns into no gear, while the money
    // and tickets are still credited.
    AddStoreGear(static_cast<int32_t>(SavedAmount(prefs, Keys::Bundle1Gear)));
    score->ChangeMoneyValue(static_cast<double>(SavedAmount(prefs, Keys::Bundle1Money)));
    score->AddTicket(static_cast<int32_t>(SavedAmount(prefs, Keys::Bundle1Ticket)));
}

void IAPManager::AddOneTimeOffer1Rewards() {
    if (!ScoreManager::Instance())
        return;
    if (UIManager* ui = UIManager::Instance())
        ShowBought(ui->oneTimeOffer1PopUp);
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    const auto& levels = ab->oneTimeOffer1GearLevelsArray;
    if (levels.size() < 3)
        Engine::Log::Error(LogTag, "\"oneTimeOffer1GearLevels\" holds fewer than three levels");
    // At most the first three levels count, and a shorter list gives what it has. With levels 4, 0
    // and 6 the player gets gears of level 4 and 6, because AddStoreGear skips the 0.
    for (size_t i = 0; i < 3 && i < levels.size(); ++i)
        AddStoreGear(levels[i]);
}

void IAPManager::AddOneTimeOffer2Rewards() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    if (UIManager* ui = UIManager::Instance())
        ShowBought(ui->oneTimeOffer2PopUp);
    // OneTimeOffer2PopUp writes its text from this same field, so the offer's words and the credit
    // agree.
    if (const ABManager* ab = ABManager::Instance())
        score->AddTicket(ab->oneTimeOffer2GiveTicketAmount);
}

void IAPManager::AddOneTimeOffer3Rewards() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    if (UIManager* ui = UIManager::Instance())
        ShowBought(ui->oneTimeOffer3PopUp);
    if (const ABManager* ab = ABManager::Instance())
        score->ChangeMoneyValue(static_cast<double>(ab->oneTimeOffer3GiveMoneyAmount));
}

void IAPManager::AddExtraSlotsRewards() {
    // Both records are set before the board and the score are told, so whatever they look up
    // already says bought.
    Prefs().SetInt(Keys::IsBoughtExtraPlaceSlots, 1);
    if (BackupManager* backup = BackupManager::Instance())
        backup->isBoughtExtraPlaceSlot = true;
    if (LevelHelper* board = LevelHelper::Instance())
        board->CheckExtraSlots();
    if (ScoreManager* score = ScoreManager::Instance())
        score->BoughtExtraSlots();
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    ui->AssignButtonsParentPosition();
    // A restore updates the slots and the button layout but does not bring up the offer's popup.
    if (!isRestorePurchase)
        ShowBought(ui->extraSlotsOfferPopUp);
}

// Rewards one subscription period. It needs a store record that carries a period end, because that
// end is what gets saved as the mark of the rewarded period.
void IAPManager::GiveSubscriptionReward(bool isRenew) {
    const Platform::StoreProduct* record =
        m_StoreController && !skipItSubscriptionId.empty()
            ? m_StoreController->FindProduct(skipItSubscriptionId)
            : nullptr;
    if (!record || !record->subscriptionPeriodEnd)
        return;
    // The week counts as rewarded only once its reward is given: without the game scene the
    // renewal rule finds it unrewarded at the next store start and gives it then.
    if (!ScoreManager::Instance()) {
        Engine::Log::Warning(LogTag,
                             "a subscription week without the game scene is rewarded "
                             "at the next store start");
        return;
    }
    // Kept apart from the store's record, which the grant's screens may not outlive.
    Platform::StoreProduct product = *record;
    SkipItSubscriptionRewards(isRenew);
    // Written after the rewards, so an interruption between the two leaves the period unmarked.
    Prefs().SetString(Keys::LastRenewalDate, RenewalDateText(*product.subscriptionPeriodEnd));
    SkipItSubscriptionOfferPurchaseEvents(product);
}

// Only a first purchase tells the screens that the offer was bought; a renewal gives the same
// rewards without that step.
void IAPManager::SkipItSubscriptionRewards(bool isRenew) {
    if (ScoreManager* score = ScoreManager::Instance()) {
        UIManager* ui = UIManager::Instance();
        if (ui && !isRenew)
            ui->SkipItOfferBought();
        if (ui)
            for (const Engine::Ref<Engine::Object>& card : ui->skipItSubscriptionOffersOnStore)
                if (Engine::Object* object = card.Get())
                    Engine::Operations::Call(*object, "CheckImmediately");
        Engine::PreferenceStore& prefs = Prefs();
        // Zero means no variant has been stored yet. The first grant fixes it, and later weeks pay
        // by the stored variant even if SubscriptionVariant has come to answer differently.
        if (prefs.GetInt(Keys::SubscriptionType, 0) == 0) {
            int32_t variant = SubscriptionVariant();
            if (variant != 0)
                prefs.SetInt(Keys::SubscriptionType, variant);
        }
        const ABManager* ab = ABManager::Instance();
        int32_t type = prefs.GetInt(Keys::SubscriptionType, 0);
        // Types count from 1 and the tables from 0, so type 2 pays tickets[1] and money[1]. A type
        // outside 1 to 3 pays neither, but the ads are still removed below.
        if (ab && type >= 1 && type <= 3) {
            const int32_t tickets[] = {ab->weeklySubscriptionGiveTicketAmount,
                                       ab->weeklySubscription2GiveTicketAmount,
                                       ab->weeklySubscription3GiveTicketAmount};
            const int64_t money[] = {ab->weeklySubscriptionGiveMoneyAmount,
                                     ab->weeklySubscription2GiveMoneyAmount,
                                     ab->weeklySubscription3GiveMoneyAmount};
            score->AddTicket(tickets[type - 1]);
            score->ChangeMoneyValue(static_cast<double>(money[type - 1]));
        }
        GiveRemoveAdsRewards();
    }
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
}
