"""The game scene's offer pop-ups, store cards and upgrade-menu values, for build_hud.py.

The rewarded offers (auto-clicker, x2 income, offline earnings, stage completed) are panels of
the "Menus" canvas whose claim control carries the pop-up's component; a pop-up shows through
its root, two levels above that control. The store gets its card list (remove ads, the two
bundles, the subscription) laid out by StoreContent, and the rewarded and paid buttons their
state icons. Everything here is added under named parents of its own, or as fields of the
components build_hud.py already made, found by object id.
"""

H = None  # build_hud, given by place()

ROW_HEIGHT = 120
# Cards of the store's list, top first: they sit 130 apart (their height and a 10 px gap).
LIST_SPACING = -(2 * ROW_HEIGHT + 10)
LIST_TOP = 730
ICON_SPRITES = {"rewardIcon": "rewardedAd", "loadingIcon": "loading", "ticketIcon": "ticket"}


def ref(i):
    return {"ref": i}


def loading_reward(oid, pos=(200, 0), popup=False):
    """The ticket, ad or loading icon of a rewarded control."""
    fields = dict(ICON_SPRITES, image=ref(oid + "Image"), isPopUp=popup)
    return H.node("RewardedIcon", oid, pos, (60, 60), [
        {"type": "Image", "id": oid + "Image", "fields": {"raycastTarget": False}},
        {"type": "LoadingReward", "fields": fields}])


def loot_box(oid):
    return {"type": "Animator", "id": oid, "fields": {"controller": "LootBox"}}


# ---- Rewarded offer pop-ups ---------------------------------------------------------------

def boost_offer(name, oid, component, decline, decline_field, title):
    claim = H.button("Claim", oid, None, (0, -100), (500, 140), children=[
        H.text("OfferText", oid + "Text", "", (0, 0), (440, 60)),
        loading_reward(oid + "Icon", popup=True)],
        extra=[{"type": component, "fields": {
            "offerText": ref(oid + "Text"), "rewardedIcon": ref(oid + "Icon"),
            "closeGO": ref(oid + "NoThanks")}}])
    no_thanks = H.button("NoThanks", oid + "NoThanks", "No thanks", (0, -300), (400, 100),
                         extra=[{"type": decline, "fields": {decline_field: ref(oid)}}])
    return H.panel(name, None, [H.node("Holder", None, (0, 0), (900, 1600), children=[
        H.text("Title", None, title, (0, 300), (800, 80)), claim, no_thanks])])


def stage_completed():
    oid = "stageCompletedOfferPopUp"
    claim = H.button("Claim", oid, "Claim", (0, -200), (500, 140), image_id=oid + "Image",
                     children=[H.text("Description", oid + "Description", "", (0, 200),
                                      (600, 80))],
                     extra=[loot_box(oid + "Animator"), {"type": "StageCompletedPopUp", "fields": {
                         "descriptionText": ref(oid + "Description"),
                         "lootBoxAnimator": ref(oid + "Animator"),
                         "closingImagesOnPress": [ref(oid + "Image")],
                         "closingTextsOnPress": [ref(oid + "Description")]}}])
    return H.panel("StageCompletedPopUp", None, [H.node("Holder", None, (0, 0), (900, 1600),
                                                        children=[
        H.text("Title", None, "Stage completed!", (0, 400), (800, 80)), claim])])


def offline_earning():
    """Its root is the screen manager's offlineEarningParent: showing it asks the pop-up."""
    oid = "offlineEarningPopUp"
    slider = H.node("Progress", oid + "Slider", (0, 250), (600, 40), [
        {"type": "Slider", "id": oid + "SliderSc", "fields": {"interactable": False}}],
        [H.text("Hours", oid + "Hours", "", (0, 50), (300, 50))])
    get_only = H.button("GetOnly", oid + "GetOnly", None, (0, -400), (400, 100), children=[
        H.text("Label", oid + "GetOnlyText", "GET ONLY", size=(400, 40))],
        extra=[{"type": "OfflineEarningGetOnlyButton", "fields": {
            "earningsAmountText": ref(oid + "GetOnlyText"), "offlineEarningPopUp": ref(oid)}}])
    claim = H.button("Claim", oid, "Claim x3", (0, -200), (500, 140), image_id=oid + "Image",
                     children=[loading_reward(oid + "Icon", popup=True)],
                     extra=[loot_box(oid + "Animator"), {"type": "OfflineEarningPopUp", "fields": {
                         "earningsAmountText": ref(oid + "Amount"),
                         "lootBoxAnimator": ref(oid + "Animator"),
                         "closingImagesOnPress": [ref(oid + "Image")],
                         "closingTextsOnPress": [ref(oid + "Amount")],
                         "closeIcon": ref(oid + "GetOnly"),
                         "progressTimeSlider": ref(oid + "SliderSc"),
                         "sliderTextValue": ref(oid + "Hours"),
                         "rewardedIcon": ref(oid + "Icon"),
                         "earnedAmountAnimGO": ref(oid + "Earned"),
                         "earnedAmountAnimText": ref(oid + "EarnedText")}}])
    holder = H.node("Holder", None, (0, 0), (900, 1600), children=[
        H.text("Title", None, "While you were away", (0, 450), (800, 80)),
        H.text("Amount", oid + "Amount", "", (0, 100), (600, 80)), slider, claim, get_only,
        H.node("Earned", oid + "Earned", (0, 0), (600, 80), active=False, children=[
            H.text("Text", oid + "EarnedText", "", size=(600, 80))])])
    return H.panel("OfflineEarningPopUp", "offlineEarningParent", [holder])


def popups():
    """The panels that replace the bare boost-offer panels, in the canvas's order."""
    return [boost_offer("AutoClickerOfferPopUp", "autoClickerOfferPopUp", "AutoClickerOfferPopUp",
                        "AutoClickerOfferNoThanksButton", "autoClickerOfferPopUp", "Auto clicker"),
            boost_offer("IncomeOfferPopUp", "incomeOfferPopUp", "IncomeOfferPopUp",
                        "IncomeOfferNoThanksButton", "incomeOfferPopUp", "Double income"),
            offline_earning(), stage_completed()]


# ---- The store's list ---------------------------------------------------------------------

def bundle_card(n):
    oid = "bundleOfferStore" if n == 1 else "bundleOffer2Store"
    component = "BundleOfferStore" if n == 1 else "BundleOffer2Store"
    fields = {"bundleParent": ref(oid), "dateText": ref(oid + "Date"),
              "ticketParent": ref(oid + "Tickets"), "noadsParent": ref(oid + "NoAds"),
              "moneyText": ref(oid + "Money"), "ticketText": ref(oid + "TicketText"),
              "gearText": ref(oid + "Gear"), "contentCs": ref("storeContent")}
    children = [
        H.text("Title", None, f"Bundle {n}", (-250, 25), (180, 50)),
        H.text("Date", oid + "Date", "", (-250, -25), (180, 50)),
        H.text("Money", oid + "Money", "", (-60, 0), (180, 50)),
        H.text("Gear", oid + "Gear", "", (90, 0), (100, 50)),
        H.node("Tickets", oid + "Tickets", (230, 0), (120, 50), children=[
            H.text("Text", oid + "TicketText", "", size=(120, 50))]),
        H.text("NoAds", oid + "NoAds", "No ads", (230, 0), (120, 50)),
    ]
    if n == 2:
        fields["gearIcon"] = ref(oid + "GearIcon")
        children.append(H.node("GearIcon", oid + "GearIcon", (150, 0), (50, 50),
                               [{"type": "Image", "fields": {"raycastTarget": False}}]))
    # Shown by the bundle's timer (the screen manager's bundle lists): hidden until then.
    return H.button(f"Bundle{n}OfferStore", oid, None, (0, 0), (700, ROW_HEIGHT),
                    children=children, active=False, extra=[{"type": component, "fields": fields}])


def subscription_card():
    oid = "skipItOffer0"
    return H.button("SkipItSubscriptionOfferStore", oid, None, (0, 0), (700, ROW_HEIGHT),
                    image_id=oid + "Image", children=[
        H.text("Title", None, "Weekly", (-250, 0), (180, 50)),
        H.text("Money", oid + "Money", "", (-60, 0), (200, 80)),
        H.text("Tickets", oid + "Tickets", "", (100, 0), (120, 80)),
        H.node("Shine", oid + "Shine", (0, 0), (700, 20)),
        H.node("Claim", oid + "Claim", (250, 0), (160, 80), [{"type": "Image"}], [
            H.text("Label", oid + "ClaimText", "Claim", size=(160, 40))])],
        extra=[{"type": "Animator", "fields": {"controller": "Shine"}},
               {"type": "SkipItSubscriptionOfferStore", "fields": {
                   "skipItSubscriptionOfferParent": ref(oid), "button": ref(oid),
                   "buttonText": ref(oid + "ClaimText"), "reflectionGO": ref(oid + "Shine"),
                   "buttonAnimator": ref(oid), "moneyText": ref(oid + "Money"),
                   "ticketText": ref(oid + "Tickets")}}])


def find_id(o, oid):
    if o.get("id") == oid:
        return o
    for child in o.get("children", []):
        found = find_id(child, oid)
        if found:
            return found
    return None


def find_name(o, name):
    return next(c for c in o["children"] if c["name"] == name)


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def extend_store(store):
    """The remove-ads, bundle and subscription cards as one list; the tabs move below it."""
    no_ads = find_name(store, "NoAdsOnStore")
    store["children"].remove(no_ads)
    no_ads["position"] = [0, 0, 0]
    component(no_ads, "RectTransform")["fields"]["sizeDelta"] = [700, ROW_HEIGHT]
    component(no_ads, "NoAdsOnStore")["fields"]["contentCs"] = ref("storeContent")
    old_card = find_name(store, "SkipItSubscriptionOffer")
    store["children"].remove(old_card)
    cards = [no_ads, bundle_card(1), bundle_card(2), subscription_card()]
    for card in cards:  # StoreContent keeps the first card where it stands, at y 121
        card["position"] = [0, 121, 0]
    content = H.node("StoreContent", "storeContent", (0, 0), (700, 0), [
        {"type": "StoreContent", "fields": {
            "backgrounds": [ref(c["id"]) for c in cards], "offset": 0, "spacing": 10,
            "spacingInBackgroundPositions": LIST_SPACING, "rectTransform": ref("storeContent")}}],
        cards)
    # The list puts its content at y 0 when it first lays out: a holder places it.
    store["children"].insert(2, H.node("CardList", None, (0, LIST_TOP - 121), (700, 0),
                                       children=[content]))
    find_name(store, "Tabs")["position"] = [0, -190, 0]
    find_name(store, "TabButtons")["position"] = [0, -370, 0]


def open_store_button(hud):
    """The HUD's store button opens the store by its own press handler."""
    button = find_id(hud, "storeButton")
    component(button, "Button").pop("fields", None)
    button["components"].append({"type": "OpenStoreButton"})


# ---- Upgrade menu values and the buttons' icons -------------------------------------------

ROWS = ["income", "gearSpeed", "offlineEarning", "luck", "autoClicker", "x2Income"]


def upgrade_values(menus):
    for key in ROWS:
        row = find_id(menus, key + "ABParent")
        row["children"].append(H.node("Values", None, (-250, -55), (400, 50), children=[
            H.text("StartValue", key + "StartValue", "", (-100, 0), (160, 50)),
            H.node("Arrow", key + "Arrow", (0, 0), (40, 40),
                   [{"type": "Image", "fields": {"raycastTarget": False}}]),
            H.node("NewValueParent", key + "NewValueParent", (100, 0), (160, 50), children=[
                H.text("NextValue", key + "NextValue", "", size=(160, 50))])]))


# Rewarded icons and value texts of buttons build_hud.py made, by object id and component:
# field -> the child made for it.
UPGRADE_BUTTONS = {"income": ("incomeButton", "incomeButtonFree", "Income"),
                   "gearSpeed": ("gearSpeedButton", "gearSpeedButtonFree", "Speed"),
                   "offlineEarning": ("offlineEarningButton", "offlineEarningButtonFree",
                                      "OfflineEarning"),
                   "luck": ("luckButton", "luckButtonFree", "Luck"),
                   "autoClicker": ("autoClickerButton", "autoClickerUpgradeButtonFree",
                                   "AutoClickerUpgrade"),
                   "x2Income": ("x2IncomeButton", "x2IncomeUpgradeButtonFree", "x2IncomeUpgrade")}


def add_fields(root, oid, kind, fields, children):
    o = find_id(root, oid)
    assert o is not None, f"no object {oid}"
    component(o, kind).setdefault("fields", {}).update(fields)
    o.setdefault("children", []).extend(children)


def money_icon(oid, pos):
    return H.node("MoneyIcon", oid, pos, (50, 50), [
        {"type": "Image", "id": oid + "Image", "fields": {"raycastTarget": False}},
        {"type": "UpgradeMoneyIcon", "fields": {
            "image": ref(oid + "Image"), "rewardIcon": "rewardedAd", "loadingIcon": "loading",
            "moneyIcon": "money"}}])


def button_parts(hud, menus):
    for key, (paid, free, kind) in UPGRADE_BUTTONS.items():
        # The paid button turns rewarded (an ad for several levels) past a price.
        add_fields(menus, paid, kind + "Button",
                   {"rewardedGO": ref(paid + "Rewarded"), "rewardedIcon": ref(paid + "Icon")},
                   [H.node("Rewarded", paid + "Rewarded", (0, 0), (200, 120), active=False,
                           children=[loading_reward(paid + "Icon", (70, 30))]),
                    money_icon(paid + "MoneyIcon", (-70, 30))])
        add_fields(menus, free, kind + "FreeButton",
                   {"rewardedIcon": ref(free + "Icon"), "text": ref(free + "Text")},
                   [loading_reward(free + "Icon", (60, 0)),
                    H.text("Text", free + "Text", "", (0, -40), (160, 30))])
    for oid, kind in (("autoClickerButtonGO", "AutoClickerButton"),
                      ("x2IncomeButtonGO", "x2IncomeButton")):
        add_fields(hud, oid, kind, {"rewardedIcon": ref(oid + "Icon"),
                                    "valueText": ref(oid + "Value")},
                   [loading_reward(oid + "Icon", (60, 40)),
                    H.text("Value", oid + "Value", "", (0, -40), (160, 30))])
    add_fields(hud, "gearButton", "GearButton",
               {"icon": ref("gearButtonIcon"), "levelText": ref("gearButtonLevel")},
               [H.node("Icon", "gearButtonIcon", (-50, 30), (50, 50),
                       [{"type": "Image", "fields": {"raycastTarget": False}}]),
                H.text("Level", "gearButtonLevel", "", (40, 30), (80, 30))])
    add_fields(hud, "freeGearButton", "FreeGearButton",
               {"gearImage": ref("freeGearButtonImage"), "levelText": ref("freeGearButtonLevel"),
                "rewardedIcon": ref("freeGearButtonIcon"), "slider": ref("freeGearSlider")},
               [H.node("GearImage", "freeGearButtonImage", (-50, 30), (50, 50),
                       [{"type": "Image", "fields": {"raycastTarget": False}}]),
                H.text("Level", "freeGearButtonLevel", "", (40, 30), (80, 30)),
                loading_reward("freeGearButtonIcon", (60, -30)),
                H.node("Slider", None, (0, -55), (160, 16), [
                    {"type": "Slider", "id": "freeGearSlider", "fields": {"interactable": False}}])])


def offer_parts(menus):
    """Fields of the paid offer pop-ups that build_hud.py leaves open."""
    for oid, kind in (("bundleOfferPopUp", "BundleOffer1PopUp"),
                      ("bundleOffer2PopUp", "BundleOffer2PopUp")):
        add_fields(menus, oid, kind, {"gearIcon": ref(oid + "GearIcon")},
                   [H.node("GearIcon", oid + "GearIcon", (-200, 0), (60, 60),
                           [{"type": "Image", "fields": {"raycastTarget": False}}])])
    oid = "gearOfferPopUp"
    add_fields(menus, oid, "GearOfferPopUp", {
        "icon": ref(oid + "Icon"), "header": ref(oid + "HeaderImage"),
        "background": ref(oid + "Background"), "rewardedIcon": ref(oid + "RewardedIcon"),
        "ticketCollected": ref(oid + "TicketCollected")}, [
        H.node("Icon", oid + "Icon", (-200, 0), (80, 80),
               [{"type": "Image", "fields": {"raycastTarget": False}}]),
        H.node("Header", oid + "HeaderImage", (0, 60), (400, 20),
               [{"type": "Image", "fields": {"raycastTarget": False}}]),
        H.node("Background", oid + "Background", (0, -60), (400, 20),
               [{"type": "Image", "fields": {"raycastTarget": False}}]),
        loading_reward(oid + "RewardedIcon", (200, 0), popup=True),
        H.node("TicketCollected", oid + "TicketCollected", (0, 0), (60, 60), active=False)])
    oid = "chestOfferPopUp"
    parts = {}
    kids = []
    for i, name in enumerate(["chestRewardGear", "chestRewardMoney", "chestRewardTicket",
                              "targetGear", "targetMoney", "targetTicket"]):
        parts[name] = ref(oid + "_" + name)
        kids.append(H.node(name[0].upper() + name[1:], oid + "_" + name,
                           (-300 + 120 * (i % 3), 120 if i < 3 else -120), (80, 80),
                           active=i >= 3))
    parts["lootBoxAnimator"] = ref(oid + "Animator")
    o = find_id(menus, oid)
    o["components"].append(loot_box(oid + "Animator"))
    add_fields(menus, oid, "ChestOfferPopUp", parts, kids)


def claim_buttons(menus):
    """A claim control under each upgrade menu: it hides the menu at once."""
    for oid in ("upMenuNormal", "upMenuAB"):
        find_id(menus, oid)["children"].append(
            H.button("Claim", oid + "Claim", "Claim", (0, -760), (300, 100),
                     extra=[{"type": "ClaimButton"}]))


def place(hud, menus):
    """Called by build_hud.py once both canvases are made."""
    extend_store(find_id(menus, "storeGO"))
    claim_buttons(menus)
    open_store_button(hud)
    upgrade_values(menus)
    button_parts(hud, menus)
    offer_parts(menus)


def manager_fields():
    f = {"offlineEarningParent": ref("offlineEarningParent"),
         "stageCompletedOfferPopUp": ref("stageCompletedOfferPopUp"),
         "bundleOffersOnStore": [ref("bundleOfferStore")],
         "bundleOffers2OnStore": [ref("bundleOffer2Store")],
         "menuMaxValueMaxPosition": [0, 0, 0]}
    for key in ROWS:
        for part in ("StartValue", "NextValue", "Arrow", "NewValueParent"):
            f[key + part] = ref(key + part)
    return f
