#!/usr/bin/env python3
"""Writes the game scene's head-up display and panels into data/scenes/RuvuDudodEruri.json.

The HUD ("HUD": counters, the HUD buttons and the button column) and the panels ("Menus":
store, mini-games tab, missions, live-event menu, home pop-up, settings, name change, the two
upgrade-menu layouts, the offer pop-ups and the leaderboard) are two screen canvases; the
screen manager's fields point into them. Other objects of the scene are read and written back
unchanged, in the map generator's layout, so its --check stays valid.

Positions are screen pixels from the screen's centre (1080 x 1920). Run it after changing the
layout; --check tells whether the scene is current.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAIN = os.path.join(ROOT, "data", "scenes", "RuvuDudodEruri.json")
sys.path.insert(0, os.path.join(ROOT, "tools", "maps"))
from generate_maps import dump  # noqa: E402  (the scene's shared layout)
import minigames_layout  # noqa: E402  (the mini-games' screens)
import home_layout  # noqa: E402  (the home pop-up and its map of levels)
import player_layout  # noqa: E402  (the name change and the rank button)
import settings_layout  # noqa: E402  (settings, trash answers, debug tools)
import offers_layout  # noqa: E402  (the offers, the store's cards, the upgrade values)

H = sys.modules[__name__]
offers_layout.H = H

WIDTH, HEIGHT = 1080, 1920
BUTTON = [160, 120]
PURCHASABLE = [1, 1, 1, 1]
DISABLED = [0.55, 0.55, 0.55, 1]


def ref(i):
    return {"ref": i}


def rect(size, anchor=None, pivot=None):
    fields = {"sizeDelta": list(size)}
    if anchor:
        fields["anchorMin"], fields["anchorMax"] = list(anchor[0]), list(anchor[1])
    if pivot:
        fields["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": fields}


def node(name, oid=None, pos=(0, 0), size=(0, 0), components=(), children=(), active=True,
         anchor=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if pos != (0, 0):
        o["position"] = [pos[0], pos[1], 0]
    o["components"] = [rect(size, anchor)] + list(components)
    if children:
        o["children"] = list(children)
    return o


def text(name, oid, value="", pos=(0, 0), size=(300, 70), active=True):
    return node(name, oid, pos, size, [{"type": "Text", "fields": {
        "text": value, "raycastTarget": False, "alignment": 4}}], active=active)


def calls(operation):
    return {"calls": [{"target": ref("uiManager"), "operation": operation}]}


def button(name, oid, label, pos=(0, 0), size=BUTTON, operation=None, children=(), active=True,
           image_id=None, sprite=None, extra=()):
    image = {"type": "Image"}
    if sprite:
        image["fields"] = {"sprite": sprite}
    if image_id:
        image["id"] = image_id
    b = {"type": "Button"}
    if operation:
        b["fields"] = {"onClick": calls(operation)}
    kids = [text("Label", None, label, size=(size[0], 40))] if label else []
    return node(name, oid, pos, size, [image, b] + list(extra), kids + list(children), active)


def blocker():
    """A full-screen image, so that taps on a panel stop at it."""
    return {"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}}


FULL = ((0, 0), (1, 1))


def panel(name, oid, children, animator=None, active=False):
    components = [blocker()]
    if animator:
        components.append({"type": "Animator", "id": animator[0],
                           "fields": {"controller": animator[1]}})
    return node(name, oid, (0, 0), (0, 0), components, children, active, FULL)


def close(name, oid, operation, pos=(440, 820)):
    return button(name, oid, "X", pos, (120, 120), operation)


# ---- HUD -------------------------------------------------------------------------------------

def top_bar():
    money = node("MoneyParent", "moneyParent", (-300, 880), (360, 90), children=[
        text("MoneyText", "moneyText", "0.0", size=(300, 70)),
        button("MoneyPlus", "moneyPlusButton", "+", (210, 0), (80, 80),
               extra=[{"type": "MoneyPlusButton", "fields": {"tabIndex": 0}}])])
    diamonds = node("BlueDiamondParent", "blueDiamondParent", (-300, 880), (360, 90), children=[
        text("BlueDiamondText", "blueDiamondText", "0.0", size=(300, 70))])
    return node("TopBar", "topBar", (0, 0), (0, 0), children=[
        money, diamonds,
        text("TicketCountText", "ticketCountText", "x0", (250, 880), (200, 70)),
        text("IncomeText", "incomeText", "$0.0/s", (0, 780), (500, 70)),
    ], anchor=FULL)


def mark(name, oid):
    return text(name, oid, "!", (60, 50), (40, 40), active=False)


def notice(name, oid, pos):
    return text(name, oid, "Not enough money", pos, (300, 50), active=False)


def fake_next_level():
    o = text("FakeNextLevelButton", "fakeNextLevelButton", "More maps soon", (460, -300),
             (200, 60))
    o["components"][1]["fields"]["raycastTarget"] = True
    o["components"].append({"type": "FakeNextLevel", "fields": {
        "notEnoughMoney": ref("fakeNextLevelNotEnoughMoney")}})
    o["children"] = [notice("NotEnoughMoney", "fakeNextLevelNotEnoughMoney", (0, 90))]
    return o


def speed_bar():
    fill = node("Fill", "speedBarFill", (0, 0), (600, 40),
                [{"type": "Image", "fields": {"sprite": "speedBarEmpty", "raycastTarget": False}}])
    label = text("X2Text", "speedBarX2Text", "x2", (340, 0), (80, 40))
    return node("SpeedBar", "speedBar", (0, 0), (600, 40), [
        {"type": "Slider", "id": "speedBarSlider", "fields": {"interactable": False}},
        {"type": "SpeedBar", "fields": {
            "slider": ref("speedBarSlider"), "decreaseSpeed": 10, "increaseAmount": 300,
            "fillBG": "speedBarFull", "emptyBG": "speedBarEmpty", "fillImage": ref("speedBarFill"),
            "x2Text": ref("speedBarX2Text")}}], [fill, label])


def tutorial():
    captions = [text(name, oid, caption, size=(800, 80), active=False) for name, oid, caption in (
        ("Buy", "buyParent", "Buy a gear"), ("Drag", "dragParent", "Drag the gear onto the machine"),
        ("Click", "clickParent", "Tap to speed up"), ("Merge", "mergeParent", "Merge the gears"))]
    captions += minigames_layout.tutorial_captions(H)
    return node("Tutorial", None, (0, 0), (0, 0), children=[
        node("TutorialParent", "tutorialParent", (0, 560), (800, 100), children=captions),
        node("Hand", "handUI", (0, 0), (120, 120), components=[
            {"type": "Image", "fields": {"raycastTarget": False}}], active=False),
    ])


def live_event_button():
    """The live-event button in a holder of its own: the button places the holder (alone, or
    below the mini-games button) and hides it when live events are off."""
    date = node("DateText", "liveEventDateText", (0, -80), (200, 40), [
        {"type": "Text", "id": "liveEventDateTextText",
         "fields": {"text": "", "raycastTarget": False, "alignment": 4}}], active=False)
    b = button("LiveEventButton", "liveEventButton", "Event", (0, 0),
               children=[date, mark("Mark", "liveEventButtonExclamationMark"),
                         node("Header", "liveEventButtonHeader", (0, 70), (160, 30))],
               extra=[{"type": "LiveEventButton", "fields": {
                   "liveEventPos": [0, 380, 0], "liveAndMiniGamePos": [0, 500, 0],
                   "dateTextGO": ref("liveEventDateText"),
                   "dateText": ref("liveEventDateTextText"), "updateTextWaitTime": 1,
                   "header": ref("liveEventButtonHeader")}}])
    return node("LiveEventButtonParent", None, (460, 500), (0, 0), children=[b])


def hud():
    left = [
        button("StoreButton", "storeButton", "Store", (-460, 500), operation="ChangeActivityOfStore"),
        # The home buttons open the pop-up and turn the map camera on (home_layout).
        button("HomeButtonInPlaceOfStore", "homeButtonInPlaceOfStore", "Home", (-460, 500),
               children=[mark("Mark", "homeMark0")],
               extra=[home_layout.home_button_component("homeMark0")]),
        button("HomeButton", "homeButton", "Home", (-460, 380),
               children=[mark("Mark", "homeMark1")],
               extra=[home_layout.home_button_component("homeMark1")]),
        player_layout.rank_button(H),
        # Its own component toggles the missions menu and lets them sort once.
        button("AchievementButton", "achievementButton", "Missions", (-460, 140),
               children=[mark("Mark", "achievementsButtonExclamationMark")],
               extra=[{"type": "AchievementButton",
                       "fields": {"strength": 10, "vibrato": 10, "randomness": 90}}]),
        button("SettingsButton", "settingsButton", "Settings", (-460, 20),
               extra=[settings_layout.settings_button_component()]),
    ]
    right = [
        live_event_button(),
        minigames_layout.hud_button(H),
        button("NoAdsButton", "noAdsButton", "No Ads", (460, 260)),
        button("AutoClickerButton", "autoClickerButtonGO", "Auto", (460, 140)),
        button("X2IncomeButton", "x2IncomeButtonGO", "x2", (460, 20)),
    ]
    maps = [
        button("NextLevelButton", "nextLevelButton", None, (460, -300), children=[
            text("NextLevelText", "nextLevelText", "Next map", (0, 20), (160, 50)),
            text("CostText", "nextLevelCostText", "", (0, -30), (160, 40)),
            node("LockedIcon", "nextLevelLockedIcon", (60, 40), (40, 40),
                 [{"type": "Image", "fields": {"raycastTarget": False}}]),
            notice("NotEnoughMoney", "nextLevelNotEnoughMoney", (0, 90))],
            extra=[{"type": "NextLevelButton", "fields": {
                "costText": ref("nextLevelCostText"), "nextLevelText": ref("nextLevelText"),
                "notEnoughMoney": ref("nextLevelNotEnoughMoney"), "button": ref("nextLevelButton"),
                "lockedIcon": ref("nextLevelLockedIcon"), "level1Scale": [1, 1, 1],
                "level2Scale": [1, 1, 1], "level2Pos": -300, "sortGamePos": -300,
                "sortAndMiniGamePos": -300, "normalPos": -300}}]),
        fake_next_level(),
        button("PreviousLevelButton", "previousLevelButton", "Previous map", (-460, -300),
               extra=[{"type": "PreviousLevelButton"}]),
        button("FirstLevelButton", "firstLevelButton", "First map", (-460, -420)),
    ]
    column = node("ButtonsParent", "buttonsParent", (0, -HEIGHT / 2 + 355), (1080, 160), children=[
        button("UpButton", "upButton", "Upgrades", (-220, 0)),
        button("GearButton", "gearButton", None, (0, 0), children=[
            text("GearCostText", "gearCostText", "$10", size=(160, 40))]),
        button("FreeGearButton", "freeGearButton", "Free gear", (220, 0)),
        button("ExtraSlotsPlus", "extraSlotsPlusObject", "+", (-420, 0), (100, 100)),
        button("ExtraSlotsMinus", "extraSlotsMinusObject", "-", (-420, 0), (100, 100),
               active=False),
    ], anchor=((0.5, 0), (0.5, 0)))
    gameplay = node("Gameplay", "canvasGameplay", (0, 0), (0, 0), children=left + right + maps + [
        column,
        text("TutorialStepCounter", "tutorialStepCounter", "", (0, 650), (400, 60),
             active=False),
        node("SpeedBarParent", None, (0, 700), (600, 40), children=[speed_bar()]),
        tutorial(),
        node("Banner", "banner", (0, -HEIGHT / 2 + 75), (1080, 150), children=[
            button("BannerCloseIcon", "bannerCloseIcon", "x", (500, 60), (60, 60),
                   extra=[{"type": "BannerCloseIcon"}])]),
    ], anchor=FULL)
    return {"name": "HUD", "id": "canvasGO", "components": [rect((WIDTH, HEIGHT)), {"type": "Canvas"}],
            "children": [top_bar(), gameplay, settings_layout.debug_tools(H)]}


# ---- Panels ----------------------------------------------------------------------------------

UPGRADES = [  # row, button, cost, free, image, reflection, label
    ("income", "incomeButton", "incomeCost", "incomeButtonFree", "incomeButtonImage",
     "incomeButtonReflection", "Income"),
    ("gearSpeed", "gearSpeedButton", "gearSpeedCost", "gearSpeedButtonFree",
     "gearSpeedButtonImage", "gearSpeedButtonReflection", "Gear speed"),
    ("offlineEarning", "offlineEarningButton", "offlineEarningCost", "offlineEarningButtonFree",
     "offlineEarningButtonImage", "offlineEarningButtonReflection", "Offline earning"),
    ("luck", "luckButton", "luckCost", "luckButtonFree", "luckButtonImage",
     "luckButtonReflection", "Luck"),
    ("autoClicker", "autoClickerButton", "autoClickerCost", "autoClickerUpgradeButtonFree",
     "autoClickerUpgradeButtonImage", "autoClickerUpgradeButtonReflection", "Auto-clicker"),
    ("x2Income", "x2IncomeButton", "x2IncomeCost", "x2IncomeUpgradeButtonFree",
     "x2IncomeUpgradeButtonImage", "x2IncomeUpgradeButtonReflection", "Double income"),
]


def upgrade_row(i, row):
    key, btn, cost, free, image, reflection, label = row
    y = 500 - 200 * i
    holder = node("ButtonHolder", None, (300, 20), (200, 140), children=[
        button("BuyButton", btn, None, (0, 0), (200, 120), image_id=image,
               children=[text("Cost", cost, "", size=(200, 50))]),
    ])
    return node(f"{label.replace(' ', '').replace('-', '')}Row", key + "ABParent", (0, y),
                (900, 180), children=[
                    text("Title", None, label, (-250, 0), (300, 60)),
                    holder,
                    button("FreeButton", free, "Free", (300, -70), (160, 60)),
                    node("Reflection", reflection, (300, 60), (200, 20)),
                ])


def upgrade_menus():
    normal = panel("UpgradeMenuNormal", "upMenuNormal", [
        close("Close", "upMenuNormalCloseGO", None),
        node("IncomeHolder", "incomeChildABParent", (0, 500), (900, 180)),
        node("GearSpeedHolder", "gearSpeedChildABParent", (0, 300), (900, 180)),
        node("OfflineEarningHolder", "offlineEarningChildABParent", (0, 100), (900, 180)),
    ], ("upMenuAnimatorNormal", "MenuPanel"))
    extended = panel("UpgradeMenuAB", "upMenuAB", [close("Close", "upMenuABCloseGO", None)] +
                     [upgrade_row(i, row) for i, row in enumerate(UPGRADES)],
                     ("upMenuAnimatorAB", "MenuPanel"))
    return [normal, extended]


# The store's pack tabs in their order (the last is the mini-games' token tab): title, card
# component, the card objects' id prefix.
STORE_TABS = [("Money", "MoneyOfferButton", "moneyOffer"), ("Gears", "GearOfferButton", "gearOffer"),
              ("Tickets", "TicketOfferButton", "ticketOffer"),
              ("Tokens", "TokenOfferButton", "tokenOffer")]


def pack_card(component, prefix, index):
    oid = f"{prefix}{index}"
    fields = {"index": index, "priceText": ref(oid + "Price"), "headerText": ref(oid + "Header")}
    if component == "GearOfferButton":
        fields["icon"] = ref(oid + "Icon")
    return button(f"Pack{index}", oid, None, (0, 300 - 220 * index), (700, 200), children=[
        text("Header", oid + "Header", "", (-150, 0), (360, 70)),
        text("Price", oid + "Price", "", (220, 0), (220, 70)),
        node("Icon", oid + "Icon", (-300, 0), (120, 120),
             [{"type": "Image", "fields": {"raycastTarget": False}}]),
    ], extra=[{"type": component, "fields": fields}])


def store():
    tabs = [node(f"Tab{i}", f"storeTab{i}", (0, -100), (900, 1000), active=i == 0,
                 children=[text("Title", None, title, (0, 440), (600, 80))] +
                 [pack_card(component, prefix, k) for k in range(4)])
            for i, (title, component, prefix) in enumerate(STORE_TABS)]
    tab_buttons = [button(f"TabButton{i}", f"storeTabButton{i}", title, (-330 + 220 * i, 600),
                          (200, 90), extra=[{"type": "StoreTabButton", "fields": {"tabIndex": i}}])
                   for i, (title, _, _) in enumerate(STORE_TABS)]
    return panel("Store", "storeGO", [
        close("StoreClose", "storeCloseGO", "ChangeActivityOfStore"),
        text("StoreTabTokenText", "storeTabTokenText", "x0", (-300, 820), (200, 60)),
        button("NoAdsOnStore", "noAdsOnStore", "Remove ads", (0, 720), (700, 120),
               children=[text("Price", "noAdsOnStorePrice", "", (250, 0), (200, 60))],
               extra=[{"type": "RemoveAdsButton"},
                      {"type": "NoAdsOnStore", "fields": {"priceText": ref("noAdsOnStorePrice")}}]),
        node("Tabs", None, (0, 0), (900, 1200), children=tabs,
             components=[{"type": "StoreParent", "fields": {
                 "tabs": [ref(f"storeTab{i}") for i in range(len(STORE_TABS))],
                 "tabWithoutMiniGamePositions": [[-330 + 330 * i, 0, 0] for i in range(3)],
                 "tabWithoutMiniGameScales": [[1, 1, 1] for _ in range(3)]}}]),
        node("TabButtons", None, (0, 0), (900, 100), children=tab_buttons),
        node("SkipItSubscriptionOffer", "skipItOffer0", (0, -700), (800, 200)),
        button("RestoreButton", "restoreButton", "Restore", (-380, -860), (220, 80),
               extra=[{"type": "RestoreButton"}]),
    ], ("storeAnimator", "StorePanel"))


def purchase_overlays():
    """The purchase's waiting overlay and its two results, above every other panel."""
    waiting = panel("PurchasingOverlay", "purchasingOverlay", [
        text("Waiting", None, "Purchasing...", (0, 0), (600, 80))])
    canceled = panel("PurchaseCanceledOverlay", "purchaseCanceledOverlay", [
        text("Message", None, "Purchase canceled", (0, 100), (600, 80)),
        button("Ok", None, "OK", (0, -150), (300, 120),
               extra=[{"type": "PurchaseCanceledOkButton"}])])
    completed = panel("PurchaseCompletedOverlay", "purchaseCompletedOverlay", [
        node("Single", "purchaseCompletedSingle", (0, 100), (600, 400), children=[
            node("Icon", "purchaseCompletedIcon", (0, 80), (200, 200),
                 [{"type": "Image", "fields": {"raycastTarget": False}}]),
            text("Amount", "purchaseCompletedAmount", "", (0, -100), (500, 80))]),
        node("NoAds", "purchaseCompletedNoAds", (0, 100), (600, 400), active=False, children=[
            text("Message", None, "Ads removed", (0, 0), (500, 80))]),
        button("Ok", None, "OK", (0, -250), (300, 120),
               extra=[{"type": "PurchaseCompletedOkButton"}]),
    ])
    completed["components"].append({"type": "PurchaseCompletedPopUp", "id": "purchaseCompletedPopUpSc",
                                    "fields": {
        "icon": ref("purchaseCompletedIcon"), "amountText": ref("purchaseCompletedAmount"),
        "singleGO": ref("purchaseCompletedSingle"), "noAdsGO": ref("purchaseCompletedNoAds")}})
    return [waiting, canceled, completed]


# The offer pop-ups that sell or give one thing: the screen manager's field (the pop-up's own
# object, which is also its buy or claim control), its component, its texts, its part objects
# and its decline control. A pop-up shows through its root, two levels above.
BUNDLE_TEXTS = ["priceText", "dateText", "moneyText", "ticketText", "gearText",
                "gainedAmountMoneyText", "gainedAmountTicketText", "gainedAmountGearText"]
OFFER_POPUPS = [
    ("bundleOfferPopUp", "BundleOffer1PopUp", BUNDLE_TEXTS, ["ticketParent", "noadsParent"],
     ("BundleOfferNoThanksButton", "bundleOfferPopUp")),
    ("bundleOffer2PopUp", "BundleOffer2PopUp", BUNDLE_TEXTS, ["ticketParent", "noadsParent"],
     ("BundleOffer2NoThanksButton", "bundleOffer2PopUp")),
    ("chestOfferPopUp", "ChestOfferPopUp", ["priceText", "gearText", "moneyText", "ticketText"],
     [], ("ChestOfferNoThanksButton", "chestOfferPopUp")),
    ("extraSlotsOfferPopUp", "ExtraSlotsPopUp", ["priceText"], [],
     ("ExtraSlotsOfferNoThanksButton", "extraSlotsOfferPopUp")),
    ("oneTimeOffer1PopUp", "OneTimeOffer1PopUp",
     ["priceText", "gearText1", "gearText2", "gearText3", "gainedAmountGearText1",
      "gainedAmountGearText2", "gainedAmountGearText3"], [],
     ("OneTimeOffer1NoThanksButton", "oneTimeOffer1PopUp")),
    ("oneTimeOffer2PopUp", "OneTimeOffer2PopUp", ["priceText", "skipItText",
                                                  "gainedAmountSkipItText"], [],
     ("OneTimeOffer2NoThanksButton", "oneTimeOffer2PopUp")),
    ("oneTimeOffer3PopUp", "OneTimeOffer3PopUp", ["priceText", "moneyText",
                                                  "gainedAmountMoneyText"], [],
     ("OneTimeOffer3NoThanksButton", "oneTimeOffer3PopUp")),
    ("removeAdsOfferPopUp", "RemoveAdsPopUp", ["priceText"], [],
     ("RemoveAdsNoThanksButton", "removeAdsPopUp")),
    ("skipItSubscriptionOfferPopUp", "SkipItSubscriptionOfferPopUp",
     ["priceText", "moneyText", "ticketText", "gainedAmountMoneyText", "gainedAmountTicketText",
      "buttonText"], [], ("SkipItSubscriptionNoThanksButton", "skipItSubscriptionOfferPopUp")),
    ("gearOfferPopUp", "GearOfferPopUp", ["levelText", "keepItText", "headerText"], [],
     ("GearOfferNoThanksButton", "gearOfferPopUp")),
]


def offer_popup(oid, component, texts, parts, decline):
    fields = {}
    children = []
    for i, name in enumerate(texts):
        tid = f"{oid}_{name}"
        fields[name] = ref(tid)
        children.append(text(name[0].upper() + name[1:], tid, "", (0, 300 - 90 * i), (600, 70),
                             active=not name.startswith("gained")))
    for i, name in enumerate(parts):
        pid = f"{oid}_{name}"
        fields[name] = ref(pid)
        children.append(node(name[0].upper() + name[1:], pid, (0, -300 - 90 * i), (600, 80)))
    decline_id = oid + "NoThanks"
    if component == "GearOfferPopUp":
        fields["closeGO"] = ref(decline_id)
    else:
        fields["button"] = ref(oid)
    buy = button("Buy", oid, None, (0, -500), (500, 140), children=children,
                 extra=[{"type": component, "fields": fields}])
    no_thanks = button("NoThanks", decline_id, "No thanks", (0, -700), (400, 100),
                       extra=[{"type": decline[0], "fields": {decline[1]: ref(oid)}}])
    name = component.replace("PopUp", "")
    return panel(name + "PopUp", None, [node("Holder", None, (0, 0), (900, 1600),
                                              children=[buy, no_thanks])])


# Shop components on HUD and panel objects the layout above already makes, by object id.
SHOP_COMPONENTS = {
    "upButton": [{"type": "UpButton", "fields": {"strength": 10, "vibrato": 10, "randomness": 90}}],
    "gearButton": [{"type": "GearButton"}],
    "freeGearButton": [{"type": "FreeGearButton", "fields": {"button": ref("freeGearButton")}}],
    "extraSlotsPlusObject": [{"type": "ExtraSlotsOpenButton"}],
    "extraSlotsMinusObject": [{"type": "ExtraSlotsOpenButton"}],
    "autoClickerButtonGO": [{"type": "AutoClickerButton"}],
    "x2IncomeButtonGO": [{"type": "x2IncomeButton"}],
    "noAdsButton": [{"type": "RemoveAdsButton"}],
    "upMenuNormalCloseGO": [{"type": "UpgradeMenuCloseButton"}],
    "upMenuABCloseGO": [{"type": "UpgradeMenuCloseButton"}],
}
UPGRADE_CLASSES = {"income": "Income", "gearSpeed": "Speed", "offlineEarning": "OfflineEarning",
                   "luck": "Luck", "autoClicker": "AutoClickerUpgrade", "x2Income": "x2IncomeUpgrade"}
for _key, _btn, _cost, _free, *_ in UPGRADES:
    SHOP_COMPONENTS[_btn] = [{"type": UPGRADE_CLASSES[_key] + "Button"}]
    SHOP_COMPONENTS[_free] = [{"type": UPGRADE_CLASSES[_key] + "FreeButton"}]


def attach(o, table, done):
    if o.get("id") in table:
        o["components"].extend(table[o["id"]])
        done.add(o["id"])
    for child in o.get("children", []):
        attach(child, table, done)


def purchase_manager():
    """The purchase manager, on the kept manager object the token cards look for."""
    return {"name": "IAPManager", "tag": "DontDestroyManager",
            "components": [{"type": "IAPManager"}]}


def mini_games():
    return panel("MiniGames", "miniGamesGO", [
        # Through its own component, which keeps the tab open during the tutorial.
        button("MiniGamesClose", "miniGamesCloseGO", "X", (440, 820), (120, 120),
               extra=[{"type": "MiniGamesTabCloseButton"}]),
        text("MiniGamesTabTokenText", "miniGamesTabTokenText", "0", (-300, 820), (200, 60)),
    ] + minigames_layout.tab_content(H), ("miniGamesAnimator", "StorePanel"))


def id_text(name, oid, value, pos, size, active=True):
    """A text whose Text component has an id of its own (oid + "Text")."""
    return node(name, oid, pos, size, [{"type": "Text", "id": oid + "Text", "fields": {
        "text": value, "raycastTarget": False, "alignment": 4}}], active=active)


def mission_column(name, oid):
    """A set's list of rows: its pivot is its top edge, under the set's total, and the
    missions manager stacks the rows down from there and makes it as tall as they are."""
    o = node(name, oid, (0, 550), (900, 0))
    o["components"][0] = rect((900, 0), pivot=(0.5, 1))
    return o


def classic_missions():
    """The classic missions, which the home pop-up's missions tab shows on every map."""
    return [mission_column("ClassicContent", "missionContentClassic")] + mission_set("classic", 600)


def mission_set(key, y):
    """A set's total (collected / all, bar and text) and its complete-all button."""
    cap = key.capitalize()
    return [
        node(f"MissionTotalSlider{cap}", f"missionTotalSlider{cap}", (-100, y), (600, 30),
             [{"type": "Slider", "id": f"missionTotalSlider{cap}Slider"}]),
        id_text(f"MissionTotalText{cap}", f"missionTotalText{cap}", "0/0", (-100, y), (200, 40)),
        button(f"CompleteAll{cap}", f"completeAll{cap}", "Claim", (330, y), (200, 80),
               extra=[{"type": "LiveEventCompleteAllMissionsButton",
                       "fields": {"isEvent": key == "event", "startScale": [1, 1, 1]}}] +
               home_layout.big_challenge_animator(f"completeAll{cap}Animator")),
    ]


def missions():
    # The missions manager fills the contents with rows from the pool.
    menu = panel("AchievementMenu", "achievementMenu", [
        home_layout.achievement_close(H),
        home_layout.achievement_header(H),
        node("AchievementRemainedTime", "achievementRemainedTime", (0, 700), (400, 60), [
            {"type": "Text", "id": "achievementRemainedTimeText",
             "fields": {"text": "", "raycastTarget": False, "alignment": 4}},
            {"type": "AchievementRemainedTime",
             "fields": {"remainedText": ref("achievementRemainedTimeText")}}]),
        mission_column("EventContent", "missionContentEvent"),
    ] + mission_set("event", 600),
        ("achievementMenuAnimator", "MenuPanel"))
    return home_layout.settle_achievement_menu(H, menu)


def live_event():
    enter = button("EnterButton", "liveEventEnterButton", None, (0, -200), (300, 100),
                   children=[id_text("ButtonText", "liveEventButtonText", "Enter", (0, 0),
                                     (300, 60))],
                   extra=[{"type": "LiveEventEnterButton"}] +
                   home_layout.big_challenge_animator("liveEventEnterButtonAnimator"))
    popup = node("LiveEventPopUp", "liveEventPopUp", (0, 0), (800, 600), [
        {"type": "LiveEventPopUp", "fields": {
            "button": ref("liveEventEnterButton"), "buttonText": ref("liveEventButtonTextText"),
            "headerText": ref("liveEventHeaderText"), "timeParentGO": ref("liveEventTimeParent"),
            "timeText": ref("liveEventTimeText"),
            "eventSituationText": ref("liveEventSituationText"),
            "eventDisabledTextPos": [0, 0, 0], "eventEnabledTextPos": [0, 100, 0],
            "eventDisabledTextSize": 40, "eventEnabledTextSize": 50,
            "exitIcon": ref("liveEventExitIcon"), "timerTextParent": ref("liveEventTimeParent"),
            "descriptionText": ref("liveEventDescriptionLabelText"),
            "descriptionParent": ref("liveEventDescription"), "iconParent": ref("liveEventIcon"),
            "timerTextParentPositionWhenDescriptionEnabled": [0, 150, 0],
            "timerTextParentPositionWhenDescriptionDisabled": [0, 50, 0],
            "iconParentPositionWhenDescriptionEnabled": [0, 250, 0],
            "iconParentPositionWhenDescriptionDisabled": [0, 200, 0],
            "updateTextWaitTime": 1, "uIManager": ref("uiManager"),
            "buttonAnimator": ref("liveEventEnterButtonAnimator")}}], [
        id_text("Header", "liveEventHeader", "", (0, 250), (700, 80)),
        node("Icon", "liveEventIcon", (0, 200), (120, 120), [{"type": "Image"}]),
        id_text("Situation", "liveEventSituation", "", (0, 100), (700, 60)),
        node("TimeParent", "liveEventTimeParent", (0, 50), (400, 60), children=[
            id_text("Time", "liveEventTime", "", (0, 0), (400, 60))]),
        node("ExitIcon", "liveEventExitIcon", (-180, -200), (60, 60), [{"type": "Image"}]),
        node("Description", "liveEventDescription", (0, -60), (700, 160), active=False,
             children=[id_text("Text", "liveEventDescriptionLabel", "", (0, 0), (700, 160))]),
        enter,
    ])
    return home_layout.live_event_sheet(H, [
        button("LiveEventMenuClose", None, "X", (470, 230), (100, 100),
               extra=[{"type": "LiveEventMenuCloseButton"}]),
        popup,
    ])


def home():
    return home_layout.home(H, {
        "MapTab": [text("MoneyText", "homeTabMapTabMoneyText", "0.0", (0, 820), (300, 60))],
        "StoreTab": [
            text("MoneyText", "homeTabStoreTabMoneyText", "0.0", (-300, 700), (250, 60)),
            text("MoneyTextHeader", "homeTabStoreTabMoneyTextHeader", "0.0", (-300, 820),
                 (250, 60)),
            text("SkipItText", "homeTabStoreTabSkipItText", "x0", (0, 700), (200, 60)),
            text("SkipItTextHeader", "homeTabStoreTabSkipItTextHeader", "x0", (0, 820),
                 (200, 60)),
            text("TokenText", "homeTabStoreTabTokenText", "x0", (300, 700), (200, 60)),
            text("TokenTextHeader", "homeTabStoreTabTokenTextHeader", "x0", (300, 820),
                 (200, 60)),
        ],
        "MiniGamesTab": [
            text("TokenText", "homeTabMiniGamesTabTokenText", "x0", (0, 820), (200, 60))],
    })


def settings():
    return settings_layout.settings(H)


def change_name():
    return player_layout.change_name(H)


LEADERBOARD_ROWS = 99


def leaderboard_row(i):
    """Row i of the local leaderboard, 233 high from the top; only the player's shows the pencil."""
    oid = f"leaderBoardRow{i}"
    return node(f"Row{i}", oid, (0, -233 * i), (1000, 220), [
        {"type": "Image", "id": oid + "Area", "fields": {"sprite": "leaderBoardMember"}},
        {"type": "LeaderBoardMember", "fields": {
            "nickText": ref(oid + "NickText"), "moneyText": ref(oid + "MoneyText"),
            "areaImage": ref(oid + "Area"), "memberSprite": "leaderBoardMember",
            "playerSprite": "leaderBoardPlayer", "changeNameIcon": ref(oid + "Pencil"),
            "currencyImage": ref(oid + "CurrencyImage"), "blueDiamondIcon": "blueDiamond"}}], [
        node("Nick", None, (-250, 0), (400, 60), [{"type": "Text", "id": oid + "NickText",
                                                   "fields": {"raycastTarget": False}}]),
        node("Money", None, (250, 0), (300, 60), [{"type": "Text", "id": oid + "MoneyText",
                                                   "fields": {"raycastTarget": False}}]),
        node("Currency", None, (440, 0), (60, 60), [{"type": "Image", "id": oid + "CurrencyImage",
                                                     "fields": {"sprite": "money",
                                                                "raycastTarget": False}}]),
        player_layout.pencil(H, oid + "Pencil"),
    ])


def leaderboard(existing):
    board = existing or {"name": "LeaderBoardParent", "id": "leaderBoardParent"}
    board["position"] = [10000, 0, 0]
    board["components"] = [rect((0, 0), FULL), dict(blocker(), id="leaderBoardBG")]
    board["children"] = [
        close("LeaderBoardClose", None, "ChangeVisibilityOfLeaderBoard"),
        player_layout.leaderboard_header(H),
        node("LeaderBoardContent", "leaderBoardContent", (0, 0), (1000, 23300),
             children=[leaderboard_row(i) for i in range(LEADERBOARD_ROWS)]),
    ]
    board["components"].append({"type": "LeaderBoardManager", "fields": {
        "members": [ref(f"leaderBoardRow{i}") for i in range(LEADERBOARD_ROWS)],
        "leaderBoardBGImage": ref("leaderBoardBG"), "leaderBoardBGLiveEvent": "leaderBoardEvent",
        "leaderBoardHeader": ref("leaderBoardHeaderText")}})
    return board


def menus(existing_leaderboard):
    offers = offers_layout.popups() + [offer_popup(*offer) for offer in OFFER_POPUPS]
    return {"name": "Menus", "components": [rect((WIDTH, HEIGHT)),
                                            {"type": "Canvas", "fields": {"sortingOrder": 10}}],
            # The store after the mini-games tab: the tab's token plus opens it over the tab.
            "children": upgrade_menus() + [mini_games(), store(), missions(), live_event(),
                                           home(), home_layout.missions_tab(H, classic_missions()), settings()] +
            offers +
            minigames_layout.games(H) +
            # The name change opens over the leaderboard's row that asks for it.
            [leaderboard(existing_leaderboard), change_name()] + purchase_overlays()}


# ---- The screen manager's fields -------------------------------------------------------------

def manager_fields():
    f = {"menuCloseTime": 0.45}
    objects = [
        "upMenuNormal", "upMenuNormalCloseGO", "upMenuAB", "upMenuABCloseGO",
        "autoClickerOfferPopUp", "incomeOfferPopUp", "banner", "bannerCloseIcon", "noAdsButton",
        "moneyParent", "blueDiamondParent", "achievementButton", "upButton",
        "extraSlotsPlusObject", "extraSlotsMinusObject", "firstLevelButton", "storeButton",
        "homeButtonInPlaceOfStore", "homeButton", "leaderBoardButton", "liveEventButton",
        "miniGamesButton", "freeGearButton", "trashBinParent", "nextLevelButton",
        "fakeNextLevelButton", "autoClickerButtonGO", "x2IncomeButtonGO", "storeGO",
        "storeCloseGO", "miniGamesGO", "miniGamesCloseGO", "achievementMenu",
        "achievementMenuCloseGO", "achievementRemainedTime", "liveEventMenu", "homeTabPopUp",
        "canvasGameplay", "leaderBoardParent", "leaderBoardContent", "settingsParent",
        "changeNamePopUp", "removeGearPopUp", "canvasGO"]
    for name in objects:
        f[name] = ref(name)
    for offer in OFFER_POPUPS:
        f[offer[0]] = ref(offer[0])
    for row in ("income", "gearSpeed", "offlineEarning"):
        f[row + "ABParent"] = ref(row + "ABParent")
        f[row + "ChildABParent"] = ref(row + "ChildABParent")
    f.update({
        "upMenuAnimatorNormal": ref("upMenuAnimatorNormal"), "upMenuAnimatorAB": ref("upMenuAnimatorAB"),
        "buttonsParent": ref("buttonsParent"), "tutorialStepCounter": ref("tutorialStepCounter"),
        "skipItSubscriptionOffersOnStore": [ref("skipItOffer0")],
        "storeAnimator": ref("storeAnimator"), "miniGamesAnimator": ref("miniGamesAnimator"),
        "achievementMenuAnimator": ref("achievementMenuAnimator"),
        "storeTabs": [ref(f"storeTab{i}") for i in range(len(STORE_TABS))],
        "purchasingOverlay": ref("purchasingOverlay"),
        "purchaseCanceledOverlay": ref("purchaseCanceledOverlay"),
        "purchaseCompletedOverlay": ref("purchaseCompletedOverlay"),
        "purchaseCompletedPopUpSc": ref("purchaseCompletedPopUpSc"),
        "noAdsOnStoreSc": ref("noAdsOnStore"),
        "liveEventButtonSc": ref("liveEventButton"), "liveEventPopUpSc": ref("liveEventPopUp"),
        "objectToCloseInHomeTab": ref("topBar"), "speedBarSc": ref("speedBar"),
        "previousLevelButtonSc": ref("previousLevelButton"),
        "nextLevelButtonSc": ref("nextLevelButton"),
        "nextLevelButtonComponent": ref("nextLevelButton"),
        "prevLevelButtonComponent": ref("previousLevelButton"),
        "gearButton": ref("gearButton"), "gearButtonSc": ref("gearButton"),
        "freeGearButtonSc": ref("freeGearButton"),
        "audioToggle": ref("audioToggle"), "vibrationToggle": ref("vibrationToggle"),
        "changeNameTabPlayerName": ref("changeNameTabPlayerName"),
        "leaderBoardButtonRankText": ref("leaderBoardButtonRankText"),
        "clickText": ref("clickText"), "tutorialFadeTime": 0.25,
        "handUI": ref("handUI"), "tutorialParent": ref("tutorialParent"),
        "buyParent": ref("buyParent"), "dragParent": ref("dragParent"),
        "clickParent": ref("clickParent"), "mergeParent": ref("mergeParent"),
        "homeButtonExclamationMarks": [ref("homeMark0"), ref("homeMark1")],
        "achievementsButtonExclamationMark": ref("achievementsButtonExclamationMark"),
        "liveEventButtonExclamationMark": ref("liveEventButtonExclamationMark"),
        "maxSprite": "upgradeMax",
        "menuMoneyPurchasableColor": PURCHASABLE, "menuMoneyDisabledColor": DISABLED,
    })
    for name in ["moneyText", "homeTabStoreTabMoneyText", "homeTabStoreTabMoneyTextHeader",
                 "homeTabMapTabMoneyText", "blueDiamondText", "ticketCountText",
                 "homeTabStoreTabSkipItText", "homeTabStoreTabSkipItTextHeader",
                 "miniGamesTabTokenText", "storeTabTokenText", "homeTabStoreTabTokenText",
                 "homeTabStoreTabTokenTextHeader", "homeTabMiniGamesTabTokenText", "incomeText",
                 "gearCostText"]:
        f[name] = ref(name)
    f.update(minigames_layout.manager_fields())
    f.update(offers_layout.manager_fields())
    for _, btn, cost, free, image, reflection, _ in UPGRADES:
        f.update({btn: ref(btn), cost: ref(cost), free: ref(free), image: ref(image),
                  reflection: ref(reflection)})
    return f


# ---- Scene -----------------------------------------------------------------------------------

def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    return None


def take_child(parent, name):
    for i, child in enumerate(parent.get("children", [])):
        if child.get("name") == name:
            return parent["children"].pop(i)
    return None


def ids(o, out):
    if "id" in o:
        assert o["id"] not in out, f"id {o['id']} used twice"
        out.add(o["id"])
    for c in o.get("components", []):
        if "id" in c:
            assert c["id"] not in out, f"id {c['id']} used twice"
            out.add(c["id"])
    for child in o.get("children", []):
        ids(child, out)


def build(scene):
    objects = scene["objects"]
    old_menus = find(objects, "Menus")
    existing_board = None
    if old_menus:
        existing_board = take_child(old_menus, "LeaderBoardParent")
    canvas = find(objects, "Canvas")
    if canvas and existing_board is None:
        existing_board = take_child(canvas, "LeaderBoardParent")
    if canvas:
        trash = next((c for c in canvas.get("children", []) if c["name"] == "TrashBinParent"), None)
        assert trash is not None, "the board's canvas has no TrashBinParent"
        trash["id"] = "trashBinParent"
        remove_gear = next((c for c in canvas.get("children", [])
                            if c["name"] == "RemoveGearPopUp"), None)
        assert remove_gear is not None, "the board's canvas has no RemoveGearPopUp"
        settings_layout.remove_gear_answers(H, remove_gear)
    objects[:] = [o for o in objects
                  if o.get("name") not in ("HUD", "Menus", "IAPManager", "HomeMap")]
    shown = [hud(), menus(existing_board)]
    done = set()
    for o in shown:
        attach(o, SHOP_COMPONENTS, done)
    assert done == set(SHOP_COMPONENTS), f"no objects for {set(SHOP_COMPONENTS) - done}"
    home_layout.decorate(H, shown)
    offers_layout.place(*shown)
    objects.extend(shown + [purchase_manager(), home_layout.home_map(H)])

    manager = find(objects, "UIManager")
    assert manager is not None, "the scene has no UIManager"
    manager["id"] = "uiManager"
    component = next(c for c in manager["components"] if c["type"] == "UIManager")
    component["fields"] = manager_fields()

    seen = set()
    for o in objects:
        ids(o, seen)
    return scene


def main():
    check = "--check" in sys.argv[1:]
    with open(MAIN) as f:
        text_before = f.read()
    out = dump(build(json.loads(text_before)))
    if out == text_before:
        return 0
    if check:
        print("out of date: " + os.path.relpath(MAIN, ROOT), file=sys.stderr)
        return 1
    with open(MAIN, "w") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
