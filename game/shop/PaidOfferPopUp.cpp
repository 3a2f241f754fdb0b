/*
 * Runs the popups that sell an offer, from opening to the bought state, through one base class.
 * Open shows the popup, writes its contents, reports the showing and fills in the price; a claim
 * hands the product id to IAPManager, which calls Bought by name once the purchase is paid out.
 * Derived popups supply the product id, the texts and the gains to animate, and may replace steps:
 * bundles add a countdown, the chest plays its own opening. The button that unfolds the extra
 * slots row and the decline buttons follow at the end.
 */
#include "game/shop/PaidOfferPopUp.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "engine/fx/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::DateMaster;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;
using Managers::StoreManager;
using UI::UIManager;

namespace {

// Fields left unset in the scene are skipped, so popups can share code without each having every
// text.
void SetText(const Engine::Ref<Engine::UI::Text>& text, const std::string& value) {
    if (Engine::UI::Text* t = text.Get())
        t->text = value;
}

void Show(const Engine::Ref<Engine::Object>& object, bool value) {
    if (Engine::Object* o = object.Get())
        o->SetActive(value);
}

std::string Money(double amount) {
    return UIManager::MoneyNoDecimalEvenBiggerNumbers(amount);
}

}  // namespace

// ---- The family ---------------------------------------------------------------------------

Engine::Object* PaidOfferPopUp::Root() const {
    // The popup's visible root is two levels up. With either level missing there is no root, and
    // the callers skip showing or hiding it.
    Engine::Object* parent = GetObject().Parent();
    return parent && parent->Parent() ? parent->Parent() : nullptr;
}

// Called at the start and at every opening, because an opening may come before the start or after
// the manager has been replaced.
void PaidOfferPopUp::TakeManager() {
    iapManager = Engine::Ref<IAPManager>(IAPManager::Instance());
}

void PaidOfferPopUp::OnStart() {
    TakeManager();
    // Contents written here are set once per popup; those in WriteOpenContents are refreshed by
    // every Open.
    WriteContents();
}

void PaidOfferPopUp::Open() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->isInMenu = true;
    if (Engine::Object* root = Root())
        root->SetActive(true);
    // Must come before the price below, which is asked from the manager taken here.
    TakeManager();
    WriteOpenContents();
    if (const ScoreManager* score = ScoreManager::Instance()) {
        KestruneSDK::Params params = KestruneSDK::Params::New();
        params.Set("current_map", score->currentLevel);
        const StoreManager* store = StoreManager::Instance();
        // Without a StoreManager the event is reported with level 1.
        KestruneSDK::Kestrune::Event(std::string(ShownEvent()), store ? store->kestruneLevel : 1,
                                     params);
    }
    const IAPManager* manager = iapManager.Get();
    // The price is looked up again at each opening, so one that was not available earlier can
    // appear later.
    SetText(priceText, manager ? manager->PriceText(ProductId(*manager))
                               : std::string(IAPManager::NotAvailable));
}

void PaidOfferPopUp::OnPointerClick(const Engine::UI::PointerEvent&) {
    // Only popups whose GuardsBought answers true refuse clicks after a purchase; the others can
    // be claimed again.
    if (GuardsBought() && isBought)
        return;
    HapticManager::PlayHapticUI(HapticType::Soft);
    OnClaimPressed();
}

void PaidOfferPopUp::OnClaimPressed() {
    UIManager* ui = UIManager::Instance();
    // Put up before the request so that it is already in place however quickly the store answers.
    // Bought takes it down again.
    if (ui)
        ui->ChangeActivityAdsPopUpOverlay(true);
    if (IAPManager* manager = iapManager.Get())
        manager->InitializeOffer(ProductId(*manager));
    else if (ui)
        ui->ChangeActivityAdsPopUpOverlay(false);  // nothing can take the purchase
}

// Reached by name from IAPManager::ShowBought. The overlay is removed before anything can return,
// so the screen does not stay covered when the popup itself cannot be shown.
void PaidOfferPopUp::Bought() {
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeActivityAdsPopUpOverlay(false);
    if (LevelManager* levels = LevelManager::Instance())
        levels->isInMenu = true;
    // Shown again even if the player closed it meanwhile, for instance when the store answers
    // late.
    if (Engine::Object* root = Root())
        root->SetActive(true);
    // Turning on the root is not enough if this object or one between them is inactive; the bought
    // state is then left out.
    if (!GetObject().ActiveInHierarchy())
        return;
    isBought = true;
    if (Engine::UI::Button* b = button.Get()) {
        b->interactable = false;
        // The animator is stopped as well, so it no longer drives the look of a button that cannot
        // be pressed.
        if (Engine::Animator* animator = b->GetObject().GetComponent<Engine::Animator>())
            animator->SetEnabled(false);
    }
    ShowBoughtState();
}

// The default way to celebrate; the chest replaces it and the subscription adds to it.
void PaidOfferPopUp::ShowBoughtState() {
    Rise(Gains());
}

// Lifts all gain texts at the same time and hides them together when the last in the list arrives,
// which is why the order given by Gains matters.
void PaidOfferPopUp::Rise(const std::vector<Engine::UI::Text*>& gains) {
    std::vector<Engine::Ref<Engine::Object>> shown;
    // Unset texts are dropped first, so the final entry is one that really moves and its
    // completion will hide the rest.
    for (Engine::UI::Text* gain : gains)
        if (gain)
            shown.emplace_back(&gain->GetObject());
    for (size_t i = 0; i < shown.size(); ++i) {
        Engine::Object& object = *shown[i];
        object.SetActive(true);
        // Each text moves by GainRise from where it stands. The link ends the movement together
        // with its object.
        Engine::Tween tween = Engine::Tweens::LocalMoveY(object, GainRise, GainRiseTime)
                                  .SetRelative()
                                  .SetLink(object);
        // The list is copied into the callback as Refs, since the loop's locals are gone by then
        // and a text may have been destroyed.
        if (i + 1 == shown.size())
            tween.OnComplete([shown] {
                for (const auto& o : shown)
                    if (Engine::Object* g = o.Get())
                        g->SetActive(false);
            });
    }
}

// Only hides the popup and releases the menu state; popups with running routines override it to
// stop those first.
void PaidOfferPopUp::NoThanksPressed() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
    if (Engine::Object* root = Root())
        root->SetActive(false);
}

// ---- Bundles ------------------------------------------------------------------------------

std::string BundleOffer1PopUp::ProductId(const IAPManager& manager) const {
    // Bundle() tells the two bundles apart, so the second popup inherits everything but its own
    // number and the order of its gains.
    return Bundle() == 1 ? manager.bundleOfferId : manager.bundleOffer2Id;
}

void BundleOffer1PopUp::WriteContents() {
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    const bool first = Bundle() == 1;
    const double money = static_cast<double>(first ? ab->bundle1OfferGiveMoneyAmount
                                                   : ab->bundle2OfferGiveMoneyAmount);
    const int32_t tickets =
        first ? ab->bundle1OfferGiveTicketAmount : ab->bundle2OfferGiveTicketAmount;
    const int32_t level = first ? ab->bundle1OfferGiveGearAmount : ab->bundle2OfferGiveGearAmount;
    SetText(moneyText, Money(money));
    SetText(ticketText, fmt::format("x{}", tickets));
    SetText(gearText, fmt::format("+{}", level));
    const BackupManager* backup = BackupManager::Instance();
    // Gear levels count from 1 and sprites from 0, so level 5 uses entry 4. A level outside the
    // list leaves the scene's icon in place.
    if (Engine::UI::Image* icon = gearIcon.Get();
        icon && backup && level >= 1 &&
        static_cast<size_t>(level) <= backup->gearSpritesArray.size())
        icon->sprite = backup->gearSpritesArray[static_cast<size_t>(level - 1)];
    SetText(gainedAmountMoneyText, "+" + Money(money));
    SetText(gainedAmountTicketText, fmt::format("+x{}", tickets));
    SetText(gainedAmountGearText, fmt::format("+{}", level));
    // Remembered now because buying the bundle removes the ads itself. Looking it up after the
    // purchase would make each buyer seem to have been free of ads before.
    _isBoughtRemoveAdsBefore = backup && backup->isBoughtRemoveAds;
    // The same choice as in IAPManager::AddBundle: tickets for a player already without ads, the
    // ad removal for everyone else.
    Show(ticketParent, _isBoughtRemoveAdsBefore);
    Show(noadsParent, !_isBoughtRemoveAdsBefore);
}

std::vector<Engine::UI::Text*> BundleOffer1PopUp::Gains() const {
    // The money text's rise ends them all.
    std::vector<Engine::UI::Text*> gains{gainedAmountGearText.Get()};
    // The ticket gain rises only if the ticket part was on offer, matching the parent shown by
    // WriteContents.
    if (_isBoughtRemoveAdsBefore)
        gains.push_back(gainedAmountTicketText.Get());
    gains.push_back(gainedAmountMoneyText.Get());
    return gains;
}

std::vector<Engine::UI::Text*> BundleOffer2PopUp::Gains() const {
    // The gear text's rise ends them all.
    std::vector<Engine::UI::Text*> gains{gainedAmountMoneyText.Get()};
    if (_isBoughtRemoveAdsBefore)
        gains.push_back(gainedAmountTicketText.Get());
    gains.push_back(gainedAmountGearText.Get());
    return gains;
}

void BundleOffer1PopUp::BundleOfferOpen() {
    Open();
    // Opening an already open popup would otherwise leave two countdowns writing to the same text.
    StopRoutine(countdown);
    countdown = StartRoutine(Countdown());
}

std::string BundleOffer1PopUp::RemainingText(int64_t remainingSeconds) {
    // An end already passed shows zeros rather than negative parts.
    const int64_t s = std::max<int64_t>(remainingSeconds, 0);
    // Each part is padded to two digits: 3725 seconds become 1 hour, 2 minutes and 5 seconds,
    // shown as "01:02:05".
    return fmt::format("{:02}:{:02}:{:02}", (s / 3600) % 24, (s / 60) % 60, s % 60);
}

Engine::Routine BundleOffer1PopUp::Countdown() {
    while (true) {
        const DateMaster* dates = DateMaster::Instance();
        const ABManager* ab = ABManager::Instance();
        if (dates && (Bundle() == 1 ? dates->isBundleTimeIsUp : dates->isBundle2TimeIsUp)) {
            // The handle is cleared first because NoThanksPressed stops the countdown it names,
            // which here is the routine now running.
            countdown = {};
            NoThanksPressed();
            co_return;
        }
        if (dates && ab) {
            // The limit is in minutes and the elapsed time in ticks; both are brought to seconds.
            // A limit of 120 gives 7200, and with 3475 seconds gone 3725 are left. The widening
            // comes before the multiplication, so a large limit cannot overflow.
            const int64_t total = int64_t{Bundle() == 1 ? ab->totalMinutesToRemoveBundleOffer
                                                        : ab->totalMinutesToRemoveBundleOffer2} *
                                  60;
            const DateMaster::Shared& shared = DateMaster::Statics();
            const Engine::DateTicks since =
                Bundle() == 1 ? shared.differenceBundle : shared.differenceBundle2;
            SetText(dateText, RemainingText(total - since / Engine::DateTicksPerSecond));
        }
        // Also reached when a manager is missing, so the loop keeps waiting and picks up once both
        // exist.
        co_await Engine::WaitSeconds(CountdownStep);
    }
}

// Stops the countdown before hiding, so a closed bundle does not close itself a second time when
// its time runs out.
void BundleOffer1PopUp::NoThanksPressed() {
    StopRoutine(countdown);
    countdown = {};
    PaidOfferPopUp::NoThanksPressed();
}

// ---- Extra slots, one-time offers 2 and 3, remove ads -------------------------------------

std::string ExtraSlotsPopUp::ProductId(const IAPManager& manager) const {
    return manager.extraSlotsOfferId;
}

void ExtraSlotsPopUp::NoThanksPressed() {
    // Whatever is still running on this popup ends before it is hidden.
    StopAllRoutines();
    PaidOfferPopUp::NoThanksPressed();
}

std::string OneTimeOffer2PopUp::ProductId(const IAPManager& manager) const {
    return manager.oneTimeOffer2Id;
}

// Written at each opening, so amounts that ABManager receives after the popup has started are
// still shown.
void OneTimeOffer2PopUp::WriteOpenContents() {
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    // The gain shows the same words as the offer, without a plus.
    const std::string text = fmt::format("x{} Skip'its", ab->oneTimeOffer2GiveTicketAmount);
    SetText(skipItText, text);
    SetText(gainedAmountSkipItText, text);
}

std::vector<Engine::UI::Text*> OneTimeOffer2PopUp::Gains() const {
    return {gainedAmountSkipItText.Get()};
}

std::string OneTimeOffer3PopUp::ProductId(const IAPManager& manager) const {
    return manager.oneTimeOffer3Id;
}

void OneTimeOffer3PopUp::WriteOpenContents() {
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    // Formatted once for both texts; only the gain carries the plus.
    const std::string money = Money(static_cast<double>(ab->oneTimeOffer3GiveMoneyAmount));
    SetText(moneyText, money);
    SetText(gainedAmountMoneyText, "+" + money);
}

std::vector<Engine::UI::Text*> OneTimeOffer3PopUp::Gains() const {
    return {gainedAmountMoneyText.Get()};
}

std::string RemoveAdsPopUp::ProductId(const IAPManager& manager) const {
    return manager.noAdsProductId;
}

void RemoveAdsPopUp::OnPointerDown(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    OnClaimPressed();
}

void RemoveAdsPopUp::NoThanksPressed() {
    // Declining puts the no-ads button back on the screen, so the offer can be opened again.
    if (UIManager* ui = UIManager::Instance())
        Show(ui->noAdsButton, true);
    PaidOfferPopUp::NoThanksPressed();
}

// ---- One-time offer 1, the chest, the subscription ----------------------------------------

namespace {

// Turns a level counted from 1 into a sprite. Zero, negative and too high levels give null, which
// SetSprite takes as leaving the image alone.
const Engine::Sprite* GearSprite(const std::vector<Engine::Sprite>& icons, int64_t level) {
    return level >= 1 && static_cast<size_t>(level) <= icons.size()
               ? &icons[static_cast<size_t>(level - 1)]
               : nullptr;
}

void SetSprite(const Engine::Ref<Engine::UI::Image>& image, const Engine::Sprite* sprite) {
    if (Engine::UI::Image* i = image.Get(); i && sprite)
        i->sprite = *sprite;
}

}  // namespace

void OneTimeOffer1PopUp::OnWake() {
    // Taken on waking, ahead of any opening that needs them. Without a BackupManager the icons set
    // in the scene remain.
    if (const BackupManager* backup = BackupManager::Instance())
        gearIcons = backup->gearSpritesArray;
}

std::string OneTimeOffer1PopUp::ProductId(const IAPManager& manager) const {
    return manager.oneTimeOffer1Id;
}

void OneTimeOffer1PopUp::WriteOpenContents() {
    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    // Position i stands for the same gear in all three arrays: its icons, its level text and its
    // gain text.
    const std::array groups{&gearIconImages1, &gearIconImages2, &gearIconImages3};
    const std::array texts{&gearText1, &gearText2, &gearText3};
    const std::array gains{&gainedAmountGearText1, &gainedAmountGearText2, &gainedAmountGearText3};
    // A remote list too short leaves the missing gears as the scene has them.
    for (size_t i = 0; i < 3 && i < ab->oneTimeOffer1GearLevelsArray.size(); ++i) {
        const int32_t level = ab->oneTimeOffer1GearLevelsArray[i];
        // A gear may be drawn in several images, and all of them receive the same sprite.
        for (const auto& image : *groups[i])
            SetSprite(image, GearSprite(gearIcons, level));
        SetText(*texts[i], std::to_string(level));
        SetText(*gains[i], fmt::format("+{}", level));
    }
}

std::vector<Engine::UI::Text*> OneTimeOffer1PopUp::Gains() const {
    // Unset texts may stand in this list, as Rise drops them.
    return {gainedAmountGearText1.Get(), gainedAmountGearText2.Get(), gainedAmountGearText3.Get()};
}

void ChestOfferPopUp::OnWake() {
    if (const BackupManager* backup = BackupManager::Instance())
        gearIcons = backup->gearSpritesArray;
}

std::string ChestOfferPopUp::ProductId(const IAPManager& manager) const {
    return manager.chestOfferId;
}

void ChestOfferPopUp::ShowBoughtState() {
    // Replaces the rising texts altogether: the chest opens and its rewards fly to their places.
    StartRoutine(OpenChest());
}

// Opens the box, waits for it, sends the three rewards to their targets and then writes what was
// won. The contents come from the saved keys that AddChestRewards fills before it shows this
// popup.
Engine::Routine ChestOfferPopUp::OpenChest() {
    if (Engine::Animator* animator = lootBoxAnimator.Get())
        animator->Play(OpenState);
    const std::string gear = Prefs().GetString(IAPManager::Keys::Bundle1Gear, "0");
    // Unreadable text counts as level 0, which has no sprite, so the icons stay as they are.
    const Engine::Sprite* sprite = GearSprite(gearIcons, NumberText::ParseInt64(gear).value_or(0));
    // The last icon is left for WriteChestContents, so the final picture does not give the gear
    // away early. Writing the bound as i + 1 also keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < gearIconImages.size(); ++i)
        SetSprite(gearIconImages[i], sprite);
    co_await Engine::WaitSeconds(OpenTime);
    // Looked up after the wait, since the popup may have been moved in the meantime.
    Engine::Object* root = Root();
    const std::array<std::pair<Engine::Ref<Engine::Object>*, Engine::Ref<Engine::Object>*>, 3>
        flights{{{&chestRewardGear, &targetGear},
                 {&chestRewardMoney, &targetMoney},
                 {&chestRewardTicket, &targetTicket}}};
    bool ticketFlies = false;
    for (const auto& [reward, target] : flights) {
        Engine::Object* object = reward->Get();
        if (!object)
            continue;
        if (root)
            object->SetParent(root);
        // World positions are used because reward and target need not share a parent. Without a
        // target the reward stays in place, but its tween still runs its full time and so still
        // reports its end.
        const Engine::Vector3 to = target->Get() ? (*target)->GetTransform().Position()
                                                 : object->GetTransform().Position();
        Engine::Tween tween = Engine::Tweens::Move(*object, to, FlightTime)
                                  .SetEase(Engine::Ease::Linear)
                                  .SetLink(*object);
        // One flight is enough to time the reveal, as all of them start together and last equally
        // long.
        if (reward == &chestRewardTicket) {
            ticketFlies = true;
            // Held as a Ref, because the tween belongs to the reward object and not to this popup.
            tween.OnComplete([self = Engine::Ref<ChestOfferPopUp>(this)] {
                if (ChestOfferPopUp* popup = self.Get())
                    popup->WriteChestContents();
            });
        }
    }
    // Without a ticket object to wait for, the contents show when the others would land.
    if (!ticketFlies) {
        co_await Engine::WaitSeconds(FlightTime);
        WriteChestContents();
    }
}

// Reads the saved values anew and fills in the final texts. The gear level and ticket count appear
// as saved, while the money is parsed and formatted.
void ChestOfferPopUp::WriteChestContents() {
    Engine::PreferenceStore& prefs = Prefs();
    const std::string gear = prefs.GetString(IAPManager::Keys::Bundle1Gear, "0");
    SetText(gearText, gear);
    // This is the icon that OpenChest left untouched.
    if (!gearIconImages.empty())
        SetSprite(gearIconImages.back(),
                  GearSprite(gearIcons, NumberText::ParseInt64(gear).value_or(0)));
    const std::string money = prefs.GetString(IAPManager::Keys::Bundle1Money, "0");
    SetText(moneyText, Money(static_cast<double>(NumberText::ParseInt64(money).value_or(0))));
    SetText(ticketText, prefs.GetString(IAPManager::Keys::Bundle1Ticket, "0"));
    // The flown objects are hidden only once the written contents have taken their place.
    for (const auto* reward : {&chestRewardGear, &chestRewardMoney, &chestRewardTicket})
        Show(*reward, false);
}

std::string SkipItSubscriptionOfferPopUp::ProductId(const IAPManager&) const {
    // Asked at each use, so the price and the purchase follow the variant in force at that moment.
    // The manager passed in is not needed.
    return IAPManager::SubscriptionProductId(IAPManager::SubscriptionVariant());
}

void SkipItSubscriptionOfferPopUp::WriteContents() {
    const int32_t variant = IAPManager::SubscriptionVariant();
    const ABManager* ab = ABManager::Instance();
    if (!ab || variant < 1 || variant > 3)
        return;  // no variant: the scene's texts stay
    const std::array tickets{ab->weeklySubscriptionGiveTicketAmount,
                             ab->weeklySubscription2GiveTicketAmount,
                             ab->weeklySubscription3GiveTicketAmount};
    const std::array money{ab->weeklySubscriptionGiveMoneyAmount,
                           ab->weeklySubscription2GiveMoneyAmount,
                           ab->weeklySubscription3GiveMoneyAmount};
    // Variants count from 1, so variant 3 takes the third entry of both tables.
    const size_t i = static_cast<size_t>(variant - 1);
    const std::string amount = Money(static_cast<double>(money[i]));
    SetText(ticketText, fmt::format("x{}/wk", tickets[i]));
    SetText(gainedAmountTicketText, fmt::format("+x{}", tickets[i]));
    SetText(moneyText, amount + "/wk");
    SetText(gainedAmountMoneyText, "+" + amount);
}

void SkipItSubscriptionOfferPopUp::ShowBoughtState() {
    SetText(buttonText, "Subscribed");
    // The button's new words are added to the usual rise and do not replace it.
    PaidOfferPopUp::ShowBoughtState();
}

std::vector<Engine::UI::Text*> SkipItSubscriptionOfferPopUp::Gains() const {
    // The ticket text comes last, so its arrival hides both.
    return {gainedAmountMoneyText.Get(), gainedAmountTicketText.Get()};
}

// ---- The extra places' button ------------------------------------------------------------

namespace {

// The row's state, tied to the screen manager it belongs to: a new scene starts it closed.
struct ExtraSlotsState {
    // Compared with the current UIManager to notice that the scene has changed.
    Engine::Ref<UIManager> owner;
    bool pressed = false;
};

// Returns the single state kept by the running Runtime. When the UIManager is not the one
// remembered, the new one is stored and the row counts as closed, so an open row does not carry
// over.
ExtraSlotsState& ExtraSlots() {
    ExtraSlotsState& state = Engine::Runtime::Current()->Statics<ExtraSlotsState>();
    UIManager* ui = UIManager::Instance();
    if (state.owner.Get() != ui) {
        state.owner = Engine::Ref<UIManager>(ui);
        state.pressed = false;
    }
    return state;
}

}  // namespace

void ExtraSlotsOpenButton::OnStart() {
    iapManager = Engine::Ref<IAPManager>(IAPManager::Instance());
}

bool ExtraSlotsOpenButton::IsExtraSlotPressed() {
    // ExtraSlots uses the current Runtime unchecked, so this test has to come first; with no
    // Runtime the row counts as closed.
    return Engine::Runtime::Current() && ExtraSlots().pressed;
}

void ExtraSlotsOpenButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    HapticManager::PlayHapticUI(HapticType::Soft);
    ExtraSlotsState& state = ExtraSlots();
    // Flipped before the layout call, which receives the new state and moves the buttons to match.
    state.pressed = !state.pressed;
    ui->AssignButtonsParentPositionsInTime(state.pressed);
}

// ---- Decline controls ---------------------------------------------------------------------

template <typename PopUp>
void OfferNoThanksButton<PopUp>::OnPointerDown(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    // Calls the popup type's own NoThanksPressed, so declining a bundle also stops its countdown
    // and declining the ad removal brings its button back.
    if (PopUp* popup = Target())
        popup->NoThanksPressed();
}

// ---- Fields -------------------------------------------------------------------------------

void PaidOfferPopUp::Describe(Engine::Fields<PaidOfferPopUp>& f) {
    f("iapManager", &PaidOfferPopUp::iapManager)
        .Optional("found when it starts and when it opens")(
            "priceText", &PaidOfferPopUp::priceText)("button", &PaidOfferPopUp::button)(
            "isBought", &PaidOfferPopUp::isBought);
}
void BundleOffer1PopUp::Describe(Engine::Fields<BundleOffer1PopUp>& f) {
    // The base fields have to be added explicitly, or the price text and the button would not be
    // filled in for this popup.
    f.Inherit<PaidOfferPopUp>();
    using B = BundleOffer1PopUp;
    f("dateText", &B::dateText)("moneyText", &B::moneyText)("ticketText", &B::ticketText)(
        "gearText", &B::gearText)("ticketParent", &B::ticketParent)("noadsParent", &B::noadsParent)(
        "gainedAmountMoneyText", &B::gainedAmountMoneyText)("gainedAmountTicketText",
                                                            &B::gainedAmountTicketText)(
        "gainedAmountGearText", &B::gainedAmountGearText)("gearIcon", &B::gearIcon);
}
void BundleOffer2PopUp::Describe(Engine::Fields<BundleOffer2PopUp>& f) {
    f.Inherit<BundleOffer1PopUp>();
}
void ExtraSlotsPopUp::Describe(Engine::Fields<ExtraSlotsPopUp>& f) {
    f.Inherit<PaidOfferPopUp>();
}
void OneTimeOffer2PopUp::Describe(Engine::Fields<OneTimeOffer2PopUp>& f) {
    f.Inherit<PaidOfferPopUp>();
    f("skipItText", &OneTimeOffer2PopUp::skipItText)("gainedAmountSkipItText",
                                                     &OneTimeOffer2PopUp::gainedAmountSkipItText);
}
void OneTimeOffer3PopUp::Describe(Engine::Fields<OneTimeOffer3PopUp>& f) {
    f.Inherit<PaidOfferPopUp>();
    f("moneyText", &OneTimeOffer3PopUp::moneyText)("gainedAmountMoneyText",
                                                   &OneTimeOffer3PopUp::gainedAmountMoneyText);
}
void OneTimeOffer1PopUp::Describe(Engine::Fields<OneTimeOffer1PopUp>& f) {
    f.Inherit<PaidOfferPopUp>();
    using P = OneTimeOffer1PopUp;
    // gearIcons can be set in the scene, but OnWake overwrites it when a BackupManager exists.
    f("gearIcons", &P::gearIcons)("gearIconImages1", &P::gearIconImages1)(
        "gearIconImages2", &P::gearIconImages2)("gearIconImages3", &P::gearIconImages3)(
        "gearText1", &P::gearText1)("gearText2", &P::gearText2)("gearText3", &P::gearText3)(
        "gainedAmountGearText1", &P::gainedAmountGearText1)(
        "gainedAmountGearText2", &P::gainedAmountGearText2)("gainedAmountGearText3",
                                                            &P::gainedAmountGearText3);
}
void ChestOfferPopUp::Describe(Engine::Fields<ChestOfferPopUp>& f) {
    f.Inherit<PaidOfferPopUp>();
    using P = ChestOfferPopUp;
    f("lootBoxAnimator", &P::lootBoxAnimator)("gearIcons", &P::gearIcons)(
        "gearIconImages", &P::gearIconImages)("gearText", &P::gearText)("moneyText", &P::moneyText)(
        "ticketText", &P::ticketText)("chestRewardGear", &P::chestRewardGear)(
        "chestRewardMoney", &P::chestRewardMoney)("chestRewardTicket", &P::chestRewardTicket)(
        "targetGear", &P::targetGear)("targetMoney", &P::targetMoney)("targetTicket",
                                                                      &P::targetTicket);
}
void SkipItSubscriptionOfferPopUp::Describe(Engine::Fields<SkipItSubscriptionOfferPopUp>& f) {
    f.Inherit<PaidOfferPopUp>();
    using P = SkipItSubscriptionOfferPopUp;
    f("moneyText", &P::moneyText)("ticketText", &P::ticketText)("gainedAmountMoneyText",
                                                                &P::gainedAmountMoneyText)(
        "gainedAmountTicketText", &P::gainedAmountTicketText)("buttonText", &P::buttonText);
}
void ExtraSlotsOpenButton::Describe(Engine::Fields<ExtraSlotsOpenButton>& f) {
    f("iapManager", &ExtraSlotsOpenButton::iapManager).Optional("found when it starts");
}
void ChestOfferNoThanksButton::Describe(Engine::Fields<ChestOfferNoThanksButton>& f) {
    f("chestOfferPopUp", &ChestOfferNoThanksButton::chestOfferPopUp);
}
void OneTimeOffer1NoThanksButton::Describe(Engine::Fields<OneTimeOffer1NoThanksButton>& f) {
    f("oneTimeOffer1PopUp", &OneTimeOffer1NoThanksButton::oneTimeOffer1PopUp);
}
void SkipItSubscriptionNoThanksButton::Describe(
    Engine::Fields<SkipItSubscriptionNoThanksButton>& f) {
    f("skipItSubscriptionOfferPopUp",
      &SkipItSubscriptionNoThanksButton::skipItSubscriptionOfferPopUp);
}
void RemoveAdsPopUp::Describe(Engine::Fields<RemoveAdsPopUp>& f) {
    f.Inherit<PaidOfferPopUp>();
}
void BundleOfferNoThanksButton::Describe(Engine::Fields<BundleOfferNoThanksButton>& f) {
    f("bundleOfferPopUp", &BundleOfferNoThanksButton::bundleOfferPopUp);
}
void BundleOffer2NoThanksButton::Describe(Engine::Fields<BundleOffer2NoThanksButton>& f) {
    f("bundleOffer2PopUp", &BundleOffer2NoThanksButton::bundleOffer2PopUp);
}
void ExtraSlotsOfferNoThanksButton::Describe(Engine::Fields<ExtraSlotsOfferNoThanksButton>& f) {
    f("extraSlotsOfferPopUp", &ExtraSlotsOfferNoThanksButton::extraSlotsOfferPopUp);
}
void OneTimeOffer2NoThanksButton::Describe(Engine::Fields<OneTimeOffer2NoThanksButton>& f) {
    f("oneTimeOffer2PopUp", &OneTimeOffer2NoThanksButton::oneTimeOffer2PopUp);
}
void OneTimeOffer3NoThanksButton::Describe(Engine::Fields<OneTimeOffer3NoThanksButton>& f) {
    f("oneTimeOffer3PopUp", &OneTimeOffer3NoThanksButton::oneTimeOffer3PopUp);
}
void RemoveAdsNoThanksButton::Describe(Engine::Fields<RemoveAdsNoThanksButton>& f) {
    f("removeAdsPopUp", &RemoveAdsNoThanksButton::removeAdsPopUp);
}

ENGINE_REGISTER_COMPONENT(BundleOffer1PopUp, "BundleOffer1PopUp");
ENGINE_REGISTER_COMPONENT(BundleOffer2PopUp, "BundleOffer2PopUp");
ENGINE_REGISTER_COMPONENT(ExtraSlotsPopUp, "ExtraSlotsPopUp");
ENGINE_REGISTER_COMPONENT(OneTimeOffer2PopUp, "OneTimeOffer2PopUp");
ENGINE_REGISTER_COMPONENT(OneTimeOffer3PopUp, "OneTimeOffer3PopUp");
ENGINE_REGISTER_COMPONENT(RemoveAdsPopUp, "RemoveAdsPopUp");
ENGINE_REGISTER_COMPONENT(OneTimeOffer1PopUp, "OneTimeOffer1PopUp");
ENGINE_REGISTER_COMPONENT(ChestOfferPopUp, "ChestOfferPopUp");
ENGINE_REGISTER_COMPONENT(SkipItSubscriptionOfferPopUp, "SkipItSubscriptionOfferPopUp");
ENGINE_REGISTER_COMPONENT(ExtraSlotsOpenButton, "ExtraSlotsOpenButton");
ENGINE_REGISTER_COMPONENT(ChestOfferNoThanksButton, "ChestOfferNoThanksButton");
ENGINE_REGISTER_COMPONENT(OneTimeOffer1NoThanksButton, "OneTimeOffer1NoThanksButton");
ENGINE_REGISTER_COMPONENT(SkipItSubscriptionNoThanksButton, "SkipItSubscriptionNoThanksButton");
ENGINE_REGISTER_COMPONENT(BundleOfferNoThanksButton, "BundleOfferNoThanksButton");
ENGINE_REGISTER_COMPONENT(BundleOffer2NoThanksButton, "BundleOffer2NoThanksButton");
ENGINE_REGISTER_COMPONENT(ExtraSlotsOfferNoThanksButton, "ExtraSlotsOfferNoThanksButton");
ENGINE_REGISTER_COMPONENT(OneTimeOffer2NoThanksButton, "OneTimeOffer2NoThanksButton");
ENGINE_REGISTER_COMPONENT(OneTimeOffer3NoThanksButton, "OneTimeOffer3NoThanksButton");
ENGINE_REGISTER_COMPONENT(RemoveAdsNoThanksButton, "RemoveAdsNoThanksButton");

// Registered for the base, so IAPManager can announce a purchase to these popups under one name
// without knowing their types.
ENGINE_REGISTER_OPERATION(PaidOfferPopUp, "Bought", &PaidOfferPopUp::Bought);
// The opening operations are found by these strings, so renaming a method is harmless while
// changing its string cuts off the callers that use it.
ENGINE_REGISTER_OPERATION(BundleOffer1PopUp, "BundleOfferOpen",
                          &BundleOffer1PopUp::BundleOfferOpen);
ENGINE_REGISTER_OPERATION(ExtraSlotsPopUp, "ExtraSlotsOfferOpen",
                          &ExtraSlotsPopUp::ExtraSlotsOfferOpen);
ENGINE_REGISTER_OPERATION(OneTimeOffer2PopUp, "OneTimeOffer2Open",
                          &OneTimeOffer2PopUp::OneTimeOffer2Open);
ENGINE_REGISTER_OPERATION(OneTimeOffer3PopUp, "OneTimeOffer3Open",
                          &OneTimeOffer3PopUp::OneTimeOffer3Open);
ENGINE_REGISTER_OPERATION(RemoveAdsPopUp, "RemoveAdsOfferOpen",
                          &RemoveAdsPopUp::RemoveAdsOfferOpen);
ENGINE_REGISTER_OPERATION(OneTimeOffer1PopUp, "OneTimeOffer1Open",
                          &OneTimeOffer1PopUp::OneTimeOffer1Open);
ENGINE_REGISTER_OPERATION(ChestOfferPopUp, "ChestPopUpOpen", &ChestOfferPopUp::ChestPopUpOpen);
ENGINE_REGISTER_OPERATION(SkipItSubscriptionOfferPopUp, "SkipItSubscriptionOfferOpen",
                          &SkipItSubscriptionOfferPopUp::SkipItSubscriptionOfferOpen);

}  // namespace Rotamint
