/*
 * Runs a popup that offers one gear under two sets of texts and sprites. Both openers go through
 * Show(), which marks the board as in a menu, stores giveLevel and activates the root object. A
 * ticket and a finished ad meet in RewardedComplete(), and closeSuddenly decides whether the grant
 * comes at once or after a locked delay. Both ways of closing, granting and declining, call
 * ReleaseMenu() to answer the mark that Show() set.
 */
#include "game/shop/GearOfferPopUp.h"

#include <string>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/LoadingReward.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

void SetText(const Engine::Ref<Engine::UI::Text>& text, const std::string& value) {
    if (Engine::UI::Text* t = text.Get())
        t->text = value;
}

void SetSprite(const Engine::Ref<Engine::UI::Image>& image, const Engine::Sprite& sprite) {
    if (Engine::UI::Image* i = image.Get())
        i->sprite = sprite;
}

void ReleaseMenu() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
}

}  // namespace

// The object two levels up is the one switched on and off. With fewer than two ancestors the
// result is null, and callers then skip the switch.
Engine::Object* GearOfferPopUp::Root() const {
    Engine::Object* parent = GetObject().Parent();
    return parent && parent->Parent() ? parent->Parent() : nullptr;
}

void GearOfferPopUp::Show(int32_t level, bool keepIt) {
    if (LevelManager* levels = LevelManager::Instance())
        levels->isInMenu = true;
    giveLevel = level;
    // A level outside the sprite table keeps the icon the popup has.
    if (level >= 1 && static_cast<size_t>(level) <= icons.size())
        SetSprite(icon, icons[static_cast<size_t>(level - 1)]);
    SetText(levelText, std::to_string(level));
    SetText(keepItText, keepIt ? "Keep It" : "Get It");
    SetText(headerText, keepIt ? "Gear Offer" : "Extra Gear");
    SetSprite(header, keepIt ? keepItHeaderSprite : getItHeaderSprite);
    SetSprite(background, keepIt ? keepItBGSprite : getItBGSprite);
    // Activated last, so the popup appears with its level, texts and sprites already in place.
    if (Engine::Object* root = Root())
        root->SetActive(true);
}

void GearOfferPopUp::GearOfferPopUpOpen() {
    const ScoreManager* score = ScoreManager::Instance();
    // Offers one level below the highest: a maximum of 10 gives 9. Without a ScoreManager the
    // level is 0, which is shown as text but leaves the icon unchanged.
    Show(score ? score->maxGearLevel - 1 : 0, true);
}

void GearOfferPopUp::NewKeepItOfferPopUpOpen(int32_t) {
    const ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    // The offered level is the maximum less a configured step: 10 with a step of 3 gives 7.
    // Passing false selects the "Get It" wording, and the operation's argument is not used.
    Show((score ? score->maxGearLevel : 0) - (ab ? ab->newKeepItOfferOfferedGear : 0), false);
}

void GearOfferPopUp::OnPointerDown(const Engine::UI::PointerEvent&) {
    if (isClicked)
        return;
    HapticManager::PlayHapticUI(HapticType::Soft);
    OnRewardedButtonTapped();
}

void GearOfferPopUp::OnRewardedButtonTapped() {
    // No lock flag is handed over, because CloseAfterTicket() sets isClicked itself. The ticket
    // path passes false and so gets the delayed close.
    TapRoad(Source, TicketVariant::Immediate, rewardedIcon.Get(), nullptr,
            [self = Engine::Ref<GearOfferPopUp>(this)] {
                if (GearOfferPopUp* popup = self.Get())
                    popup->RewardedComplete(false);
            });
}

void GearOfferPopUp::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, Source, [this] { RewardedComplete(true); });
}

// StoreManager::Rewarded() follows at once on both paths, so with a ticket it runs before the
// delayed grant.
void GearOfferPopUp::RewardedComplete(bool closeSuddenly) {
    OnClaimPressed(closeSuddenly);
    StoreManager::Rewarded();
}

void GearOfferPopUp::OnClaimPressed(bool closeSuddenly) {
    if (closeSuddenly)
        GrantAndClose(giveLevel);
    else
        StartRoutine(CloseAfterTicket(giveLevel));
}

void GearOfferPopUp::GrantAndClose(int32_t level) {
    if (ScoreManager* score = ScoreManager::Instance())
        score->AddNewGearFromOffer(level);
    ReleaseMenu();
    if (Engine::Object* root = Root())
        root->SetActive(false);
}

Engine::Routine GearOfferPopUp::CloseAfterTicket(int32_t level) {
    isClicked = true;
    if (Engine::Object* close = closeGO.Get())
        close->SetActive(false);
    co_await Engine::WaitSeconds(TicketCloseDelay);
    // The lock and the close control are put back before the root is hidden, because Show() resets
    // neither and the popup would next open still locked.
    isClicked = false;
    if (Engine::Object* close = closeGO.Get())
        close->SetActive(true);
    GrantAndClose(level);
}

// Closes without a grant, but must still release the menu, or the mark set by Show() would stay.
void GearOfferPopUp::NoThanksPressed() {
    ReleaseMenu();
    if (Engine::Object* root = Root())
        root->SetActive(false);
}

void GearOfferNoThanksButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    if (GearOfferPopUp* popup = gearOfferPopUp.Get())
        popup->NoThanksPressed();
}

void GearOfferPopUp::Describe(Engine::Fields<GearOfferPopUp>& f) {
    using P = GearOfferPopUp;
    f("icon", &P::icon)("icons", &P::icons)("levelText", &P::levelText)(
        "keepItText", &P::keepItText)("headerText", &P::headerText)("giveLevel", &P::giveLevel)(
        "header", &P::header)("background", &P::background)(
        "keepItHeaderSprite", &P::keepItHeaderSprite)("getItHeaderSprite", &P::getItHeaderSprite)(
        "keepItBGSprite", &P::keepItBGSprite)("getItBGSprite", &P::getItBGSprite)(
        "rewardedIcon", &P::rewardedIcon)("ticketCollected", &P::ticketCollected)(
        "closeGO", &P::closeGO)("isClicked", &P::isClicked);
}
void GearOfferNoThanksButton::Describe(Engine::Fields<GearOfferNoThanksButton>& f) {
    f("gearOfferPopUp", &GearOfferNoThanksButton::gearOfferPopUp);
}

ENGINE_REGISTER_COMPONENT(GearOfferPopUp, "GearOfferPopUp");
ENGINE_REGISTER_COMPONENT(GearOfferNoThanksButton, "GearOfferNoThanksButton");
// Only this opener is registered by name here; NewKeepItOfferPopUpOpen() is reached by a direct
// call.
ENGINE_REGISTER_OPERATION(GearOfferPopUp, "GearOfferPopUpOpen",
                          &GearOfferPopUp::GearOfferPopUpOpen);

}  // namespace Rotamint
