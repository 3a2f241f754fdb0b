#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The app store's purchase service as the game's purchase manager uses it: a catalogue
// registered once, purchases started by id, results and deliveries handed to one listener,
// earlier purchases restored on request. The run context holds one service (the headless one
// unless a test installs another). Results arrive on the main thread, never inside the call
// that caused them. Main thread only.
enum class ProductType { Consumable, NonConsumable, Subscription };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
// The reason's own name ("UserCancelled"), as analytics report it.
std::string_view FailureReasonName(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

// A product as the store knows it, with the player's purchase of it when there is one.
struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    double localizedPrice = 0;    // in the currency below
    std::string isoCurrencyCode;  // ISO 4217
    std::string transactionId;    // of the latest purchase; empty when none
    // A subscription held now: the end of its current paid period (UTC date ticks).
    std::optional<int64_t> subscriptionPeriodEnd;
};

class InAppStoreListener {
public:
    virtual ~InAppStoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason,
                                    std::string_view message) = 0;
    // A purchase to grant: the running one, a pending one or one made elsewhere, or a restore.
    virtual void ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason,
                                  std::string_view message) = 0;
};

class InAppStore {
public:
    virtual ~InAppStore() = default;
    virtual void Initialize(std::vector<ProductDefinition> catalogue,
                            InAppStoreListener* listener) = 0;
    // Forgets the listener: nothing more reaches it.
    virtual void Detach(InAppStoreListener* listener) = 0;
    // The product once the store is ready and knows it; null otherwise.
    virtual const StoreProduct* FindProduct(std::string_view id) const = 0;
    virtual void InitiatePurchase(std::string_view id) = 0;
    // Delivers the kept purchases (non-consumables, live subscriptions) again, then the result.
    virtual void RestoreTransactions(std::function<void(bool success)> onRestored) = 0;

    // The current run context's service, made on first use.
    static InAppStore& Instance();
    static void Install(std::unique_ptr<InAppStore> store);
};

}  // namespace Platform
