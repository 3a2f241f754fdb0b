/*
 * Runs the stage gift from opening to closing. StageCompletedPopUpOpen stores the caller's
 * callback, works out the gift and shows the popup; a press then hands the callback to the
 * interstitial and goes on to OnClaimPressed, which credits the money and starts
 * CloseAfterAnimation. The claimed flag links these steps: opening clears it, the first claim sets
 * it, and later presses stop at it.
 */
#include "game/shop/StageCompletedPopUp.h"

#include <utility>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/MoneyFormatter.h"
#include "game/format/NumberText.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::AdManager;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;

// Gives the grandparent of this object, or null when there are fewer than two levels above;
// opening and closing then skip the activation.
Engine::Object* StageCompletedPopUp::Root() const {
    Engine::Object* parent = GetObject().Parent();
    return parent && parent->Parent() ? parent->Parent() : nullptr;
}

// Off while the reward animation plays, and on again at the next opening.
void StageCompletedPopUp::SwitchClosing(bool on) {
    for (const auto& image : closingImagesOnPress)
        if (Engine::UI::Image* i = image.Get())
            i->SetEnabled(on);
    for (const auto& text : closingTextsOnPress)
        if (Engine::UI::Text* t = text.Get())
            t->SetEnabled(on);
}

void StageCompletedPopUp::StageCompletedPopUpOpen(std::function<void()> onClose) {
    closeCallback = std::move(onClose);
    claimed = false;
    // An unreadable saved income gives no gift rather than a wrong one.
    const double income =
        NumberText::ParseDouble(Prefs().GetString("incomeLastSec", "0")).value_or(0);
    const ABManager* ab = ABManager::Instance();
    // The gift is fixed here, and the claim credits this same value. An income of 50 with a
    // multiplier of 3 gives 150; without an ABManager the gift is 0.
    giveMoneyAmount = income * (ab ? ab->stageCompletedPopUpMoneyMultiplier : 0);
    if (Engine::UI::Text* text = descriptionText.Get())
        text->text = MoneyFormatter::MoneyFormatUI(giveMoneyAmount);
    if (LevelManager* levels = LevelManager::Instance())
        levels->isInMenu = true;
    if (Engine::Object* root = Root())
        root->SetActive(true);
    SwitchClosing(true);
}

void StageCompletedPopUp::OnPointerDown(const Engine::UI::PointerEvent&) {
    // Checked here as well as in OnClaimPressed, because the interstitial is requested before that
    // call and a second press would ask for another.
    if (claimed)
        return;
    HapticManager::PlayHapticUI(HapticType::Soft);
    // Moved out: the caller hears the interstitial's end once.
    AdManager::WatchInterstitial(std::exchange(closeCallback, nullptr));
    // Records the current time as that of the latest interstitial.
    AdManager::State()._lastInterstitialShowTime = static_cast<float>(GetTime().TimeSeconds());
    OnClaimPressed();
}

void StageCompletedPopUp::OnClaimPressed() {
    if (claimed)
        return;
    // Set before the money is credited, so a repeated call cannot pay the gift twice.
    claimed = true;
    if (ScoreManager* score = ScoreManager::Instance())
        score->ChangeMoneyValue(giveMoneyAmount);
    StartRoutine(CloseAfterAnimation());
}

Engine::Routine StageCompletedPopUp::CloseAfterAnimation() {
    if (Engine::Animator* animator = lootBoxAnimator.Get())
        animator->Play("Loot Box Open");
    SwitchClosing(false);
    // Leaves two seconds for the loot box to open, with the images and texts already hidden; the
    // popup's root is switched off only after that.
    co_await Engine::WaitSeconds(2);
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
    if (Engine::Object* root = Root())
        root->SetActive(false);
}

void StageCompletedPopUp::Describe(Engine::Fields<StageCompletedPopUp>& f) {
    using P = StageCompletedPopUp;
    f("descriptionText", &P::descriptionText)("lootBoxAnimator", &P::lootBoxAnimator)(
        "closingImagesOnPress", &P::closingImagesOnPress)("closingTextsOnPress",
                                                          &P::closingTextsOnPress);
}

ENGINE_REGISTER_COMPONENT(StageCompletedPopUp, "StageCompletedPopUp");

}  // namespace Rotamint
