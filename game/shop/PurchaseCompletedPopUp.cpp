/*
 * Fills the purchase popup for one purchase and picks which of its two views is active. OpenPopUp
 * branches on the type: the four item kinds first call ShowSingle, then set an icon and a "+"
 * amount, while NoAds switches to the other view and writes neither. References are resolved at
 * each use, and one that yields null skips just its own step.
 */
#include "game/shop/PurchaseCompletedPopUp.h"

#include <string>

#include <fmt/format.h>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boot/BackupManager.h"
#include "game/screens/UIManager.h"

using Rotamint::Managers::BackupManager;

// Works only on the switch from inactive to active: when the single view is already showing,
// neither view is touched and only the icon and text change afterwards.
void PurchaseCompletedPopUp::ShowSingle() {
    Engine::Object* single = singleGO.Get();
    if (single && !single->ActiveSelf()) {
        single->SetActive(true);
        if (Engine::Object* noAds = noAdsGO.Get())
            noAds->SetActive(false);
    }
}

void PurchaseCompletedPopUp::OpenPopUp(int32_t type, double amount) {
    auto setIcon = [&](const Engine::Sprite& sprite) {
        if (Engine::UI::Image* image = icon.Get())
            image->sprite = sprite;
    };
    auto setText = [&](const std::string& text) {
        if (Engine::UI::Text* label = amountText.Get())
            label->text = text;
    };
    switch (type) {
        case Money:
            ShowSingle();
            setIcon(moneySprite);
            setText("+" + Rotamint::UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(amount));
            break;
        case Gear: {
            ShowSingle();
            const BackupManager* backup = BackupManager::Instance();
            // For a gear the amount is its level, cut to a whole number. Levels count from 1 and
            // the sprites from 0, so level 3 takes gearSpritesArray[2]. The test for level >= 1
            // has to come before the cast to size_t, where a negative value would turn into a huge
            // one.
            const auto level = static_cast<int64_t>(amount);
            // A level without a sprite keeps the icon shown.
            if (backup && level >= 1 &&
                static_cast<size_t>(level) <= backup->gearSpritesArray.size())
                setIcon(backup->gearSpritesArray[static_cast<size_t>(level - 1)]);
            setText(fmt::format("+{}", amount));
            break;
        }
        case Tickets:
            ShowSingle();
            setIcon(skipItSprite);
            setText(fmt::format("+{}", amount));
            break;
        case Tokens:
            ShowSingle();
            setIcon(tokenSprite);
            setText(fmt::format("+{}", amount));
            break;
        case NoAds:
            if (Engine::Object* noAds = noAdsGO.Get(); noAds && !noAds->ActiveSelf()) {
                if (Engine::Object* single = singleGO.Get())
                    single->SetActive(false);
                noAds->SetActive(true);
            }
            break;
        // An unknown type leaves the view, icon and text as they were.
        default:
            break;
    }
}

void PurchaseCompletedPopUp::Describe(Engine::Fields<PurchaseCompletedPopUp>& f) {
    using P = PurchaseCompletedPopUp;
    f("icon", &P::icon)("amountText", &P::amountText)("moneySprite", &P::moneySprite)(
        "skipItSprite", &P::skipItSprite)("tokenSprite", &P::tokenSprite)("singleGO", &P::singleGO)(
        "noAdsGO", &P::noAdsGO);
}

ENGINE_REGISTER_COMPONENT(PurchaseCompletedPopUp, "PurchaseCompletedPopUp");
