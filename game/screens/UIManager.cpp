/*
 * Turns saved preferences, ABManager's settings and BackupManager's purchases into the HUD this
 * player should see. OnWake claims the single instance, closes pop-ups and picks the map's
 * currency. OnStart then branches on tutorialPhase: it hides most buttons for the tutorial, or
 * lets StartFinishedTutorialHud show them and start their waits. Offer countdowns and the upgrade
 * menu's layout are settled after either branch. Saved flags choose the branches, and saved
 * seconds let a countdown resume; a missing manager counts as its flags being off. Describe and
 * the registrations at the end tie members to names used in scene data.
 */
#include "game/screens/UIManager.h"

#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/board/MainGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/ScreenHelpers.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::ScoreManager;

// Null until a first OnWake has stored an instance, so code that may run earlier has to test the
// result.
UIManager* UIManager::Instance() {
    return Engine::InstanceOf<UIManager>().Get();
}

// InstanceOf hands back a reference to the shared slot, so assigning to it publishes this object.
// A second call on the holder passes the test and stores the same pointer again. A duplicate
// leaves the slot as it was, which is how OnWake and OnStart recognise it.
void UIManager::MakeSingleton() {
    Engine::Ref<UIManager>& instance = Engine::InstanceOf<UIManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

// Reads ABManager and BackupManager once, so both must already be set up for their flags to count
// here. The duplicate check comes first so that a second manager changes none of the controls or
// settings.
void UIManager::OnWake() {
    MakeSingleton();
    if (Instance() != this)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    const ABManager* ab = ABManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    // Without an ABManager maxMoney keeps its default of 1e60.
    if (ab)
        maxMoney = ab->maximumCostToBuyAnUpgrade;
    SetActive(upMenu, false);
    SetActive(autoClickerOfferPopUp, false);
    SetActive(incomeOfferPopUp, false);
    SetActive(settingsParent, false);
    // A missing key reads as 0, the first step, so a new player takes the tutorial branch in
    // OnStart. This has to be loaded before OnStart compares it with TutorialFinished.
    tutorialPhase = prefs.GetInt(Keys::TutorialPhase, 0);
    playerName = prefs.GetString(Keys::PlayerName, DefaultPlayerName);
    CheckBanner();

    // Money is spent on the classic maps, blue diamonds in the live event.
    if (prefs.GetInt(Keys::OpenLevel, 1) != 0) {
        // An openLevel of 0 stands for the live event and other values for a classic map; a
        // missing key reads as 1, so a new player starts with the money display.
        SetActive(blueDiamondParent, false);
        SetActive(achievementButton, false);
    } else {
        SetActive(moneyParent, false);
        SetActive(upButton, false);
    }

    // The plus control survives in one case only: remove-ads is bought, the extra slot is not, and
    // isExtraSlotOn is set. For example, a player without remove-ads loses it even with
    // isExtraSlotOn set. Once the slot is bought the column is also moved to its proper height.
    if (backup && backup->isBoughtExtraPlaceSlot) {
        AssignButtonsParentPosition();
        SetActive(extraSlotsPlusObject, false);
    } else if (!(backup && backup->isBoughtRemoveAds && ab && ab->isExtraSlotOn)) {
        SetActive(extraSlotsPlusObject, false);
    }
}

// Works one way: it hides and never shows again, so it can be repeated at no cost. With no
// BackupManager the controls keep their current state.
void UIManager::CheckBanner() {
    const BackupManager* backup = BackupManager::Instance();
    if (!backup || !backup->isBoughtRemoveAds)
        return;
    SetActive(banner, false);
    SetActive(bannerCloseIcon, false);
    SetActive(noAdsButton, false);
}

// Picks the column's height from the remove-ads purchase alone: y 147 when bought, y 355 when not
// or when there is no BackupManager. The lowered case also removes both extra-slot controls, even
// if the column itself is not bound.
void UIManager::AssignButtonsParentPosition() {
    const BackupManager* backup = BackupManager::Instance();
    Engine::UI::RectTransform* column = buttonsParent.Get();
    if (backup && backup->isBoughtRemoveAds) {
        if (column)
            column->SetAnchoredPosition(ButtonsParentLowered);
        SetActive(extraSlotsPlusObject, false);
        SetActive(extraSlotsMinusObject, false);
    } else if (column) {
        column->SetAnchoredPosition(ButtonsParentRaised);
    }
}

// Runs the steps in a fixed order: common hiding first, then the tutorial or finished branch, then
// the offers. Later steps override earlier ones, so moving a block can bring back a button that
// should stay hidden.
void UIManager::OnStart() {
    if (Instance() != this)
        return;
    // Must be set before StartFinishedTutorialHud, which reads isInEvent through this member to
    // decide on the upgrade button.
    scoreManager = ScoreManager::Instance();
    SetActive(firstLevelButton, false);
    UpdateTicketText();
    // Both home buttons start hidden. The finished branch sets just one of them, so the other
    // stays hidden because of these lines.
    SetActive(storeButton, false);
    SetActive(homeButtonInPlaceOfStore, false);
    SetActive(homeButton, false);

    // Steps 0 to 6 come here and 7 goes to the finished HUD. The buttons hidden here were possibly
    // left visible by the scene, so a button added to the HUD needs a line here too if the
    // tutorial should not show it.
    if (tutorialPhase < TutorialFinished) {
        SetActive(leaderBoardButton, false);
        SetActive(nextLevelButton, false);
        SetActive(liveEventButton, false);
        SetActive(trashBinParent, false);
        StartRoutine(StartTutorialPhase());
        if (Engine::UI::Text* counter = tutorialStepCounter.Get())
            counter->GetObject().SetActive(true);
        SetActive(upButton, false);
        SetActive(freeGearButton, false);
        SetActive(autoClickerButtonGO, false);
        SetActive(x2IncomeButtonGO, false);
        SetActive(miniGamesButton, false);
        SetActive(noAdsButton, false);
    } else {
        StartFinishedTutorialHud();
    }

    const ABManager* ab = ABManager::Instance();
    Engine::PreferenceStore& prefs = Prefs();
    // The store's subscription cards are only ever hidden here; with the setting on they keep the
    // state they have in the scene.
    if (!(ab && ab->isSkipItSubscriptionOfferOn)) {
        for (const Engine::Ref<Engine::Object>& offer : skipItSubscriptionOffersOnStore)
            SetActive(offer, false);
    }
    // Completes the check in StartFinishedTutorialHud: a flag of 1 is handled there by the saved
    // timer, and a flag of 0 is handled here by hiding the button and starting the first offer's
    // routine. The tutorial branch reaches this as well, so the routine also starts during the
    // tutorial.
    if (prefs.GetInt(Keys::IsIncomeOfferShowed, 0) == 0) {
        SetActive(x2IncomeButtonGO, false);
        StartRoutine(OpenIncomeOfferFirst());
    }
    // Independent of the income offer: when neither has been shown, both routines start in the
    // same call.
    if (prefs.GetInt(Keys::IsAutoClickerOfferShowed, 0) == 0) {
        SetActive(autoClickerButtonGO, false);
        StartRoutine(OpenAutoClickerOfferFirst());
    }
    if (prefs.GetInt(Keys::IsRemoveAdsOfferShowed, 0) == 0) {
        // A saved countdown wins over the configured wait. With a wait of 120 and 45 saved, the
        // clock resumes at 45; with nothing saved it starts at 120, or at 0 without an ABManager.
        // The field is filled before the routine that belongs to it starts.
        removeAdsRemainedTime =
            prefs.GetInt(Keys::RemoveAdsRemainedTime, ab ? ab->showRemoveAdsNoInterPopUpTime : 0);
        StartRoutine(ShowRemoveAdsInTime());
    }
    // Done for tutorial and finished players alike, because upMenu, its animator and its close
    // control take their final values here.
    ChooseUpgradeMenu();
    StartRoutine(AdsOffRoutine());
}

// Shows what OnStart hid or left open, for a player whose tutorial is done. It expects
// scoreManager to be set and the two home buttons and the store button to be hidden already.
void UIManager::StartFinishedTutorialHud() {
    const ABManager* ab = ABManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    const ScoreManager* score = scoreManager.Get();
    Engine::PreferenceStore& prefs = Prefs();
    const bool moveButtonsHome = ab && ab->isMoveButtonsToHomeMenuOn;

    // One setting picks which home button is meant, the other whether it is visible. With both on,
    // homeButtonInPlaceOfStore appears; with isHomeMenuOn off, neither does.
    SetActive(ab && ab->isShopReplacedByHomeButtonOn ? homeButtonInPlaceOfStore : homeButton,
              ab && ab->isHomeMenuOn);
    SetActive(freeGearButton, true);
    SetActive(leaderBoardButton, true);
    SetActive(trashBinParent, true);
    // Replaces the state OnWake chose from openLevel with one taken from the score manager. Only a
    // true isInEvent hides the button, so it shows when there is no score manager.
    SetActive(upButton, !(score && score->isInEvent));

    float nextLevelDelay = 0;
    // A button opened in an earlier session keeps its scene state and passes a delay of 0.
    // Otherwise it is hidden and the configured wait is passed on, for example 60 gives a delay of
    // 60 seconds. The routine starts in both cases.
    if (prefs.GetInt(Keys::IsNextButtonOpened, 0) != 1) {
        SetActive(nextLevelButton, false);
        nextLevelDelay = ab ? ab->nextLevelUnlockWaitTime : 0;
    }
    StartRoutine(OpenNextLevelButtonInTime(nextLevelDelay));

    // On the live-event map the block below is skipped, so the live-event button keeps its current
    // state there.
    const bool classicMap = prefs.GetInt(Keys::OpenLevel, 1) != 0;
    if (classicMap) {
        // The order of these tests matters. The setting comes first and also guarantees that ab is
        // not null further down; then a button never shown, then a running reset, then an event
        // already opened. A reset flag therefore wins over an opened flag when both are 1. In the
        // last three cases the button is visible unless the buttons have moved to the home menu.
        if (!(ab && ab->isLiveEventOn)) {
            SetActive(liveEventButton, false);
        } else if (prefs.GetInt(Keys::IsLiveEventShowed, 0) == 0) {
            SetActive(liveEventButton, false);
            // Resumes the saved seconds, or starts from the configured total when none are saved.
            showLiveEventRemainedTime =
                prefs.GetInt(Keys::ShowLiveEventRemainedTime, ab->totalSecondsToShowLiveEvent1);
            StartRoutine(ShowLiveEventButtonInTime());
        } else if (prefs.GetInt(Keys::IsLiveEventResetting, 0) == 1) {
            SetActive(liveEventButton, !moveButtonsHome);
            StartResettingLiveEvent();
        } else if (prefs.GetInt(Keys::IsLiveEventOpened, 0) == 1) {
            SetActive(liveEventButton, !moveButtonsHome);
        } else {
            SetActive(liveEventButton, !moveButtonsHome);
            StartRoutine(OpenLiveEventButtonInTime());
        }
    }

    StartRoutine(OpenStoreButtonInTime(0));
    // A timer above 0 means the boost is still running, so the button is hidden; 0 or a missing
    // key shows it. A flag of 0 is left to OnStart, which hides the button after this method
    // returns.
    if (prefs.GetInt(Keys::IsIncomeOfferShowed, 0) == 1)
        SetActive(x2IncomeButtonGO, prefs.GetInt(Keys::IncomeTimer, 0) <= 0);
    if (prefs.GetInt(Keys::IsAutoClickerOfferShowed, 0) == 1)
        SetActive(autoClickerButtonGO, prefs.GetInt(Keys::AutoClickerTimer, 0) <= 0);
    // Agrees with CheckBanner, which has already hidden this button for buyers on wake; showing it
    // without this test would undo that.
    SetActive(noAdsButton, !(backup && backup->isBoughtRemoveAds));
    if (ab && ab->isMiniGameOn)
        StartMiniGamesButton();
}

// The caller must have made sure that ABManager exists, since ab is used here without a test. It
// settles the saved tutorial phase first and only then decides on the button, so the phase is
// corrected even when the method leaves early.
void UIManager::StartMiniGamesButton() {
    const ABManager* ab = ABManager::Instance();
    Engine::PreferenceStore& prefs = Prefs();
    miniGameTutorialPhase = prefs.GetInt(Keys::MiniGameTutorialPhase, 0);
    // The mini-game tutorial is never resumed half-way.
    if ((miniGameTutorialPhase >= 1 && miniGameTutorialPhase != MiniGameTutorialFinished) ||
        ab->isMoveButtonsToHomeMenuOn) {
        // A saved phase of 3 becomes 5, while 0 stays 0 and can still start the tutorial. With the
        // buttons in the home menu, 0 becomes 5 as well. Saving at once keeps the next session
        // from seeing the old phase.
        miniGameTutorialPhase = MiniGameTutorialFinished;
        prefs.SetInt(Keys::MiniGameTutorialPhase, miniGameTutorialPhase);
    }
    // The HUD button takes no part on the live-event map or when the buttons live in the home
    // menu, so no countdown starts.
    if (prefs.GetInt(Keys::OpenLevel, 1) == 0 || ab->isMoveButtonsToHomeMenuOn)
        return;
    const int32_t shown = prefs.GetInt(Keys::IsMiniGamesButtonShowed, 0);
    // The flag 0 means the first showing is still to come and 1 means it has happened; other
    // values change nothing.
    if (shown == 0) {
        SetActive(miniGamesButton, true);
        // The operation is found by its name, which must match the one declared for
        // miniGamesButton in Describe.
        CallWidget(miniGamesButton, "UpdateButton");
        const int32_t played = prefs.GetInt(Keys::CurrentTime, 0);
        // Below 10 of counted play time the new-user wait applies in full. From 10 on, the time
        // already played is taken off the returning-user wait: a wait of 300 with 120 played
        // leaves 180. The result drops to zero or below once the play time has caught up with the
        // wait.
        const int32_t wait = played < 10 ? ab->miniGameButtonShowTimeNewUser
                                         : ab->miniGameButtonShowTimeReturningUser - played;
        // The computed wait is only the default; seconds saved by an earlier session take its
        // place.
        miniGamesButtonRemainedTime = prefs.GetInt(Keys::MiniGamesButtonRemainedTime, wait);
        StartRoutine(ShowMiniGamesButtonInTime());
    } else if (shown == 1) {
        UpdateTokenText();
    }
}

// Copies one layout's three references into upMenu, upMenuAnimator and upMenuCloseGO, so that code
// using those need not know which layout is active. The three must change together, or an animator
// would drive a panel that is not open. Only the layout not chosen is switched off here.
void UIManager::ChooseUpgradeMenu() {
    const ABManager* ab = ABManager::Instance();
    if (ab && ab->isNewUpgradeMenuOn) {
        upMenu = upMenuAB;
        upMenuAnimator = upMenuAnimatorAB;
        upMenuCloseGO = upMenuABCloseGO;
        SetActive(upMenuNormal, false);
        return;
    }
    upMenu = upMenuNormal;
    upMenuAnimator = upMenuAnimatorNormal;
    upMenuCloseGO = upMenuNormalCloseGO;
    SetActive(upMenuAB, false);
    // Each pair is the row to move, then its holder in the normal layout; swapped, the holder
    // would be hung under the row. The pairs hold addresses of the members, so no reference is
    // copied.
    const std::pair<Engine::Ref<Engine::Object>*, Engine::Ref<Engine::Object>*> borrowed[] = {
        {&incomeABParent, &incomeChildABParent},
        {&gearSpeedABParent, &gearSpeedChildABParent},
        {&offlineEarningABParent, &offlineEarningChildABParent},
    };
    for (const auto& [row, holder] : borrowed) {
        Engine::Object* rowObject = row->Get();
        Engine::Object* holderObject = holder->Get();
        // A pair with an unbound side is skipped alone and the other rows still move.
        if (!rowObject || !holderObject)
            continue;
        rowObject->SetParent(holderObject, false);
        // Cleared after the move because a local position is relative to the parent; the old
        // offset would shift the row away from its holder's origin.
        rowObject->GetTransform().localPosition = Engine::Vector3::Zero();
    }
}

// Each call on f returns something that can be called again, so the fields form one long chain.
// Optional and Calls belong to the field named just before them: inserting a field between the two
// would attach the note to the wrong one. Calls lists operations invoked by name on that object
// and should follow any change in those names.
void UIManager::Describe(Engine::Fields<UIManager>& f) {
    using U = UIManager;
    // Life cycle.
    f("maxMoney", &U::maxMoney)("popUpWaitTime", &U::popUpWaitTime)(
        "bannerCheckWaitTime", &U::bannerCheckWaitTime)("menuCloseTime", &U::menuCloseTime)(
        "tutorialWaitTime", &U::tutorialWaitTime)("upMenu", &U::upMenu)
        .Optional("chosen from the two upgrade-menu layouts when it starts")("upMenuAnimator",
                                                                             &U::upMenuAnimator)
        .Optional("chosen with the upgrade menu's layout")("upMenuCloseGO", &U::upMenuCloseGO)
        .Optional("chosen with the upgrade menu's layout")("upMenuNormal", &U::upMenuNormal)(
            "upMenuNormalCloseGO", &U::upMenuNormalCloseGO)(
            "upMenuAnimatorNormal", &U::upMenuAnimatorNormal)("upMenuAB", &U::upMenuAB)(
            "upMenuABCloseGO", &U::upMenuABCloseGO)("upMenuAnimatorAB", &U::upMenuAnimatorAB)(
            "incomeABParent", &U::incomeABParent)("gearSpeedABParent", &U::gearSpeedABParent)(
            "offlineEarningABParent", &U::offlineEarningABParent)("incomeChildABParent",
                                                                  &U::incomeChildABParent)(
            "gearSpeedChildABParent", &U::gearSpeedChildABParent)("offlineEarningChildABParent",
                                                                  &U::offlineEarningChildABParent)(
            "autoClickerOfferPopUp", &U::autoClickerOfferPopUp)
        .Calls({"AutoClickerOfferPopUpOpen"})("incomeOfferPopUp", &U::incomeOfferPopUp)
        .Calls({"IncomeOfferPopUpOpen"})("banner", &U::banner)(
            "bannerCloseIcon", &U::bannerCloseIcon)("noAdsButton", &U::noAdsButton)(
            "moneyParent", &U::moneyParent)("blueDiamondParent", &U::blueDiamondParent)(
            "achievementButton", &U::achievementButton)("upButton", &U::upButton)(
            "buttonsParent", &U::buttonsParent)("extraSlotsPlusObject", &U::extraSlotsPlusObject)(
            "extraSlotsMinusObject", &U::extraSlotsMinusObject)(
            "firstLevelButton", &U::firstLevelButton)("storeButton", &U::storeButton)(
            "homeButtonInPlaceOfStore", &U::homeButtonInPlaceOfStore)("homeButton", &U::homeButton)(
            "leaderBoardButton", &U::leaderBoardButton)("liveEventButton", &U::liveEventButton)(
            "trashBinParent", &U::trashBinParent)("miniGamesButton", &U::miniGamesButton)
        .Calls({"UpdateButton"})("tutorialStepCounter", &U::tutorialStepCounter)(
            "freeGearButton", &U::freeGearButton)("skipItSubscriptionOffersOnStore",
                                                  &U::skipItSubscriptionOffersOnStore)
        .Calls({"CheckImmediately"})("canvasGO", &U::canvasGO);
    // HUD counters and button states.
    f("moneyText", &U::moneyText)("homeTabStoreTabMoneyText", &U::homeTabStoreTabMoneyText)(
        "homeTabStoreTabMoneyTextHeader", &U::homeTabStoreTabMoneyTextHeader)(
        "homeTabMapTabMoneyText", &U::homeTabMapTabMoneyText)(
        "blueDiamondText", &U::blueDiamondText)("ticketCountText", &U::ticketCountText)(
        "homeTabStoreTabSkipItText", &U::homeTabStoreTabSkipItText)(
        "homeTabStoreTabSkipItTextHeader", &U::homeTabStoreTabSkipItTextHeader)(
        "miniGamesTabTokenText", &U::miniGamesTabTokenText)(
        "storeTabTokenText", &U::storeTabTokenText)("homeTabStoreTabTokenText",
                                                    &U::homeTabStoreTabTokenText)(
        "homeTabStoreTabTokenTextHeader", &U::homeTabStoreTabTokenTextHeader)(
        "homeTabMiniGamesTabTokenText", &U::homeTabMiniGamesTabTokenText)(
        "incomeText", &U::incomeText)("gearCostText", &U::gearCostText);
    // The naming is uneven: the last two upgrades use autoClickerButton and autoClickerCost but
    // autoClickerUpgradeButtonFree, and x2Income does the same. autoClickerButtonGO and
    // x2IncomeButtonGO are the separate HUD buttons that OnStart hides.
    f("incomeButton", &U::incomeButton)("gearSpeedButton", &U::gearSpeedButton)(
        "offlineEarningButton", &U::offlineEarningButton)("luckButton", &U::luckButton)(
        "autoClickerButton", &U::autoClickerButton)("x2IncomeButton", &U::x2IncomeButton)(
        "incomeCost", &U::incomeCost)("gearSpeedCost", &U::gearSpeedCost)(
        "offlineEarningCost", &U::offlineEarningCost)("luckCost", &U::luckCost)(
        "autoClickerCost", &U::autoClickerCost)("x2IncomeCost", &U::x2IncomeCost)(
        "incomeButtonFree", &U::incomeButtonFree)("gearSpeedButtonFree", &U::gearSpeedButtonFree)(
        "offlineEarningButtonFree", &U::offlineEarningButtonFree)(
        "luckButtonFree", &U::luckButtonFree)("autoClickerUpgradeButtonFree",
                                              &U::autoClickerUpgradeButtonFree)(
        "x2IncomeUpgradeButtonFree", &U::x2IncomeUpgradeButtonFree)("incomeButtonImage",
                                                                    &U::incomeButtonImage)(
        "gearSpeedButtonImage", &U::gearSpeedButtonImage)("offlineEarningButtonImage",
                                                          &U::offlineEarningButtonImage)(
        "luckButtonImage", &U::luckButtonImage)("autoClickerUpgradeButtonImage",
                                                &U::autoClickerUpgradeButtonImage)(
        "x2IncomeUpgradeButtonImage", &U::x2IncomeUpgradeButtonImage)(
        "incomeButtonReflection", &U::incomeButtonReflection)("gearSpeedButtonReflection",
                                                              &U::gearSpeedButtonReflection)(
        "offlineEarningButtonReflection", &U::offlineEarningButtonReflection)(
        "luckButtonReflection", &U::luckButtonReflection)("autoClickerUpgradeButtonReflection",
                                                          &U::autoClickerUpgradeButtonReflection)(
        "x2IncomeUpgradeButtonReflection", &U::x2IncomeUpgradeButtonReflection)(
        "maxSprite", &U::maxSprite)("menuMoneyPurchasableColor", &U::menuMoneyPurchasableColor)(
        "menuMoneyDisabledColor", &U::menuMoneyDisabledColor)("gearButton", &U::gearButton)(
        "nextLevelButton", &U::nextLevelButton)("fakeNextLevelButton", &U::fakeNextLevelButton)(
        "nextLevelButtonComponent", &U::nextLevelButtonComponent)(
        "prevLevelButtonComponent", &U::prevLevelButtonComponent)("autoClickerButtonGO",
                                                                  &U::autoClickerButtonGO)
        .Calls({"UpdateText"})("x2IncomeButtonGO", &U::x2IncomeButtonGO)
        .Calls({"UpdateText"})("gearsToCalculateIncome", &U::gearsToCalculateIncome);
    // Menus and panels.
    f("storeGO", &U::storeGO)("storeCloseGO", &U::storeCloseGO)("storeAnimator", &U::storeAnimator)(
        "storeTabs", &U::storeTabs)("miniGamesGO", &U::miniGamesGO)(
        "miniGamesCloseGO", &U::miniGamesCloseGO)("miniGamesAnimator", &U::miniGamesAnimator)(
        "achievementMenu", &U::achievementMenu)("achievementMenuCloseGO",
                                                &U::achievementMenuCloseGO)(
        "achievementMenuAnimator", &U::achievementMenuAnimator)("achievementRemainedTime",
                                                                &U::achievementRemainedTime)
        .Calls({"Opened", "Closed"})("liveEventMenu", &U::liveEventMenu)("liveEventButtonSc",
                                                                         &U::liveEventButtonSc)
        .Calls({"StartUpdating"})("liveEventPopUpSc", &U::liveEventPopUpSc)(
            "homeTabPopUp", &U::homeTabPopUp)("objectToCloseInHomeTab", &U::objectToCloseInHomeTab)(
            "canvasGameplay", &U::canvasGameplay)("speedBarSc", &U::speedBarSc)(
            "previousLevelButtonSc", &U::previousLevelButtonSc)("nextLevelButtonSc",
                                                                &U::nextLevelButtonSc)
        .Calls({"UpdateButton"})("leaderBoardParent", &U::leaderBoardParent)(
            "leaderBoardContent", &U::leaderBoardContent)("leaderBoardButtonRankText",
                                                          &U::leaderBoardButtonRankText)(
            "settingsParent", &U::settingsParent)("audioToggle", &U::audioToggle)(
            "vibrationToggle", &U::vibrationToggle)("changeNamePopUp", &U::changeNamePopUp)(
            "changeNameTabPlayerName", &U::changeNameTabPlayerName)(
            "removeGearPopUp", &U::removeGearPopUp)("clickText", &U::clickText)(
            "homeButtonExclamationMarks", &U::homeButtonExclamationMarks)("gearButtonSc",
                                                                          &U::gearButtonSc)
        .Calls({"SaveLevel"})("freeGearButtonSc", &U::freeGearButtonSc)
        .Calls({"SaveLevel", "StartChangeLevel"});
    // These add their fields to the same f, so a field name should appear once across all four
    // functions.
    DescribeStore(f);
    DescribePanels(f);
    DescribeMiniGameTutorial(f);
}

// The quoted names are what scene data refers to. A method can be renamed freely as long as its
// string stays, but a changed string cuts the bindings made with it.
ENGINE_REGISTER_COMPONENT(UIManager, "UIManager");
// What the HUD's buttons call when pressed.
ENGINE_REGISTER_OPERATION(UIManager, "ChangeActivityOfStore", &UIManager::ChangeActivityOfStore);
ENGINE_REGISTER_OPERATION(UIManager, "ChangeActivityOfMiniGamesTab",
                          &UIManager::ChangeActivityOfMiniGamesTab);
ENGINE_REGISTER_OPERATION(UIManager, "ChangeActivityOfMiniGamesTabSuddenly",
                          &UIManager::ChangeActivityOfMiniGamesTabSuddenly);
ENGINE_REGISTER_OPERATION(UIManager, "ChangeUpAchievementMenuActivity",
                          &UIManager::ChangeUpAchievementMenuActivity);
ENGINE_REGISTER_OPERATION(UIManager, "ChangeActivityOfLiveEventMenu",
                          &UIManager::ChangeActivityOfLiveEventMenu);
// OpenLiveEventMenu is virtual, and a call through a member pointer still reaches an override.
ENGINE_REGISTER_OPERATION(UIManager, "OpenLiveEventMenu", &UIManager::OpenLiveEventMenu);
// The spelling of this name is part of the binding and has to match the scene data letter by
// letter.
ENGINE_REGISTER_OPERATION(UIManager, "ChangeActivitiyOfLiveEventAlmostFinishingPopUp",
                          &UIManager::ChangeActivitiyOfLiveEventAlmostFinishingPopUp);
ENGINE_REGISTER_OPERATION(UIManager, "ChangeVisibilityOfSettings",
                          &UIManager::ChangeVisibilityOfSettings);
ENGINE_REGISTER_OPERATION(UIManager, "ChangeVisibilityOfLeaderBoard",
                          &UIManager::ChangeVisibilityOfLeaderBoard);
// The registered name differs from the method: the button's name leads to the wrapper without a
// result, while code that needs to know whether the pop-up opened calls ChangeActivityOfHomePopUp
// itself.
ENGINE_REGISTER_OPERATION(UIManager, "ChangeActivityOfHomePopUp", &UIManager::ToggleHomePopUp);
ENGINE_REGISTER_OPERATION(UIManager, "OpenStore", &UIManager::OpenStore);

}  // namespace Rotamint::UI
