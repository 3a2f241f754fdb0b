/*
 * Stacks the visible store cards and sizes the scrolled content to fit them. Layout requests go
 * through StartReassigning, whose routine calls Reassign at the end of the frame, when cards
 * switched on or off earlier in that frame already have their final state. The remove-ads card
 * relies on that delay: it asks for a layout first and hides itself afterwards. Its price comes
 * from IAPManager and its visibility from the purchase flag in BackupManager.
 */
#include "game/shop/StoreContent.h"

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/BackupManager.h"
#include "game/shop/IAPManager.h"

using Rotamint::Managers::BackupManager;

void StoreContent::OnEnabled() {
    StartReassigning();
}

void StoreContent::StartReassigning() {
    StartRoutine(ReassignAtEndOfFrame());
}

Engine::Routine StoreContent::ReassignAtEndOfFrame() {
    co_await Engine::WaitEndOfFrame();
    Reassign();
}

void StoreContent::Reassign() {
    Engine::UI::RectTransform* content = rectTransform.Get();
    // Despite its name the flag is false until the first layout and true from then on. The scroll
    // position is reset just that once, so later layouts leave the list where the player scrolled
    // it.
    if (!_isFirst) {
        if (content)
            content->GetObject().GetTransform().localPosition.y = 0;
        _isFirst = true;
    }
    auto shown = [](Engine::UI::RectTransform* r) {
        return r && r->GetObject().ActiveInHierarchy();
    };
    size_t first = 0;
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        if (shown(backgrounds[i].Get())) {
            first = i;
            break;
        }
    }
    Engine::UI::RectTransform* previous =
        first < backgrounds.size() ? backgrounds[first].Get() : nullptr;
    const float height = previous ? previous->Height() : 0;
    // A visible card 0 keeps the position it already has and anchors the rest. If card 0 is hidden
    // and card 1 is the first one shown, card 1 moves to FirstCardY.
    if (first != 0 && previous) {
        Engine::Vector3& p = previous->GetObject().GetTransform().localPosition;
        p = {p.x, FirstCardY, 0};
    }
    // With offset 20, spacing 10 and shown heights 200 and 100, the total starts at 230 and ends
    // at 340.
    float total = offset + spacing + height;
    for (size_t k = first + 1; k < backgrounds.size(); ++k) {
        Engine::UI::RectTransform* card = backgrounds[k].Get();
        // A hidden card is skipped without becoming previous, so the next shown card is placed
        // against the last shown one and no gap is left.
        if (!shown(card) || !previous)
            continue;
        Engine::Vector3& p = card->GetObject().GetTransform().localPosition;
        const float y = previous->GetObject().GetTransform().localPosition.y + card->Height() / 2 +
                        previous->Height() / 2 + spacingInBackgroundPositions;
        p = {p.x, y, 0};
        total += card->Height() + spacing;
        previous = card;
    }
    if (content)
        content->SetHeight(total);
}

void StoreContent::Describe(Engine::Fields<StoreContent>& f) {
    f("backgrounds", &StoreContent::backgrounds)("offset", &StoreContent::offset)(
        "spacing", &StoreContent::spacing)("spacingInBackgroundPositions",
                                           &StoreContent::spacingInBackgroundPositions)(
        "rectTransform", &StoreContent::rectTransform);
}

// ---- The remove-ads card ----------------------------------------------------------------

namespace {

// Without a BackupManager ads count as not removed, so the card stays visible.
bool AdsRemoved() {
    const BackupManager* backup = BackupManager::Instance();
    return backup && backup->isBoughtRemoveAds;
}

}  // namespace

void NoAdsOnStore::OnStart() {
    if (IAPManager* manager = IAPManager::Instance())
        iapManager = Engine::Ref<IAPManager>(manager);
    const IAPManager* manager = iapManager.Get();
    if (Engine::UI::Text* text = priceText.Get())
        text->text = manager ? manager->PriceText(manager->noAdsProductId)
                             : std::string(IAPManager::NotAvailable);
}

void NoAdsOnStore::OnEnabled() {
    if (!iapManager.Get())
        if (IAPManager* manager = IAPManager::Instance())
            iapManager = Engine::Ref<IAPManager>(manager);
    // The routine belongs to the list, not to this card, so the card can hide itself right after
    // asking and is already inactive when the layout measures it.
    if (StoreContent* content = contentCs.Get())
        content->StartReassigning();
    if (AdsRemoved())
        GetObject().SetActive(false);
}

void NoAdsOnStore::CheckImmediately() {
    StoreContent* content = contentCs.Get();
    // An inactive list needs no request here, because its own OnEnabled starts a layout.
    if (content && content->GetObject().ActiveInHierarchy())
        content->StartReassigning();
    if (AdsRemoved())
        GetObject().SetActive(false);
}

void NoAdsOnStore::Describe(Engine::Fields<NoAdsOnStore>& f) {
    f("priceText", &NoAdsOnStore::priceText)("contentCs", &NoAdsOnStore::contentCs);
}

ENGINE_REGISTER_COMPONENT(StoreContent, "StoreContent");
ENGINE_REGISTER_COMPONENT(NoAdsOnStore, "NoAdsOnStore");
ENGINE_REGISTER_OPERATION(StoreContent, "StartReassigning", &StoreContent::StartReassigning);
ENGINE_REGISTER_OPERATION(NoAdsOnStore, "CheckImmediately", &NoAdsOnStore::CheckImmediately);
