/*
 * Carries a purchase from the catalogue to the player's goods. OnStart fills in the product ids,
 * registers them with the store and hands out goods kept from earlier; OnInitialized then makes
 * the store usable and rewards an unrewarded subscription week. InitializeOffer raises
 * m_PurchaseInProgress and asks the store to sell, and the answer returns through ProcessPurchase
 * or OnPurchaseFailed. A delivery passes through Grant to GrantParts, which matches the id and
 * gives goods, sends events or does both. When no ScoreManager is live, the goods' ids wait in the
 * preferences until GrantPending runs at a later start.
 */
#include "game/shop/IAPManager.h"

#include <cstdio>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Ref.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "game/ads/StoreManager.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/UIManager.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/SocialNetworkSdk.h"
#include "sdk/services/AttributionTokens.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/Params.h"

using Rotamint::NumberText;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;
using Rotamint::Managers::StoreManager;
using Rotamint::UI::UIManager;

namespace {

constexpr std::string_view LogTag = "IAPManager";

// Held as a runtime static, so Instance() finds the manager through the current runtime and each
// runtime has its own.
struct Live {
    Engine::Ref<IAPManager> instance;
};

// Falls back to level 1 when there is no StoreManager, so an event can still be sent.
int32_t PlayerLevel() {
    const StoreManager* store = StoreManager::Instance();
    return store ? store->kestruneLevel : 1;
}

int32_t CurrentMap() {
    const ScoreManager* score = ScoreManager::Instance();
    return score ? score->currentLevel : 0;
}

// A game event with the item and the open map, when the game scene is there to name it.
void SendItemEvent(std::string_view type, std::string_view itemName) {
    // ScoreManager stands for the game scene here: without it there is no map to name, and the
    // event is dropped rather than sent with map 0.
    if (!ScoreManager::Instance())
        return;
    KestruneSDK::Params params = KestruneSDK::Params::New();
    params.Set("item_name", itemName);
    params.Set("current_map", CurrentMap());
    KestruneSDK::Kestrune::Event(type, PlayerLevel(), params);
}

void SendMapEvent(std::string_view type) {
    if (!ScoreManager::Instance())
        return;
    KestruneSDK::Params params = KestruneSDK::Params::New();
    params.Set("current_map", CurrentMap());
    KestruneSDK::Kestrune::Event(type, PlayerLevel(), params);
}

}  // namespace

// Month first and zero-padded: 9 March 2024, 07:05:03 becomes "03/09/2024 07:05:03". Fractions of
// a second are lost, which is why OnInitialized cuts the store's date to whole seconds before
// comparing. ParseRenewalDate must keep accepting whatever this writes.
std::string IAPManager::RenewalDateText(Engine::DateTicks utc) {
    Engine::CivilTime c = Engine::ToCivil(utc);
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", c.month, c.day, c.year, c.hour,
                       c.minute, c.second);
}

// Reads the form written by RenewalDateText and gives nothing for text that does not fit,
// including empty text.
std::optional<Engine::DateTicks> IAPManager::ParseRenewalDate(const std::string& text) {
    Engine::CivilTime c;
    char tail = 0;
    // The extra %c catches trailing text. "03/09/2024 07:05:03" converts six fields and passes;
    // the same text followed by "Z" converts seven and is refused, as is anything that stops
    // before the seconds.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &c.month, &c.day, &c.year, &c.hour,
                    &c.minute, &c.second, &tail) != 6)
        return std::nullopt;
    // sscanf accepts any integers, so the ranges are checked before the fields reach FromCivil.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.year < 1 || c.hour < 0 ||
        c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    return Engine::FromCivil(c);
}

namespace {

// Drops the part of a second that the saved text cannot hold. Without this, a period end with a
// fraction would compare as later than the same instant read back from the preferences, and a
// rewarded week would look new.
Engine::DateTicks WholeSeconds(Engine::DateTicks ticks) {
    return ticks - ticks % Engine::DateTicksPerSecond;
}

}  // namespace

IAPManager* IAPManager::Instance() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? runtime->Statics<Live>().instance.Get() : nullptr;
}

void IAPManager::OnWake() {
    Live& live = GetRuntime().Statics<Live>();
    // The first live manager keeps its place; a later copy destroys its own object and leaves the
    // shared reference untouched.
    if (IAPManager* other = live.instance.Get(); other && other != this) {
        Engine::Destroy(GetObject());
        return;
    }
    live.instance = Engine::Ref<IAPManager>(this);
}

void IAPManager::OnDestroyed() {
    // The store pointer is set in OnStart just before registration, so a duplicate that stopped
    // earlier has nothing to detach.
    if (store)
        store->Detach(this);
}

// A saved variant from 1 to 3 wins over the remote switches, so a player with 2 saved stays on the
// second product even when switch A is on. Any other saved value, such as 0 or 7, falls through to
// the switches, where A goes before B and B before C.
int32_t IAPManager::SubscriptionVariant() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    int32_t saved = runtime ? runtime->Prefs().GetInt(Keys::SubscriptionType, 0) : 0;
    if (saved >= 1 && saved <= 3)
        return saved;
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return 0;
    if (ab->isSubscriptionAOn)
        return 1;
    if (ab->isSubscriptionBOn)
        return 2;
    if (ab->isSubscriptionCOn)
        return 3;
    return 0;
}

// An unknown variant, including 0, gives an empty id, which the callers treat as no subscription
// on sale.
std::string IAPManager::SubscriptionProductId(int32_t variant) {
    switch (variant) {
        case 1:
            return "rotamint_weekly";
        case 2:
            return "rotamint_weekly_2";
        case 3:
            return "rotamint_weekly_3";
        default:
            return {};
    }
}

// The order matters: the ids come first because the catalogue is built from them, and GrantPending
// comes last because GrantParts recognises a product by comparing it with these fields.
void IAPManager::OnStart() {
    // A duplicate whose object OnWake has given up must not register with the store a second time.
    if (Instance() != this)
        return;
    bundleOfferId = "rotamint_bundle1";
    bundleOffer2Id = "rotamint_bundle2";
    chestOfferId = "rotamint_chest";
    oneTimeOffer1Id = "rotamint_one_time_offer_1";
    oneTimeOffer2Id = "rotamint_one_time_offer_2";
    oneTimeOffer3Id = "rotamint_one_time_offer_3";
    moneyOfferIds = {"money_offer_3", "money_offer_5", "money_offer_6", "money_offer_8"};
    gearOfferIds = {"gear_offer_3", "gear_offer_5", "gear_offer_6", "rotamint_gear_offer_10"};
    ticketOfferIds = {"skip_it_10", "skip_it_30", "skip_it_100", "skip_it_250"};
    // Numbered from 1: index 0 becomes "rotamint_token_offer_1" and index 3
    // "rotamint_token_offer_4".
    for (size_t i = 0; i < tokenOfferIds.size(); ++i)
        tokenOfferIds[i] = "rotamint_token_offer_" + std::to_string(i + 1);
    extraSlotsOfferId = "rotamint_upgrade_inventory";
    // The remote id replaces the scene value only when it is not empty, so an absent setting does
    // not take remove-ads off sale.
    if (const ABManager* ab = ABManager::Instance(); ab && !ab->noAdsProductID.empty())
        noAdsProductId = ab->noAdsProductID;
    skipItSubscriptionId = SubscriptionProductId(SubscriptionVariant());

    using Platform::ProductType;
    std::vector<Platform::ProductDefinition> catalogue;
    auto add = [&](const std::string& id, ProductType type) {
        // A product without an id (no remove-ads id, no subscription variant) is not sold.
        if (!id.empty())
            catalogue.push_back({id, type});
    };
    add(noAdsProductId, ProductType::NonConsumable);
    add(extraSlotsOfferId, ProductType::NonConsumable);
    add(skipItSubscriptionId, ProductType::Subscription);
    for (const std::string* id : {&bundleOfferId, &bundleOffer2Id, &chestOfferId, &oneTimeOffer1Id,
                                  &oneTimeOffer2Id, &oneTimeOffer3Id})
        add(*id, ProductType::Consumable);
    for (const auto* ids : {&moneyOfferIds, &gearOfferIds, &ticketOfferIds, &tokenOfferIds})
        for (const std::string& id : *ids)
            add(id, ProductType::Consumable);
    // Set before Initialize because OnInitialized copies this pointer into m_StoreController.
    // Until that happens m_StoreController stays null, and purchases, restores and price lookups
    // treat the store as not ready.
    store = &Platform::InAppStore::Instance();
    store->Initialize(std::move(catalogue), this);
    GrantPending();
}

void IAPManager::OnInitialized() {
    // A repeated callback is ignored; otherwise the offers would be started again and the renewal
    // check would run twice.
    if (isInitialized)
        return;
    m_StoreController = store;
    isInitialized = true;
    UIManager* ui = UIManager::Instance();
    if (ui) {
        ui->OpenStore();
        ui->Bundle1Start();
        ui->Bundle2Start();
        ui->SpecialOfferStart();
        ui->OneTimeOffer1Start();
        ui->OneTimeOffer2Start();
        ui->OneTimeOffer3Start();
    }
    // A week paid since the last reward (the store renewed the subscription).
    if (const Platform::StoreProduct* record =
            skipItSubscriptionId.empty() ? nullptr : store->FindProduct(skipItSubscriptionId);
        record && record->subscriptionPeriodEnd) {
        std::string saved = Prefs().GetString(Keys::LastRenewalDate);
        std::optional<Engine::DateTicks> last = ParseRenewalDate(saved);
        if (!saved.empty() && !last)
            Engine::Log::Error(LogTag, "unreadable \"LastRenewalDate\": \"" + saved + "\"");
        // With no saved date, or an unreadable one, the comparison is against 0, so a current
        // period counts as unrewarded. With "03/01/2024 12:00:00" saved, a period ending on
        // 03/08/2024 at the same time is later and is rewarded; once the saved date equals the
        // period end, nothing more is given.
        if (WholeSeconds(*record->subscriptionPeriodEnd) > last.value_or(0))
            GiveSubscriptionReward(true);
    }
    // Looked up again so that this call does not rely on a pointer taken before the screen, store
    // and reward calls above.
    if ((ui = UIManager::Instance()))
        ui->SkipItSubscriptionStart();
}

void IAPManager::OnInitializeFailed(Platform::InitializationFailureReason,
                                    std::string_view message) {
    Engine::Log::Warning(LogTag, "store unavailable: " + std::string(message));
}

// An empty id is refused first, because unset fields such as a missing subscription id are empty
// too and would otherwise match it.
bool IAPManager::InCatalogue(std::string_view id) const {
    if (id.empty())
        return false;
    for (const auto* ids : {&moneyOfferIds, &gearOfferIds, &ticketOfferIds, &tokenOfferIds})
        for (const std::string& entry : *ids)
            if (entry == id)
                return true;
    for (const std::string* entry :
         {&noAdsProductId, &bundleOfferId, &bundleOffer2Id, &skipItSubscriptionId, &chestOfferId,
          &extraSlotsOfferId, &oneTimeOffer1Id, &oneTimeOffer2Id, &oneTimeOffer3Id})
        if (*entry == id)
            return true;
    return false;
}

// Starts a purchase when the store is ready, none is running and the id is in the catalogue. The
// overlay goes up with m_PurchaseInProgress and comes down again on the early exits for an unready
// store and an unknown id.
void IAPManager::InitializeOffer(std::string_view offerID) {
    UIManager* ui = UIManager::Instance();
    if (!ABManager::Instance() || !isInitialized || !m_StoreController) {
        if (ui)
            ui->ChangeActivityAdsPopUpOverlay(false);
        return;
    }
    // The overlay is left as it is here, since it belongs to the purchase already running.
    if (m_PurchaseInProgress)
        return;
    // Raised before the store is asked, because ProcessPurchase reads it to tell a purchase
    // started here from one that arrives by itself.
    m_PurchaseInProgress = true;
    if (ui)
        ui->ChangeActivityAdsPopUpOverlay(true);
    if (!InCatalogue(offerID)) {
        m_PurchaseInProgress = false;
        if (ui)
            ui->ChangeActivityAdsPopUpOverlay(false);
        return;
    }
    m_StoreController->InitiatePurchase(offerID);
}

void IAPManager::Grant(const Platform::StoreProduct& p, bool grantSubscription) {
    // The weekly subscription needs nothing kept: its weeks are rewarded by the renewal rule,
    // which finds an unrewarded week at the next store start.
    if (!ScoreManager::Instance() && p.id != skipItSubscriptionId && InCatalogue(p.id)) {
        KeepForTheGameScene(p.id);
        // The events go out now because this product carries the price and transaction id, while
        // the kept entry holds only the product id.
        GrantParts(p, false, Part::Events);
        return;
    }
    GrantParts(p, grantSubscription, Part::Both);
}

// Compares the id with each offer in turn, and the first match ends the search. The part decides
// whether goods, events or both follow; an id that matches nothing has no effect.
void IAPManager::GrantParts(const Platform::StoreProduct& p, bool grantSubscription, Part part) {
    const bool goods = part != Part::Events;
    const bool events = part != Part::Goods;
    const ABManager* ab = ABManager::Instance();
    // A configured amount list may be shorter than the offer list, so a missing entry counts as 0
    // instead of reading past the end.
    auto amount = [](const auto& array, size_t i) -> int64_t {
        return i < array.size() ? static_cast<int64_t>(array[i]) : 0;
    };
    const std::string& id = p.id;
    if (id == noAdsProductId) {
        if (goods) {
            RemoveAds(p);
            GivePromotionTicket(p);
        }
        if (events)
            NoAdsPurchaseEvents(p);
        return;
    }
    // One index serves all four lists because each has four entries, and the same index picks the
    // amount. "gear_offer_5" sits at index 1, so it grants the level in
    // storeGearOfferAmountArray[1]. Changing the size of one list means splitting this loop.
    for (size_t i = 0; i < moneyOfferIds.size(); ++i) {
        const int index = static_cast<int>(i);
        if (id == moneyOfferIds[i]) {
            if (goods)
                AddMoney(ab ? amount(ab->storeMoneyOfferAmountArray, i) : 0);
            if (events)
                MoneyOfferPurchaseEvents(p, index);
            return;
        }
        if (id == gearOfferIds[i]) {
            if (goods)
                AddGear(ab ? static_cast<int32_t>(amount(ab->storeGearOfferAmountArray, i)) : 0);
            if (events)
                AddGearOfferPurchaseEvents(p, index);
            return;
        }
        if (id == ticketOfferIds[i]) {
            if (goods)
                AddTicket(ab ? static_cast<int32_t>(amount(ab->storeTicketOfferAmountArray, i))
                             : 0);
            if (events)
                TicketOfferPurchaseEvents(p, index);
            return;
        }
        if (id == tokenOfferIds[i]) {
            if (goods)
                AddToken(ab ? static_cast<int32_t>(amount(ab->storeTokenOfferAmountArray, i)) : 0);
            if (events)
                TokenOfferPurchaseEvents(p, index);
            return;
        }
    }
    if (id == bundleOfferId || id == bundleOffer2Id) {
        // Bundles are numbered 1 and 2, unlike the zero-based index of the lists above, and
        // BundleOfferPurchaseEvents expects the same numbering.
        int index = id == bundleOfferId ? 1 : 2;
        if (goods)
            AddBundle(index);
        if (events)
            BundleOfferPurchaseEvents(p, index);
        return;
    }
    // The reward is given here only for a purchase the player has just started. Other deliveries
    // leave it to the date check in OnInitialized. This branch sends no purchase events.
    if (id == skipItSubscriptionId) {
        if (goods && grantSubscription)
            GiveSubscriptionReward(false);
        return;
    }
    if (id == chestOfferId) {
        if (goods)
            AddChestRewards();
        if (events)
            ChestOfferPurchaseEvents(p);
        return;
    }
    if (id == extraSlotsOfferId) {
        if (goods)
            AddExtraSlotsRewards();
        if (events)
            ExtraSlotsOfferPurchaseEvents(p);
        return;
    }
    const std::string* oneTime[] = {&oneTimeOffer1Id, &oneTimeOffer2Id, &oneTimeOffer3Id};
    // Offers count from 1 for the event names while the array counts from 0, hence n - 1.
    for (int n = 1; n <= 3; ++n) {
        if (id != *oneTime[n - 1])
            continue;
        if (goods) {
            if (n == 1)
                AddOneTimeOffer1Rewards();
            else if (n == 2)
                AddOneTimeOffer2Rewards();
            else
                AddOneTimeOffer3Rewards();
        }
        if (events)
            OneTimeOfferPurchaseEvents(p, n);
        return;
    }
}

// ---- Goods kept for the game scene --------------------------------------------------------

namespace {

constexpr std::string_view RestoredMark = ":restored";

// Splits the saved text at its commas, so "skip_it_10,rotamint_chest:restored" gives two entries
// with the mark still attached. Empty pieces are skipped. An id must not contain a comma, or it
// would come back as two products.
std::vector<std::string> PendingEntries(const Engine::PreferenceStore& prefs) {
    std::vector<std::string> entries;
    const std::string text = prefs.GetString(IAPManager::Keys::PendingGrants);
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            entries.push_back(text.substr(start, comma - start));
        // After the last entry this moves past the end of the text, which ends the loop.
        start = comma + 1;
    }
    return entries;
}

}  // namespace

// Appends without looking for duplicates, so a consumable bought twice is listed twice and granted
// twice.
void IAPManager::KeepForTheGameScene(const std::string& id) {
    Engine::PreferenceStore& prefs = Prefs();
    std::string text = prefs.GetString(Keys::PendingGrants);
    if (!text.empty())
        text += ',';
    text += id;
    if (isRestorePurchase)
        text += RestoredMark;
    // Saved at once: the store counts the purchase as delivered, so this is all that is left.
    prefs.SetString(Keys::PendingGrants, text);
    Engine::Log::Warning(LogTag, "\"" + id +
                                     "\" was delivered without the game scene; it is "
                                     "granted when the game scene starts");
}

// Replays kept products through GrantParts for their goods alone, since Grant sent their events at
// delivery.
void IAPManager::GrantPending() {
    if (!ScoreManager::Instance())
        return;
    Engine::PreferenceStore& prefs = Prefs();
    const std::vector<std::string> entries = PendingEntries(prefs);
    if (entries.empty())
        return;
    // Cleared before granting, so that each is granted once whatever a grant does.
    prefs.DeleteKey(Keys::PendingGrants);
    // The flag is borrowed for each entry in the loop and put back afterwards, so that the state
    // of a running restore survives.
    const bool restoring = isRestorePurchase;
    for (const std::string& entry : entries) {
        // The entry must be longer than the mark, so that cutting the mark off leaves an id.
        const bool restored = entry.size() > RestoredMark.size() && entry.ends_with(RestoredMark);
        // Only the id is filled in; price and transaction id are not kept, so this product must
        // not be used for events.
        Platform::StoreProduct product;
        product.id = restored ? entry.substr(0, entry.size() - RestoredMark.size()) : entry;
        // A restored product shows no popups, as it would not have at its delivery.
        isRestorePurchase = restored;
        GrantParts(product, false, Part::Goods);
    }
    isRestorePurchase = restoring;
}

// A delivery falls into one of three cases: part of an automatic restore, arriving with no
// purchase running, or answering InitializeOffer. Only the last lets GrantParts reward the
// subscription at once.
void IAPManager::ProcessPurchase(const Platform::StoreProduct& product) {
    const ABManager* ab = ABManager::Instance();
    // A restored product leaves the purchase flag and the overlay as they are, because it does not
    // answer a purchase started by the player.
    if (isRestorePurchase && ab && ab->isRestoreAutomaticallyOn) {
        Prefs().SetInt(Keys::IsRemoveAdsOfferShowed, 1);
        if (product.id == noAdsProductId || product.id == extraSlotsOfferId)
            SendItemEvent("iap_item_restored", product.id);
        Grant(product, false);
        return;
    }
    if (!m_PurchaseInProgress) {
        // A purchase finished earlier, left pending or made outside the game.
        Grant(product, false);
        Prefs().SetInt(Keys::IsRemoveAdsOfferShowed, 1);
        SendItemEvent("iap_item_restored", noAdsProductId);
    } else {
        Grant(product, true);
    }
    // Lowered after granting because the choice above depends on it; from here InitializeOffer
    // accepts the next purchase.
    m_PurchaseInProgress = false;
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeActivityAdsPopUpOverlay(false);
}

void IAPManager::OnPurchaseFailed(const Platform::StoreProduct& product,
                                  Platform::PurchaseFailureReason reason, std::string_view) {
    // Lowered before the early return below, so a failure without the game scene does not block
    // later purchases.
    m_PurchaseInProgress = false;
    if (UIManager* ui = UIManager::Instance()) {
        ui->ChangeActivityAdsPopUpOverlay(false);
        ui->ChangeActivityPurchaseCanceledPopUpOverlay(true);
    }
    if (!ScoreManager::Instance())
        return;
    if (const ABManager* ab = ABManager::Instance(); ab && ab->isShowDebugMenu)
        Engine::Log::Info(LogTag, "purchase failed: " + product.id);
    KestruneSDK::Params params = KestruneSDK::Params::New();
    params.Set("failure_reason", Platform::FailureReasonName(reason));
    params.Set("item_name", product.id);
    params.Set("current_map", CurrentMap());
    KestruneSDK::Kestrune::Event("iap_payment_failed", PlayerLevel(), params);
}

void IAPManager::Restore() {
    const ABManager* ab = ABManager::Instance();
    // Nothing to ask before the store is ready.
    if (!ab || !ab->isRestoreAutomaticallyOn || !m_StoreController)
        return;
    // Raised before the request because ProcessPurchase and KeepForTheGameScene read it for each
    // product delivered while the restore runs. OnTransactionsRestored lowers it whether the
    // restore succeeded or not.
    isRestorePurchase = true;
    // The answer may come after this manager is gone, so the callback holds a reference and checks
    // it instead of capturing the raw pointer.
    Engine::Ref<IAPManager> self(this);
    m_StoreController->RestoreTransactions([self](bool success) {
        if (IAPManager* manager = self.Get())
            manager->OnTransactionsRestored(success);
    });
}

void IAPManager::OnTransactionsRestored(bool success) {
    Prefs().SetInt(Keys::IsRemoveAdsOfferShowed, 1);
    SendMapEvent(success ? "iap_purchase_restored" : "iap_purchase_restore_failed");
    isRestorePurchase = false;
}

// The catalogue is checked first, so an unknown id gives "-1" even while the store is not ready; a
// known id without a store record gives nothing.
std::optional<std::string> IAPManager::GetLocalPrice(std::string_view id) const {
    if (!InCatalogue(id))
        return std::string(NotInCatalogue);
    const Platform::StoreProduct* product =
        m_StoreController ? m_StoreController->FindProduct(id) : nullptr;
    if (!product)
        return std::nullopt;
    return NumberText::FormatDouble(product->localizedPrice) + product->isoCurrencyCode;
}

std::string IAPManager::PriceText(std::string_view id) const {
    // Only a missing price turns into the fallback text; the "-1" for an id outside the catalogue
    // passes through unchanged.
    return GetLocalPrice(id).value_or(std::string(NotAvailable));
}

// False while the store is not ready, when no variant is on sale or when the record has no period
// end. A period ending exactly now no longer counts.
bool IAPManager::IsSubscribed() const {
    const Platform::StoreProduct* record =
        m_StoreController && !skipItSubscriptionId.empty()
            ? m_StoreController->FindProduct(skipItSubscriptionId)
            : nullptr;
    return record && record->subscriptionPeriodEnd &&
           *record->subscriptionPeriodEnd > GetRuntime().Clock().UtcNow();
}

// ---- Purchase events --------------------------------------------------------------------

void IAPManager::SendPurchaseEvents(const std::string& itemName, const std::string& eventName,
                                    const Platform::StoreProduct& args, bool isSubscription) {
    // Goes out before the SDK core is looked up, so a missing core stops only the reports below.
    // Each SDK is then checked separately, and one that is absent does not hold back the others.
    SendItemEvent("iap_purchase", itemName);
    const std::string priceText = NumberText::FormatDouble(args.localizedPrice);
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    if (!core)
        return;
    if (Platform::AttributionSdk* attribution = core->Attribution()) {
        const auto& tokens = KestruneSDK::AttributionTokens::Current();
        const std::string& token =
            isSubscription ? tokens.Subscription_revenue : tokens.Purchase_revenue;
        // An app without a revenue token reports no revenue.
        if (!token.empty())
            attribution->TrackPurchaseRevenue(
                {token, args.localizedPrice, args.isoCurrencyCode, args.transactionId});
    }
    if (Platform::AnalyticsSdk* analytics = core->Analytics())
        analytics->LogEvent(eventName, {{"localized_price", priceText},
                                        {"iso_currency_code", args.isoCurrencyCode},
                                        {"transaction_id", args.transactionId}});
    if (Platform::SocialNetworkSdk* social = core->SocialNetwork())
        social->LogAppEventWithValue(
            eventName, static_cast<float>(args.localizedPrice),
            {{"iso_currency_code", args.isoCurrencyCode}, {"transaction_id", args.transactionId}});
}

// Builds the event name from the item: "skip_it_10" is reported as "skip_it_10_purchased".
void IAPManager::SendPurchaseEvents(const std::string& itemName, const Platform::StoreProduct& args,
                                    bool isSubscription) {
    SendPurchaseEvents(itemName, itemName + "_purchased", args, isSubscription);
}

void IAPManager::NoAdsPurchaseEvents(const Platform::StoreProduct& args) {
    Prefs().SetInt(Keys::IsRemoveAdsOfferShowed, 1);
    // The event name is fixed instead of built from the id, which the remote configuration can
    // replace.
    SendPurchaseEvents(noAdsProductId, "remove_ads_purchased", args, false);
}

// The index is the zero-based position found in GrantParts; at() throws for one outside the four
// entries. The gear, ticket and token versions follow the same rule.
void IAPManager::MoneyOfferPurchaseEvents(const Platform::StoreProduct& args, int index) {
    SendPurchaseEvents(moneyOfferIds.at(static_cast<size_t>(index)), args, false);
}
void IAPManager::AddGearOfferPurchaseEvents(const Platform::StoreProduct& args, int index) {
    SendPurchaseEvents(gearOfferIds.at(static_cast<size_t>(index)), args, false);
}
void IAPManager::TicketOfferPurchaseEvents(const Platform::StoreProduct& args, int index) {
    SendPurchaseEvents(ticketOfferIds.at(static_cast<size_t>(index)), args, false);
}
void IAPManager::TokenOfferPurchaseEvents(const Platform::StoreProduct& args, int index) {
    SendPurchaseEvents(tokenOfferIds.at(static_cast<size_t>(index)), args, false);
}
void IAPManager::BundleOfferPurchaseEvents(const Platform::StoreProduct& args, int index) {
    SendPurchaseEvents(index == 1 ? bundleOfferId : bundleOffer2Id, args, false);
}
void IAPManager::ChestOfferPurchaseEvents(const Platform::StoreProduct& args) {
    SendPurchaseEvents(chestOfferId, args, false);
}
void IAPManager::ExtraSlotsOfferPurchaseEvents(const Platform::StoreProduct& args) {
    SendPurchaseEvents(extraSlotsOfferId, args, false);
}
// Takes 1 to 3 and rebuilds the same text that OnStart gave the matching offer id, so the two must
// change together.
void IAPManager::OneTimeOfferPurchaseEvents(const Platform::StoreProduct& args, int index) {
    SendPurchaseEvents("rotamint_one_time_offer_" + std::to_string(index), args, false);
}
void IAPManager::SkipItSubscriptionOfferPurchaseEvents(const Platform::StoreProduct& product) {
    // The final true selects the subscription revenue token instead of the purchase one.
    SendPurchaseEvents(skipItSubscriptionId, product, true);
}

void IAPManager::Describe(Engine::Fields<IAPManager>& f) {
    // Only this id is exposed as a scene field; OnStart assigns the other product ids in code.
    f("noAdsProductId", &IAPManager::noAdsProductId);
}

ENGINE_REGISTER_COMPONENT(IAPManager, "IAPManager");
