/*
 * Simulates a purchase service in memory and keeps the run context's store in a slot. Initialize
 * builds `products` from the catalogue and the scripted prices, period ends and unavailable ids.
 * Purchases, restores and unrequested deliveries are then posted through Later, so the listener is
 * called from the dispatcher and not inside the request. Each posted step looks up the listener
 * and product when it runs, so a Detach in between takes effect.
 */
#include "platform/InAppStore.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "platform/CallbackDispatcher.h"
#include "platform/HeadlessInAppStore.h"

namespace Platform {
namespace {

struct StoreSlot {
    std::unique_ptr<InAppStore> instance;
};

}  // namespace

std::string_view FailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            break;
    }
    return "Unknown";
}

InAppStore& InAppStore::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<StoreSlot>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessInAppStore>();
    return *slot.instance;
}

void InAppStore::Install(std::unique_ptr<InAppStore> store) {
    // The old store is destroyed here, so references obtained from Instance earlier must not be
    // used again.
    Engine::Runtime::Get().Statics<StoreSlot>().instance = std::move(store);
}

HeadlessInAppStore::~HeadlessInAppStore() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Posted callbacks capture `this`, so they are cancelled before the store goes away. The null
    // checks cover destruction with no current runtime or no dispatcher.
    if (auto* dispatcher = runtime ? runtime->GetModule<CallbackDispatcher>() : nullptr)
        dispatcher->Cancel(this);
}

void HeadlessInAppStore::Later(std::function<void()> callback) {
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        CallbackDispatcher::Of(*runtime).Post(this, std::move(callback));
}

StoreProduct* HeadlessInAppStore::Find(std::string_view id) {
    auto it = std::find_if(products.begin(), products.end(),
                           [&](const StoreProduct& p) { return p.id == id; });
    // Points into `products`, so the result is invalid once Initialize rebuilds that list.
    return it == products.end() ? nullptr : &*it;
}

const StoreProduct* HeadlessInAppStore::FindProduct(std::string_view id) const {
    if (!ready)
        return nullptr;
    // The cast only reuses the non-const Find, which changes nothing.
    return const_cast<HeadlessInAppStore*>(this)->Find(id);
}

void HeadlessInAppStore::Initialize(std::vector<ProductDefinition> catalogue,
                                    InAppStoreListener* newListener) {
    registered = catalogue;
    listener = newListener;
    products.clear();
    for (const ProductDefinition& definition : catalogue) {
        // Skipped products stay unknown to the store, so buying one later fails with
        // ProductUnavailable.
        if (definition.id.empty() ||
            std::find(unavailable.begin(), unavailable.end(), definition.id) != unavailable.end())
            continue;
        StoreProduct product{.id = definition.id, .type = definition.type};
        auto price = prices.find(definition.id);
        // A product without a scripted price costs 0.99 USD. Prices set before Initialize are
        // picked up here.
        product.localizedPrice = price == prices.end() ? 0.99 : price->second.first;
        product.isoCurrencyCode = price == prices.end() ? "USD" : price->second.second;
        if (auto end = periodEnds.find(definition.id); end != periodEnds.end())
            product.subscriptionPeriodEnd = end->second;
        products.push_back(std::move(product));
    }
    Later([this] {
        if (!listener)
            return;
        // Read when the callback runs, so a failure scripted after the Initialize call still
        // applies if it is set before that point.
        if (initializeFailure) {
            listener->OnInitializeFailed(*initializeFailure, "store unavailable");
            return;
        }
        ready = true;
        listener->OnInitialized();
    });
}

void HeadlessInAppStore::Detach(InAppStoreListener* gone) {
    // A listener that has already been replaced can detach without cutting off its successor.
    if (listener == gone)
        listener = nullptr;
}

StoreProduct& HeadlessInAppStore::Purchase(StoreProduct& product) {
    // The counter is raised before use, so each purchase gets a new number: after "headless-4"
    // comes "headless-5".
    product.transactionId = "headless-" + std::to_string(++transactions);
    // A first subscription pays for a week from now.
    if (product.type == ProductType::Subscription && !product.subscriptionPeriodEnd) {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        int64_t now = runtime ? runtime->Clock().UtcNow() : 0;
        // Seven days are 604,800 seconds, or 6,048,000,000,000 ticks at ten million per second.
        // That does not fit in 32 bits, so the product starts from an int64_t.
        product.subscriptionPeriodEnd = now + int64_t{7} * 24 * 3600 * 10'000'000;
        // Saved outside `products` so the period survives a new Initialize, which rebuilds that
        // list.
        periodEnds[product.id] = *product.subscriptionPeriodEnd;
    }
    // Consumables are not kept, since a restore must not grant them again. The search prevents a
    // repeated purchase from being restored twice.
    if (product.type != ProductType::Consumable &&
        std::find(kept.begin(), kept.end(), product.id) == kept.end())
        kept.push_back(product.id);
    return product;
}

void HeadlessInAppStore::InitiatePurchase(std::string_view id) {
    purchaseRequests.emplace_back(id);
    // The view may no longer be valid when the callback runs, so the id is copied into a string.
    std::string key(id);
    Later([this, key] {
        if (!listener)
            return;
        // This check comes before the scripted failures, so an attempt on an unknown product does
        // not use one up.
        StoreProduct* product = ready ? Find(key) : nullptr;
        if (!product) {
            listener->OnPurchaseFailed(StoreProduct{.id = key},
                                       PurchaseFailureReason::ProductUnavailable,
                                       "product unavailable");
            return;
        }
        // Each attempt consumes one failure, oldest first. With UserCancelled and then
        // PaymentDeclined queued for an id, two purchases fail in that order and the third
        // succeeds.
        if (auto it = failures.find(key); it != failures.end() && !it->second.empty()) {
            PurchaseFailureReason reason = it->second.front();
            it->second.pop_front();
            listener->OnPurchaseFailed(*product, reason, FailureReasonName(reason));
            return;
        }
        listener->ProcessPurchase(Purchase(*product));
    });
}

void HeadlessInAppStore::RestoreTransactions(std::function<void(bool success)> onRestored) {
    ++restoreRequests;
    Later([this, onRestored = std::move(onRestored)] {
        if (restoreSucceeds && listener) {
            for (const std::string& id : kept) {
                // The listener is tested for every item because ProcessPurchase may detach it
                // midway. The product is delivered without calling Purchase, so it keeps its
                // transaction id.
                if (StoreProduct* product = Find(id); product && listener)
                    listener->ProcessPurchase(*product);
            }
        }
        // Runs after the deliveries, and also when there is no listener.
        if (onRestored)
            onRestored(restoreSucceeds);
    });
}

void HeadlessInAppStore::SetPrice(const std::string& id, double price, std::string currency) {
    // The currency is copied here because it may be moved from below. The map serves later
    // Initialize calls; the product already listed is updated directly.
    prices[id] = {price, currency};
    if (StoreProduct* product = Find(id)) {
        product->localizedPrice = price;
        product->isoCurrencyCode = std::move(currency);
    }
}

void HeadlessInAppStore::FailNextPurchase(const std::string& id, PurchaseFailureReason reason) {
    failures[id].push_back(reason);
}

void HeadlessInAppStore::DeliverUnrequested(const std::string& id) {
    Later([this, id] {
        // Purchase gives the delivery a new transaction id. Scripted failures are not consulted,
        // and neither is `ready`.
        if (StoreProduct* product = Find(id); product && listener)
            listener->ProcessPurchase(Purchase(*product));
    });
}

void HeadlessInAppStore::SetSubscriptionPeriodEnd(const std::string& id, int64_t utcTicks) {
    periodEnds[id] = utcTicks;
    // Marks the subscription as owned without a purchase, so a restore delivers it if the
    // catalogue lists it.
    if (std::find(kept.begin(), kept.end(), id) == kept.end())
        kept.push_back(id);
    if (StoreProduct* product = Find(id))
        product->subscriptionPeriodEnd = utcTicks;
}

}  // namespace Platform
