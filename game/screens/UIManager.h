#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"

namespace Engine {
class Animator;
class Camera;
class ParticleSystem;
namespace UI {
class Button;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace UI
}  // namespace Engine

class PurchaseCompletedPopUp;

namespace Rotamint {
class MainGear;
namespace Managers {
class ScoreManager;
}
}  // namespace Rotamint

namespace Rotamint::UI {

// The screen manager, a scene singleton of the game scene: it brings up the HUD (which buttons
// a new or a returning player sees), keeps the counters, prices and button states in step with
// the economy, which calls its refresh operations after each change, and opens and closes the
// panels. Widgets built with other screens (the live-event and mini-games buttons, the gear
// buttons, the missions' countdown) are reached through their objects and the no-argument
// operations they register by name, so this manager needs none of their types.
// The refresh operations are virtual so that a test can take them over. Main thread only.
class UIManager : public Engine::Component {
public:
    static constexpr int32_t TutorialFinished = 7;
    static constexpr int32_t MiniGameTutorialFinished = 5;

    struct Keys {
        static constexpr std::string_view TutorialPhase = "tutorialPhase";
        static constexpr std::string_view PlayerName = "playerName";
        static constexpr std::string_view OpenLevel = "openLevel";
        static constexpr std::string_view IsNextButtonOpened = "isNextButtonOpened";
        static constexpr std::string_view IsLiveEventShowed = "isLiveEventShowed";
        static constexpr std::string_view ShowLiveEventRemainedTime = "showLiveEventRemainedTime";
        static constexpr std::string_view IsLiveEventResetting = "isLiveEventResetting";
        static constexpr std::string_view IsLiveEventOpened = "isLiveEventOpened";
        static constexpr std::string_view IsIncomeOfferShowed = "isIncomeOfferShowed";
        static constexpr std::string_view IncomeTimer = "incomeTimer";
        static constexpr std::string_view IsAutoClickerOfferShowed = "isAutoClickerOfferShowed";
        static constexpr std::string_view AutoClickerTimer = "autoClickerTimer";
        static constexpr std::string_view MiniGameTutorialPhase = "miniGameTutorialPhase";
        static constexpr std::string_view IsMiniGamesButtonShowed = "isMiniGamesButtonShowed";
        static constexpr std::string_view MiniGamesButtonRemainedTime =
            "miniGamesButtonRemainedTime";
        static constexpr std::string_view IsRemoveAdsOfferShowed = "isRemoveAdsOfferShowed";
        static constexpr std::string_view RemoveAdsRemainedTime = "removeAdsRemainedTime";
        static constexpr std::string_view IsStoreButtonOpened = "isStoreButtonOpened";
        static constexpr std::string_view ResetLiveEventRemainedTime = "resetLiveEventRemainedTime";
        // The player level and the play-time counter of the ad pacing manager.
        static constexpr std::string_view KestruneLevel = "kestruneLevel";
        static constexpr std::string_view CurrentTime = "currentTime";
        static constexpr std::string_view IncomeLastSec = "incomeLastSec";
        static constexpr std::string_view IncomeLastSecLv = "incomeLastSecLv";  // + map number
        static constexpr std::string_view IncomeLastSecLiveEventLv = "incomeLastSecLiveEventLv";
    };

    static constexpr std::string_view DefaultPlayerName = "YOU";
    // Anchored positions of the HUD button column: clear of the banner, and lowered once the
    // banner is gone or the extra slots are shown.
    static constexpr Engine::Vector2 ButtonsParentRaised{0, 355};
    static constexpr Engine::Vector2 ButtonsParentLowered{0, 147};
    static constexpr float ButtonsParentSlideTime = 0.5f;
    // The leaderboard slides sideways: 0 in view, far right away.
    static constexpr float LeaderBoardAwayX = 10000;
    static constexpr float LeaderBoardRowHeight = 233;
    static constexpr float LeaderBoardRowOffset = 334;
    // What the live-event pop-up counts down with when the event is almost over.
    static constexpr std::string_view LiveEventAlmostFinishingText =
        "The event will end in a short time and your progress will be gone. Finish missions "
        "before the event ends!";

    static UIManager* Instance();

    // ---- Number formats ------------------------------------------------------------------
    // Thresholds 10^(3(i+1)) and their case-sensitive suffixes ("q" 10^15, "Q" 10^18).
    static constexpr std::array<double, 19> keys = {1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21,
                                                    1e24, 1e27, 1e30, 1e33, 1e36, 1e39, 1e42,
                                                    1e45, 1e48, 1e51, 1e54, 1e57};
    static constexpr std::array<std::string_view, 19> values = {
        "K", "M", "B",  "T",  "q",  "Q",  "s",  "S",  "O", "N",
        "D", "U", "Du", "Tr", "Qt", "Qd", "Sd", "St", "Oc"};

    // An amount shortened by the highest power of a thousand it reaches (below 1000, negatives
    // included, it is written whole), the suffix chosen from the unrounded amount: 999960 is
    // "1000.0K". Fixed forms round half away from zero on the 15-significant-digit decimal
    // form. Culture-free.
    static std::string MoneyFormat(double amount);                      // one decimal: 1.5K
    static std::string MoneyNoDecimalEvenBiggerNumbers(double amount);  // none: 2K
    static std::string MoneyNoDecimal(double amount);  // general form: 1.234567M, 500

    // ---- Life cycle -----------------------------------------------------------------------
    double maxMoney = 1e60;  // a price at or above it is out of reach; remote value on wake
    float popUpWaitTime = 2;
    float bannerCheckWaitTime = 0.1f;
    float menuCloseTime = 0.45f;  // every menu's closing animation
    float tutorialWaitTime = 2;

    int32_t tutorialPhase = 0;  // first-run tutorial step, 0 to 6 while it runs, 7 finished
    std::string playerName = std::string(DefaultPlayerName);
    Engine::Ref<Managers::ScoreManager> scoreManager;
    int32_t miniGameTutorialPhase = 0;  // 5 finished
    int32_t showLiveEventRemainedTime = 0, miniGamesButtonRemainedTime = 0,
            removeAdsRemainedTime = 0;  // seconds left on three clocks

    // The upgrade menu in use, chosen on start from its two layouts.
    Engine::Ref<Engine::Object> upMenu;
    Engine::Ref<Engine::Animator> upMenuAnimator;
    Engine::Ref<Engine::Object> upMenuCloseGO;
    Engine::Ref<Engine::Object> upMenuNormal, upMenuNormalCloseGO, upMenuAB, upMenuABCloseGO;
    Engine::Ref<Engine::Animator> upMenuAnimatorNormal, upMenuAnimatorAB;
    // The normal layout borrows these three rows of the extended one.
    Engine::Ref<Engine::Object> incomeABParent, gearSpeedABParent, offlineEarningABParent;
    Engine::Ref<Engine::Object> incomeChildABParent, gearSpeedChildABParent,
        offlineEarningChildABParent;

    Engine::Ref<Engine::Object> autoClickerOfferPopUp, incomeOfferPopUp;
    Engine::Ref<Engine::Object> banner, bannerCloseIcon, noAdsButton;
    Engine::Ref<Engine::Object> moneyParent, blueDiamondParent, achievementButton, upButton;
    Engine::Ref<Engine::UI::RectTransform> buttonsParent;
    Engine::Ref<Engine::Object> extraSlotsPlusObject, extraSlotsMinusObject;
    Engine::Ref<Engine::Object> firstLevelButton, storeButton, homeButtonInPlaceOfStore, homeButton,
        leaderBoardButton, liveEventButton, trashBinParent, miniGamesButton;
    Engine::Ref<Engine::UI::Text> tutorialStepCounter;
    Engine::Ref<Engine::Object> freeGearButton;
    std::vector<Engine::Ref<Engine::Object>> skipItSubscriptionOffersOnStore;
    Engine::Ref<Engine::Object> canvasGO;  // the HUD canvas

    // Sets Instance to this object, or destroys this object when another instance lives.
    void MakeSingleton();
    // Hides the banner, its close icon and the no-ads button once remove-ads is bought.
    void CheckBanner();
    void AssignButtonsParentPosition();

    // ---- HUD counters and button states ---------------------------------------------------
    Engine::Ref<Engine::UI::Text> moneyText, homeTabStoreTabMoneyText,
        homeTabStoreTabMoneyTextHeader, homeTabMapTabMoneyText;
    Engine::Ref<Engine::UI::Text> blueDiamondText;
    Engine::Ref<Engine::UI::Text> ticketCountText, homeTabStoreTabSkipItText,
        homeTabStoreTabSkipItTextHeader;
    Engine::Ref<Engine::UI::Text> miniGamesTabTokenText, storeTabTokenText,
        homeTabStoreTabTokenText, homeTabStoreTabTokenTextHeader, homeTabMiniGamesTabTokenText;
    Engine::Ref<Engine::UI::Text> incomeText, gearCostText;

    // One row per upgrade: buy button, price, the rewarded "free" button, the button's image
    // and its reflection.
    Engine::Ref<Engine::UI::Button> incomeButton, gearSpeedButton, offlineEarningButton, luckButton,
        autoClickerButton, x2IncomeButton;
    Engine::Ref<Engine::UI::Text> incomeCost, gearSpeedCost, offlineEarningCost, luckCost,
        autoClickerCost, x2IncomeCost;
    Engine::Ref<Engine::Object> incomeButtonFree, gearSpeedButtonFree, offlineEarningButtonFree,
        luckButtonFree, autoClickerUpgradeButtonFree, x2IncomeUpgradeButtonFree;
    Engine::Ref<Engine::UI::Image> incomeButtonImage, gearSpeedButtonImage,
        offlineEarningButtonImage, luckButtonImage, autoClickerUpgradeButtonImage,
        x2IncomeUpgradeButtonImage;
    Engine::Ref<Engine::Object> incomeButtonReflection, gearSpeedButtonReflection,
        offlineEarningButtonReflection, luckButtonReflection, autoClickerUpgradeButtonReflection,
        x2IncomeUpgradeButtonReflection;
    Engine::Sprite maxSprite;
    Engine::Color menuMoneyPurchasableColor = Engine::Color::White();
    Engine::Color menuMoneyDisabledColor = Engine::Color::White();

    Engine::Ref<Engine::UI::Button> gearButton;
    Engine::Ref<Engine::Object> nextLevelButton, fakeNextLevelButton;
    Engine::Ref<Engine::UI::Button> nextLevelButtonComponent, prevLevelButtonComponent;
    Engine::Ref<Engine::Object> autoClickerButtonGO, x2IncomeButtonGO;
    // One main gear per map, in map order (entry i is map i + 1); the board hands them over.
    std::vector<Engine::Ref<MainGear>> gearsToCalculateIncome;

    virtual void UpdateMoneyText();
    virtual void UpdateBlueDiamondMoneyText();
    virtual void UpdateTicketText();
    virtual void UpdateTokenText();
    virtual void UpdateIncrementals();
    virtual void ChangeButtonsActivities();
    virtual void ChangeActivityOfNextLevelButton(bool isLiveEvent);
    virtual void ChangeVisibilityOfAutoClicker(bool value);
    virtual void ChangeVisibilityOfx2Income(bool value);
    // Income per second: saves the per-map figures the background and offline earnings read
    // back, and writes the income text.
    virtual void AssignIncomeTextValue();
    // 0.3 s after it starts: rechecks which gears turn, then the income text. The board hosts it.
    Engine::Routine AssignIncomeTextValueFirst();

    // ---- Menus and panels -----------------------------------------------------------------
    Engine::Ref<Engine::Object> storeGO, storeCloseGO;
    Engine::Ref<Engine::Animator> storeAnimator;
    std::vector<Engine::Ref<Engine::Object>> storeTabs;
    Engine::Ref<Engine::Object> miniGamesGO, miniGamesCloseGO;
    Engine::Ref<Engine::Animator> miniGamesAnimator;
    Engine::Ref<Engine::Object> achievementMenu, achievementMenuCloseGO;
    Engine::Ref<Engine::Animator> achievementMenuAnimator;
    Engine::Ref<Engine::Object> achievementRemainedTime;  // "Opened", "Closed"
    Engine::Ref<Engine::Object> liveEventMenu;
    Engine::Ref<Engine::Object> liveEventButtonSc;  // "StartUpdating"
    Engine::Ref<Engine::Object> liveEventPopUpSc;
    Engine::Ref<Engine::Object> homeTabPopUp, objectToCloseInHomeTab, canvasGameplay;
    Engine::Ref<Engine::Object> speedBarSc;
    Engine::Ref<Engine::Object> previousLevelButtonSc;
    Engine::Ref<Engine::Object> nextLevelButtonSc;  // "UpdateButton"
    Engine::Ref<Engine::Object> leaderBoardParent, leaderBoardContent;
    Engine::Ref<Engine::UI::Text> leaderBoardButtonRankText;
    Engine::Ref<Engine::Object> settingsParent;
    Engine::Ref<Engine::UI::Toggle> audioToggle, vibrationToggle;
    Engine::Ref<Engine::Object> changeNamePopUp;
    Engine::Ref<Engine::UI::Text> changeNameTabPlayerName;
    Engine::Ref<Engine::Object> removeGearPopUp;  // the trash bin's confirmation
    Engine::Ref<Engine::UI::Text> clickText;      // the tutorial's tap counter
    std::vector<Engine::Ref<Engine::Object>> homeButtonExclamationMarks;
    Engine::Ref<Engine::Object> gearButtonSc, freeGearButtonSc;  // "SaveLevel"

    // Toggles: the one press opens a closed panel and closes an open one. Opening raises the
    // menu flag, closing hands its release to the map manager; animated panels hide their close
    // control at once and themselves menuCloseTime later.
    void ChangeActivityOfStore();
    void ChangeActivityOfMiniGamesTab();
    void ChangeActivityOfMiniGamesTabSuddenly();
    void ChangeUpAchievementMenuActivity();
    void ChangeActivityOfLiveEventMenu();
    virtual void OpenLiveEventMenu();
    virtual void ChangeActivitiyOfLiveEventAlmostFinishingPopUp();
    void ChangeVisibilityOfSettings();
    void ChangeVisibilityOfLeaderBoard();
    // True when the home pop-up has just opened.
    bool ChangeActivityOfHomePopUp();
    // The same without the result, for buttons bound in scene data.
    void ToggleHomePopUp() { ChangeActivityOfHomePopUp(); }
    void ChangeStoreTab(int32_t index);
    void OpenStore();
    void UpdatePlayerRankOnLeaderBoardRankButton(int32_t value);
    virtual void AssignToggleValues();
    void ChangeActivityOfChangeNamePopUp(bool value);
    void ChangeActivityOfRemoveGearPopUp(bool value);
    virtual void AssignUIAccordingToLevel(int32_t level);
    virtual void BackUpGearLevels();
    void ChangeVisibilityOfHomeButtonExclamationMarks(bool value);
    // The extra-slot slide of the button column.
    void AssignButtonsParentPositionsInTime(bool isOpen);
    // Hides the particle system's object one second after it starts.
    Engine::Routine StopParticleInTime(Engine::ParticleSystem* particle);

    // The shared close of the animated panels: the animator plays `state` from its start, and
    // after menuCloseTime the panel hides and the menu flag is released. With
    // `toggleAnimator` the animator runs only for the close.
    Engine::Routine CloseMenuInTime(Engine::Ref<Engine::Object> panel,
                                    Engine::Ref<Engine::Animator> animator, std::string state,
                                    bool toggleAnimator);

    // ---- First-run tutorial ---------------------------------------------------------------
    // The pointing hand (on the HUD canvas), the caption panel scaled in and out, its four
    // captions, and the camera that turns board positions into screen points.
    Engine::Ref<Engine::Object> handUI, tutorialParent, buyParent, dragParent, clickParent,
        mergeParent;
    float tutorialFadeTime = 0.25f;
    Engine::Ref<Engine::Camera> cam;
    Engine::RoutineHandle tutorialRoutine;  // the one running step routine

    // Presents the current step; a pulse or slide of the hand starts it again until the step
    // changes. With the tutorial finished it reveals the HUD once.
    Engine::Routine TutorialPhase();

    // The marks on the missions and live-event buttons that something waits there.
    Engine::Ref<Engine::Object> achievementsButtonExclamationMark, liveEventButtonExclamationMark;
    int32_t resetLiveEventRemainedTime = 0;  // seconds of play left before the next event
    bool isResetLiveEventCounting = false;   // the reset wait's countdown runs

    // ---- Offer pop-up countdowns (UIManagerOffers.cpp) -------------------------------------
    // Seconds left before each offer first shows, mirrored under keys of the same names and
    // counted down in 2 s steps of play. The pop-ups are reached by object: their open
    // operations are registered by name.
    int32_t skipItSubscriptionOfferRemainedTime = 0, bundleOfferRemainedTime = 0,
            bundleOffer2RemainedTime = 0, chestOfferRemainedTime = 0;
    std::array<int32_t, 3> oneTimeOfferRemainedTimes{};
    Engine::Ref<Engine::Object> removeAdsOfferPopUp, skipItSubscriptionOfferPopUp, bundleOfferPopUp,
        bundleOffer2PopUp, offlineEarningParent, stageCompletedOfferPopUp, gearOfferPopUp;
    Engine::Routine WaitLastInterstitialIncomeFirst();
    Engine::Routine WaitLastInterstitialAutoClickerFirst();
    void OpenRemoveAdsOfferFirst();
    Engine::Routine ShowSkipItSubscriptionInTime();
    void OpenSkipItSubscriptionOfferFirst();
    Engine::Routine OpenSkipItSubscriptionOfferInTime();
    Engine::Routine StartBundleOfferPopUp();
    Engine::Routine StartBundleOffer2PopUp();
    void OpenBundleOfferPopUp();
    void OpenBundleOffer2PopUp();
    Engine::Routine StartChestOfferPopUp();
    void OpenChestOfferPopUp();
    Engine::Routine StartOneTimeOfferPopUp(int32_t offer);  // offer 1 to 3
    void OpenOneTimeOfferPopUp(int32_t offer);
    Engine::Routine OpenOfflineEarningPopUp();
    // The "Keep It" variant, for a new highest gear level.
    virtual void GearOfferPopUpOpen();

    // ---- Purchase overlays and offer openers (UIManagerPurchases.cpp) ----------------------
    Engine::Ref<Engine::Object> purchasingOverlay, purchaseCanceledOverlay,
        purchaseCompletedOverlay;
    Engine::Ref<::PurchaseCompletedPopUp> purchaseCompletedPopUpSc;
    std::vector<Engine::Ref<Engine::Object>> bundleOffersOnStore, bundleOffers2OnStore;
    void OpenSkipItSubscriptionOffer();
    // Under the home pop-up while it is open, else on the gameplay canvas; scale one.
    void MoveUnderOpenScreen(const Engine::Ref<Engine::Object>& object);

    // ---- Mini-game tutorial (UIManagerMiniGameTutorial.cpp) ------------------------------
    // Four steps into the mini-games, reusing the first-run tutorial's hand and captions.
    Engine::Ref<Engine::Object> miniGamesClickWinButtonParent, miniGamesClaimDailyTokenParent,
        miniGamesPlayItParent, miniGamesTapButtonParent;
    Engine::Ref<Engine::Object> miniGamesButtonParent, miniGamesClaimButton,
        miniGamesSlotMachinePlayItButton, miniGamesSlotMachineStartButton,
        miniGamesSlotMachineParent;
    // 0.1 s after it starts, presents the current step unless the buttons live in the home
    // menu, the home pop-up is open or the player has claimed tokens before.
    Engine::Routine StartMiniGameTutorialPhase();
    void MiniGameTutorialPhase();
    // Phases 0 to 3 only: one step further, reported and saved, then presented.
    void IncreaseMiniGameTutorialPhaseValue();

    // ---- Operations of the screens built elsewhere ---------------------------------------
    // Tutorial, upgrade menu, gear offer, extra slots, offline earnings, bundles, timed
    // buttons, offer countdowns and banner: each does nothing until its screen fills it in.
    virtual Engine::Routine StartTutorialPhase();
    virtual void IncreaseTutorialPhaseValue();
    // The "Extra Gear" variant, for a merge while the map's offer wait is over.
    virtual void GearOfferPopUpOpen(int32_t level);
    virtual void OpenExtraSlotsPopUp();
    virtual void BoughtIncome();
    virtual void BoughtGearSpeed();
    virtual void BoughtOfflineEarning();
    virtual void BoughtLuck();
    virtual void BoughtAutoClicker();
    virtual void Boughtx2Income();
    virtual void ChangeMenuLevels();
    virtual void StartOfflineEarningPopUp();
    virtual void ChangeVisibilityOfBundleOnStore(bool value);
    virtual void ChangeVisibilityOfBundle2OnStore(bool value);
    virtual void Bundle2Start();
    virtual Engine::Routine OpenNextLevelButtonInTime(float time);
    virtual Engine::Routine OpenStoreButtonInTime(float time);
    virtual Engine::Routine ShowMiniGamesButtonInTime();
    virtual Engine::Routine ShowLiveEventButtonInTime();
    virtual Engine::Routine OpenLiveEventButtonInTime();
    virtual void StartResettingLiveEvent();
    virtual Engine::Routine ResetLiveEventButtonInTime();
    virtual Engine::Routine OpenIncomeOfferFirst();
    virtual Engine::Routine OpenAutoClickerOfferFirst();
    virtual Engine::Routine ShowRemoveAdsInTime();
    virtual Engine::Routine OpenRemoveAdsInTime();
    virtual void StageCompletedPopUpOpen(std::function<void()> closeCallback) {}
    virtual void OpenRemoveAds();
    virtual Engine::Routine AdsOffRoutine();

    // ---- Purchases and the store ------------------------------------------------------------
    // What the purchase manager calls: the purchasing, cancelled and completed overlays, the
    // result popup, the bought states, and the offer timers it starts once the store is ready.
    // The paid offer popups and the store's no-ads card are reached by object (their "Bought"
    // and "CheckImmediately" operations).
    Engine::Ref<Engine::Object> chestOfferPopUp, oneTimeOffer1PopUp, oneTimeOffer2PopUp,
        oneTimeOffer3PopUp, extraSlotsOfferPopUp, noAdsOnStoreSc;
    virtual void ChangeActivityAdsPopUpOverlay(bool value);
    virtual void ChangeActivityPurchaseCanceledPopUpOverlay(bool value);
    virtual void ChangeActivityPurchaseCompletedPopUpOverlay(bool value);
    virtual void OpenPurchaseCompletedPopUp(int32_t type, double amount);
    virtual void CloseAdsPopUpWhenBought();
    virtual void BundleOfferBought(int32_t index);
    virtual void SkipItOfferBought();
    virtual void Bundle1Start();
    virtual void SpecialOfferStart();
    virtual void OneTimeOffer1Start();
    virtual void OneTimeOffer2Start();
    virtual void OneTimeOffer3Start();
    virtual void SkipItSubscriptionStart();

    // ---- Upgrade menu (UIManagerUpgradeMenu.cpp) -----------------------------------------
    // Opens the menu (menu flag raised, levels, prices and money rewritten) or closes it: the
    // close control goes at once, the menu after its "MenuOut" animation.
    void ChangeUpMenuActivity();
    Engine::Routine CloseUpgradeMenuInTime();
    // Each row's effect now and after the next level (a single value once maxed), and the pop
    // of a row's new value when it is bought.
    Engine::Ref<Engine::UI::Text> incomeStartValue, incomeNextValue, gearSpeedStartValue,
        gearSpeedNextValue, offlineEarningStartValue, offlineEarningNextValue, luckStartValue,
        luckNextValue, autoClickerStartValue, autoClickerNextValue, x2IncomeStartValue,
        x2IncomeNextValue;
    Engine::Ref<Engine::Object> incomeArrow, gearSpeedArrow, offlineEarningArrow, luckArrow,
        autoClickerArrow, x2IncomeArrow;
    Engine::Ref<Engine::Object> incomeNewValueParent, gearSpeedNewValueParent,
        offlineEarningNewValueParent, luckNewValueParent, autoClickerNewValueParent,
        x2IncomeNewValueParent;
    Engine::Vector3 incomeNewValueParentStartScale = Engine::Vector3::One(),
                    gearSpeedNewValueParentStartScale = Engine::Vector3::One(),
                    offlineEarningNewValueParentStartScale = Engine::Vector3::One(),
                    luckNewValueParentStartScale = Engine::Vector3::One(),
                    autoClickerNewValueParentStartScale = Engine::Vector3::One(),
                    x2IncomeNewValueParentStartScale = Engine::Vector3::One();
    Engine::Vector3 menuMaxValueMaxPosition;
    Engine::Vector3 gearButtonStartScale = Engine::Vector3::One(),
                    freeGearButtonStartScale = Engine::Vector3::One();

    static void Describe(Engine::Fields<UIManager>& f);
    static void DescribeMiniGameTutorial(Engine::Fields<UIManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    static void DescribeStore(Engine::Fields<UIManager>& f);
    // The fields of the screens kept in files of their own.
    static void DescribePanels(Engine::Fields<UIManager>& f);
    void PulseTutorialHand(Engine::Object* target);
    void ChangeMiniGameTutorialCaption(const Engine::Ref<Engine::Object>& from,
                                       const Engine::Ref<Engine::Object>& to);
    void StartFinishedTutorialHud();
    void PresentTutorialStep(int32_t step);
    void FinishTutorial();
    void PulseHand(Engine::Vector3 screenPoint, float factor);
    void StartMiniGamesButton();
    void ChooseUpgradeMenu();
    void IncomeOnLiveEvent(const MainGear& first);
    void IncomeOnClassicMap(int32_t map);
};

}  // namespace Rotamint::UI
