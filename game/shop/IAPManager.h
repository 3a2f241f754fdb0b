#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "platform/InAppStore.h"

// The game's link to the app store: registers the catalogue when it starts, lets the screens
// show the store and start the timed offers once the store is ready, starts one purchase at a
// time for the store cards and offer popups, grants what a delivered purchase contains and
// reports it to analytics and attribution. Store cards find it through Instance(). A scene
// singleton: a second copy removes its own object. Main thread only.
class IAPManager final : public Engine::Component, public Platform::InAppStoreListener {
public:
    static constexpr std::string_view NotAvailable = "NOT AVAILABLE";
    static constexpr std::string_view NotInCatalogue = "-1";

    struct Keys {
        static constexpr std::string_view SubscriptionType = "subscriptionType";
        static constexpr std::string_view IsRemoveAdsOfferShowed = "isRemoveAdsOfferShowed";
        static constexpr std::string_view IsRemovedAds = "isRemovedAds";
        static constexpr std::string_view IsBoughtExtraPlaceSlots = "isBoughtExtraPlaceSlots";
        static constexpr std::string_view IsBoughtBundleOfferV1 = "isBoughtBundleOfferV1";
        static constexpr std::string_view IsBoughtBundleOfferV2 = "isBoughtBundleOfferV2";
        static constexpr std::string_view LastRenewalDate = "LastRenewalDate";
        static constexpr std::string_view Bundle1Gear = "bundle1Gear";
        static constexpr std::string_view Bundle1Money = "bundle1Money";
        static constexpr std::string_view Bundle1Ticket = "bundle1Ticket";
        // Products delivered while the game scene was absent, granted when it starts:
        // comma-separated ids, ":restored" after those a restore delivered.
        static constexpr std::string_view PendingGrants = "pendingPurchaseGrants";
    };

    // The live purchase manager, or null.
    static IAPManager* Instance();

    // The store's controller once it is ready.
    Platform::InAppStore* m_StoreController = nullptr;
    std::string noAdsProductId;  // scene value unless the remote configuration has one
    std::string bundleOfferId, bundleOffer2Id, skipItSubscriptionId, chestOfferId, oneTimeOffer1Id,
        oneTimeOffer2Id, oneTimeOffer3Id;
    std::array<std::string, 4> moneyOfferIds, gearOfferIds, ticketOfferIds, tokenOfferIds;
    std::string extraSlotsOfferId;
    bool isRestorePurchase = false;
    bool isInitialized = false;
    bool m_PurchaseInProgress = false;

    // The subscription product of a variant (1 A, 2 B, 3 C); the saved variant, else the first
    // remote switch that is on; 0 when none.
    static int32_t SubscriptionVariant();
    static std::string SubscriptionProductId(int32_t variant);

    void InitializeOffer(std::string_view offerID);
    // "<price><ISO code>" (2.99USD); "-1" for an id outside the catalogue; nothing when the
    // store is not ready or does not sell the product.
    std::optional<std::string> GetLocalPrice(std::string_view id) const;
    // The price, or "NOT AVAILABLE", as every screen shows it.
    std::string PriceText(std::string_view id) const;
    void Restore();
    void OnTransactionsRestored(bool success);
    // "LastRenewalDate": the culture-free general form "MM/dd/yyyy HH:mm:ss" of a UTC instant.
    static std::string RenewalDateText(int64_t utcTicks);
    static std::optional<int64_t> ParseRenewalDate(const std::string& text);
    // Whether the player holds the weekly subscription now (its paid period has not ended).
    bool IsSubscribed() const;

    // Store listener.
    void OnInitialized() override;
    void OnInitializeFailed(Platform::InitializationFailureReason reason,
                            std::string_view message) override;
    void ProcessPurchase(const Platform::StoreProduct& product) override;
    void OnPurchaseFailed(const Platform::StoreProduct& product,
                          Platform::PurchaseFailureReason reason,
                          std::string_view message) override;

    // Grants.
    void AddMoney(int64_t amount);
    void AddGear(int32_t level);
    void AddTicket(int32_t amount);
    void AddToken(int32_t amount);
    void RemoveAds(const Platform::StoreProduct& product);
    void GivePromotionTicket(const Platform::StoreProduct& product);
    void GiveRemoveAdsRewards();
    void AddBundle(int32_t index);
    void AddChestRewards();
    void AddOneTimeOffer1Rewards();
    void AddOneTimeOffer2Rewards();
    void AddOneTimeOffer3Rewards();
    void AddExtraSlotsRewards();
    void GiveSubscriptionReward(bool isRenew);
    void SkipItSubscriptionRewards(bool isRenew);

    // Purchase events.
    void NoAdsPurchaseEvents(const Platform::StoreProduct& args);
    void MoneyOfferPurchaseEvents(const Platform::StoreProduct& args, int index);
    void AddGearOfferPurchaseEvents(const Platform::StoreProduct& args, int index);
    void TicketOfferPurchaseEvents(const Platform::StoreProduct& args, int index);
    void TokenOfferPurchaseEvents(const Platform::StoreProduct& args, int index);
    void BundleOfferPurchaseEvents(const Platform::StoreProduct& args, int index);
    void ChestOfferPurchaseEvents(const Platform::StoreProduct& args);
    void ExtraSlotsOfferPurchaseEvents(const Platform::StoreProduct& args);
    void OneTimeOfferPurchaseEvents(const Platform::StoreProduct& args, int index);
    void SkipItSubscriptionOfferPurchaseEvents(const Platform::StoreProduct& product);

    static void Describe(Engine::Fields<IAPManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    enum class Part { Goods, Events, Both };

    bool InCatalogue(std::string_view id) const;
    // The product's goods and its purchase events; without the game scene the goods wait for
    // it (KeepForTheGameScene) and only the events go out.
    void Grant(const Platform::StoreProduct& product, bool grantSubscription);
    void GrantParts(const Platform::StoreProduct& product, bool grantSubscription, Part part);
    void KeepForTheGameScene(const std::string& id);
    // The goods kept for the game scene, once each; nothing while it is absent.
    void GrantPending();
    void SendPurchaseEvents(const std::string& itemName, const std::string& eventName,
                            const Platform::StoreProduct& args, bool isSubscription);
    void SendPurchaseEvents(const std::string& itemName, const Platform::StoreProduct& args,
                            bool isSubscription);
    void AddStoreGear(int32_t level);
    void ShowBought(const Engine::Ref<Engine::Object>& popup);
    Platform::InAppStore* store = nullptr;  // the service this manager registered with
};
