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
        text("MoneyText", "moneyText", "0.0", size=(300, 70))])
    diamonds = node("BlueDiamondParent", "blueDiamondParent", (-300, 880), (360, 90), children=[
        text("BlueDiamondText", "blueDiamondText", "0.0", size=(300, 70))])
    return node("TopBar", "topBar", (0, 0), (0, 0), children=[
        money, diamonds,
        text("TicketCountText", "ticketCountText", "x0", (250, 880), (200, 70)),
        text("IncomeText", "incomeText", "$0.0/s", (0, 780), (500, 70)),
    ], anchor=FULL)


def mark(name, oid):
    return text(name, oid, "!", (60, 50), (40, 40), active=False)


def tutorial():
    captions = [text(name, oid, caption, size=(800, 80), active=False) for name, oid, caption in (
        ("Buy", "buyParent", "Buy a gear"), ("Drag", "dragParent", "Drag the gear onto the machine"),
        ("Click", "clickParent", "Tap to speed up"), ("Merge", "mergeParent", "Merge the gears"))]
    return node("Tutorial", None, (0, 0), (0, 0), children=[
        node("TutorialParent", "tutorialParent", (0, 560), (800, 100), children=captions),
        node("Hand", "handUI", (0, 0), (120, 120), components=[
            {"type": "Image", "fields": {"raycastTarget": False}}], active=False),
    ])


def hud():
    left = [
        button("StoreButton", "storeButton", "Store", (-460, 500), operation="ChangeActivityOfStore"),
        button("HomeButtonInPlaceOfStore", "homeButtonInPlaceOfStore", "Home", (-460, 500),
               operation="ChangeActivityOfHomePopUp", children=[mark("Mark", "homeMark0")]),
        button("HomeButton", "homeButton", "Home", (-460, 380),
               operation="ChangeActivityOfHomePopUp", children=[mark("Mark", "homeMark1")]),
        button("LeaderBoardButton", "leaderBoardButton", None, (-460, 260),
               operation="ChangeVisibilityOfLeaderBoard",
               children=[text("RankText", "leaderBoardButtonRankText", "#99", size=(160, 40))]),
        button("AchievementButton", "achievementButton", "Missions", (-460, 140),
               operation="ChangeUpAchievementMenuActivity"),
        button("SettingsButton", "settingsButton", "Settings", (-460, 20),
               operation="ChangeVisibilityOfSettings"),
    ]
    right = [
        button("LiveEventButton", "liveEventButton", "Event", (460, 500),
               operation="ChangeActivityOfLiveEventMenu"),
        button("MiniGamesButton", "miniGamesButton", "Games", (460, 380),
               operation="ChangeActivityOfMiniGamesTab"),
        button("NoAdsButton", "noAdsButton", "No Ads", (460, 260)),
        button("AutoClickerButton", "autoClickerButtonGO", "Auto", (460, 140)),
        button("X2IncomeButton", "x2IncomeButtonGO", "x2", (460, 20)),
    ]
    maps = [
        button("NextLevelButton", "nextLevelButton", "Next map", (460, -300), image_id=None),
        text("FakeNextLevelButton", "fakeNextLevelButton", "More maps soon", (460, -300),
             (200, 60)),
        button("PreviousLevelButton", "previousLevelButton", "Previous map", (-460, -300)),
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
        node("SpeedBar", "speedBar", (0, 700), (600, 40)),
        tutorial(),
        node("Banner", "banner", (0, -HEIGHT / 2 + 75), (1080, 150), children=[
            button("BannerCloseIcon", "bannerCloseIcon", "x", (500, 60), (60, 60),
                   extra=[{"type": "BannerCloseIcon"}])]),
    ], anchor=FULL)
    return {"name": "HUD", "id": "canvasGO", "components": [rect((WIDTH, HEIGHT)), {"type": "Canvas"}],
            "children": [top_bar(), gameplay]}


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


def store():
    tabs = [node(f"Tab{i}", f"storeTab{i}", (0, 0), (900, 1200), active=i == 0,
                 children=[text("Title", None, title, (0, 500), (600, 80))])
            for i, title in enumerate(["Gears", "Money", "Tokens"])]
    return panel("Store", "storeGO", [
        close("StoreClose", "storeCloseGO", "ChangeActivityOfStore"),
        text("StoreTabTokenText", "storeTabTokenText", "x0", (-300, 820), (200, 60)),
        node("Tabs", None, (0, 0), (900, 1200), children=tabs),
        node("SkipItSubscriptionOffer", "skipItOffer0", (0, -700), (800, 200)),
    ], ("storeAnimator", "StorePanel"))


def mini_games():
    return panel("MiniGames", "miniGamesGO", [
        close("MiniGamesClose", "miniGamesCloseGO", "ChangeActivityOfMiniGamesTab"),
        text("MiniGamesTabTokenText", "miniGamesTabTokenText", "0", (-300, 820), (200, 60)),
    ], ("miniGamesAnimator", "StorePanel"))


def missions():
    return panel("AchievementMenu", "achievementMenu", [
        close("AchievementMenuClose", "achievementMenuCloseGO", "ChangeUpAchievementMenuActivity"),
        node("AchievementRemainedTime", "achievementRemainedTime", (0, 700), (400, 60)),
    ], ("achievementMenuAnimator", "MenuPanel"))


def live_event():
    return panel("LiveEventMenu", "liveEventMenu", [
        close("LiveEventMenuClose", None, "ChangeActivityOfLiveEventMenu"),
        node("LiveEventPopUp", "liveEventPopUp", (0, 0), (800, 600)),
    ])


def home():
    return panel("HomeTabPopUp", "homeTabPopUp", [
        close("HomeClose", None, "ChangeActivityOfHomePopUp"),
        node("MapTab", None, (0, 0), (0, 0), children=[
            text("MoneyText", "homeTabMapTabMoneyText", "0.0", (0, 820), (300, 60))],
             anchor=FULL),
        node("StoreTab", None, (0, 0), (0, 0), active=False, anchor=FULL, children=[
            text("MoneyText", "homeTabStoreTabMoneyText", "0.0", (-300, 700), (250, 60)),
            text("MoneyTextHeader", "homeTabStoreTabMoneyTextHeader", "0.0", (-300, 820),
                 (250, 60)),
            text("SkipItText", "homeTabStoreTabSkipItText", "x0", (0, 700), (200, 60)),
            text("SkipItTextHeader", "homeTabStoreTabSkipItTextHeader", "x0", (0, 820),
                 (200, 60)),
            text("TokenText", "homeTabStoreTabTokenText", "x0", (300, 700), (200, 60)),
            text("TokenTextHeader", "homeTabStoreTabTokenTextHeader", "x0", (300, 820),
                 (200, 60)),
        ]),
        node("MiniGamesTab", None, (0, 0), (0, 0), active=False, anchor=FULL, children=[
            text("TokenText", "homeTabMiniGamesTabTokenText", "x0", (0, 820), (200, 60))]),
    ])


def settings():
    def toggle(name, oid, label, y):
        return node(name, oid, (0, y), (300, 100), [{"type": "Image"},
                                                    {"type": "Toggle", "fields": {"isOn": True}}],
                    [text("Label", None, label, size=(300, 40))])
    return panel("Settings", "settingsParent", [
        close("SettingsClose", None, "ChangeVisibilityOfSettings"),
        toggle("AudioToggle", "audioToggle", "Sound", 200),
        toggle("VibrationToggle", "vibrationToggle", "Vibration", 0),
    ])


def change_name():
    return panel("ChangeNamePopUp", "changeNamePopUp", [
        text("PlayerName", "changeNameTabPlayerName", "YOU", (0, 100), (600, 80))])


def leaderboard(existing):
    board = existing or {"name": "LeaderBoardParent", "id": "leaderBoardParent"}
    board["position"] = [10000, 0, 0]
    board["components"] = [rect((0, 0), FULL), blocker()]
    board["children"] = [
        close("LeaderBoardClose", None, "ChangeVisibilityOfLeaderBoard"),
        node("LeaderBoardContent", "leaderBoardContent", (0, 0), (1000, 23300)),
    ]
    return board


def menus(existing_leaderboard):
    offers = [panel("AutoClickerOfferPopUp", "autoClickerOfferPopUp", []),
              panel("IncomeOfferPopUp", "incomeOfferPopUp", [])]
    return {"name": "Menus", "components": [rect((WIDTH, HEIGHT)),
                                            {"type": "Canvas", "fields": {"sortingOrder": 10}}],
            "children": upgrade_menus() + [store(), mini_games(), missions(), live_event(),
                                           home(), settings(), change_name()] + offers +
            [leaderboard(existing_leaderboard)]}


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
    for row in ("income", "gearSpeed", "offlineEarning"):
        f[row + "ABParent"] = ref(row + "ABParent")
        f[row + "ChildABParent"] = ref(row + "ChildABParent")
    f.update({
        "upMenuAnimatorNormal": ref("upMenuAnimatorNormal"), "upMenuAnimatorAB": ref("upMenuAnimatorAB"),
        "buttonsParent": ref("buttonsParent"), "tutorialStepCounter": ref("tutorialStepCounter"),
        "skipItSubscriptionOffersOnStore": [ref("skipItOffer0")],
        "storeAnimator": ref("storeAnimator"), "miniGamesAnimator": ref("miniGamesAnimator"),
        "achievementMenuAnimator": ref("achievementMenuAnimator"),
        "storeTabs": [ref(f"storeTab{i}") for i in range(3)],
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
    objects[:] = [o for o in objects if o.get("name") not in ("HUD", "Menus")]
    objects.extend([hud(), menus(existing_board)])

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
