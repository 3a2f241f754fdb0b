#include "engine/Registry.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

// The scene fields of the objects the purchase grants reach.
void UIManager::DescribeStore(Engine::Fields<UIManager>& f) {
    using U = UIManager;
    f("chestOfferPopUp", &U::chestOfferPopUp)("oneTimeOffer1PopUp", &U::oneTimeOffer1PopUp)(
        "oneTimeOffer2PopUp", &U::oneTimeOffer2PopUp)("oneTimeOffer3PopUp",
                                                      &U::oneTimeOffer3PopUp)(
        "extraSlotsOfferPopUp", &U::extraSlotsOfferPopUp)("noAdsOnStoreSc", &U::noAdsOnStoreSc);
}

}  // namespace Rotamint::UI
