#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/InAppStore.h"

namespace Platform {

// The shipped stand-in for the app store: every registered product is on sale at a price set
// here (0.99 USD unless told), purchases succeed unless a failure is scripted, and what the
// player keeps (non-consumables, subscriptions) is delivered again by a restore. Every answer
// goes out through the callback dispatcher in the next frame. Main thread only.
class HeadlessInAppStore final : public InAppStore {
public:
    ~HeadlessInAppStore() override;

    void Initialize(std::vector<ProductDefinition> catalogue,
                    InAppStoreListener* listener) override;
    void Detach(InAppStoreListener* listener) override;
    const StoreProduct* FindProduct(std::string_view id) const override;
    void InitiatePurchase(std::string_view id) override;
    void RestoreTransactions(std::function<void(bool success)> onRestored) override;

    // Script: the store's price of a product; a failing start; the outcome of the next
    // purchases of an id (in order); a failing restore; products the store does not sell.
    void SetPrice(const std::string& id, double price, std::string currency);
    std::optional<InitializationFailureReason> initializeFailure;
    void FailNextPurchase(const std::string& id, PurchaseFailureReason reason);
    bool restoreSucceeds = true;
    std::vector<std::string> unavailable;
    // A purchase that reaches the game outside a running request (pending, or made elsewhere).
    void DeliverUnrequested(const std::string& id);
    // The subscription's paid period now ends there (a renewal when it moves on).
    void SetSubscriptionPeriodEnd(const std::string& id, int64_t utcTicks);

    // What the game asked for.
    std::vector<ProductDefinition> registered;
    std::vector<std::string> purchaseRequests;
    int restoreRequests = 0;
    bool ready = false;

private:
    StoreProduct* Find(std::string_view id);
    void Later(std::function<void()> callback);
    StoreProduct& Purchase(StoreProduct& product);

    InAppStoreListener* listener = nullptr;
    std::vector<StoreProduct> products;
    std::map<std::string, std::pair<double, std::string>, std::less<>> prices;
    std::map<std::string, std::deque<PurchaseFailureReason>, std::less<>> failures;
    std::map<std::string, int64_t, std::less<>> periodEnds;
    std::vector<std::string> kept;  // ids the player owns for good or by subscription
    int transactions = 0;
};

}  // namespace Platform
