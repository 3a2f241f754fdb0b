/*
 * Pairs string keys with the UIManager members for the remaining offer pop-ups and the upgrade
 * menu. The menu has six rows (income, gear speed, offline earning, luck, auto clicker and x2
 * income), and their parts are registered group by group, not row by row. A new row therefore
 * needs an entry in each group: start and next value, arrow, new-value parent and that parent's
 * start scale.
 */
#include "engine/Registry.h"
#include "engine/ui/Text.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

// The scene fields of the objects the purchase grants reach, and of the upgrade menu's rows.
void UIManager::DescribeStore(Engine::Fields<UIManager>& f) {
    using U = UIManager;
    // Calls names the widget methods for the field just before it. They can't be worked out from
    // the key: oneTimeOffer1PopUp answers to "OneTimeOffer1Open", but chestOfferPopUp to
    // "ChestPopUpOpen". OpenExtraSlotsPopUp sends "ExtraSlotsOfferOpen" as a string of its own, so
    // a rename has to reach both places.
    f("chestOfferPopUp", &U::chestOfferPopUp)
        .Calls({"ChestPopUpOpen", "Bought"})("oneTimeOffer1PopUp", &U::oneTimeOffer1PopUp)
        .Calls({"OneTimeOffer1Open", "Bought"})("oneTimeOffer2PopUp", &U::oneTimeOffer2PopUp)
        .Calls({"OneTimeOffer2Open", "Bought"})("oneTimeOffer3PopUp", &U::oneTimeOffer3PopUp)
        .Calls({"OneTimeOffer3Open", "Bought"})("extraSlotsOfferPopUp", &U::extraSlotsOfferPopUp)
        .Calls({"ExtraSlotsOfferOpen", "Bought"})("noAdsOnStoreSc", &U::noAdsOnStoreSc)
        .Calls({"CheckImmediately"});
    // Each row has a pair here, the start value and then the next one. Key and member are written
    // out separately, so a slip that crosses two rows still compiles if their types match.
    f("incomeStartValue", &U::incomeStartValue)("incomeNextValue", &U::incomeNextValue)(
        "gearSpeedStartValue", &U::gearSpeedStartValue)("gearSpeedNextValue",
                                                        &U::gearSpeedNextValue)(
        "offlineEarningStartValue", &U::offlineEarningStartValue)("offlineEarningNextValue",
                                                                  &U::offlineEarningNextValue)(
        "luckStartValue", &U::luckStartValue)("luckNextValue", &U::luckNextValue)(
        "autoClickerStartValue", &U::autoClickerStartValue)("autoClickerNextValue",
                                                            &U::autoClickerNextValue)(
        "x2IncomeStartValue", &U::x2IncomeStartValue)("x2IncomeNextValue", &U::x2IncomeNextValue);
    f("incomeArrow", &U::incomeArrow)("gearSpeedArrow", &U::gearSpeedArrow)(
        "offlineEarningArrow", &U::offlineEarningArrow)("luckArrow", &U::luckArrow)(
        "autoClickerArrow", &U::autoClickerArrow)("x2IncomeArrow", &U::x2IncomeArrow);
    // These parents go with the start scales in the next group; keep both in the same row order so
    // that a gap is easy to spot.
    f("incomeNewValueParent", &U::incomeNewValueParent)("gearSpeedNewValueParent",
                                                        &U::gearSpeedNewValueParent)(
        "offlineEarningNewValueParent", &U::offlineEarningNewValueParent)("luckNewValueParent",
                                                                          &U::luckNewValueParent)(
        "autoClickerNewValueParent", &U::autoClickerNewValueParent)("x2IncomeNewValueParent",
                                                                    &U::x2IncomeNewValueParent);
    // Besides the six row scales, this group holds one position and the start scales of the two
    // gear buttons, which belong to no row.
    f("incomeNewValueParentStartScale", &U::incomeNewValueParentStartScale)(
        "gearSpeedNewValueParentStartScale", &U::gearSpeedNewValueParentStartScale)(
        "offlineEarningNewValueParentStartScale", &U::offlineEarningNewValueParentStartScale)(
        "luckNewValueParentStartScale", &U::luckNewValueParentStartScale)(
        "autoClickerNewValueParentStartScale", &U::autoClickerNewValueParentStartScale)(
        "x2IncomeNewValueParentStartScale", &U::x2IncomeNewValueParentStartScale)(
        "menuMaxValueMaxPosition", &U::menuMaxValueMaxPosition)(
        "gearButtonStartScale", &U::gearButtonStartScale)("freeGearButtonStartScale",
                                                          &U::freeGearButtonStartScale);
}

}  // namespace Rotamint::UI
