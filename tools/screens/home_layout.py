"""The home pop-up and its map of levels, for tools/screens/build_hud.py.

The pop-up ("Menus/HomeTabPopUp") holds the tabs and their tab buttons; it has no full-screen
blocker, because the map it shows is in the world: the touch handler taps the tiles
("HomeMap/Maps/MapN", "HomeMap/Events/EventN") through the main camera, and a tap over an
interface rectangle never reaches them. The camera's home poses (tools/maps/generate_maps.py
and the camera controller) look at row y = 984 + (map - 1) x 13.5 of the map and at
x = 151.75 for the live events, so the tiles stand there, far above every board.
"""

MAPS = 16
EVENTS = 4
ROW = 13.5
MAP_Y = 984.0
EVENT_X = 151.75
EVENT_Y = 987.0
TILE_Z = 20.0  # 30 in front of the scrolling camera, so the rows above and below show too

# Tab index: name, tab button's position from the left, label. The map tab opens with the
# button at position 2 chosen, the money plus button opens the store tab at position 1.
MISSIONS_TAB = 1
TABS = [(0, "MapTab", 2, "Map"), (1, "MissionsTab", 0, "Missions"), (2, "StoreTab", 1, "Store"),
        (3, "EventsTab", 3, "Events"), (4, "MiniGamesTab", 4, "Games")]


def tile(H, kind, number, index, pos):
    """One tile of the map (kind "Map") or of the live events ("Event")."""
    oid = f"home{kind}{number}"
    is_event = kind == "Event"

    def world_text(name, value, at, size=1.5, active=True, tid=None):
        o = {"name": name, "position": list(at),
             "components": [{"type": "Text", "fields": {"text": value, "fontSize": size,
                                                        "raycastTarget": False}}]}
        if tid:
            o["components"][0]["id"] = tid
        if not active:
            o["active"] = False
        return o

    rewarded = {"name": "RewardedParent", "id": oid + "Rewarded", "active": False,
                "position": [0, -5.5, -0.5], "children": [
                    {"name": "RewardedIcon", "components": [
                        {"type": "SpriteRenderer", "id": oid + "RewardedIcon",
                         "fields": {"sprite": "rewardedIcon"}}]},
                    {"name": "RewardedIconButton", "layer": "HomeMenuRewardedArea",
                     "position": [0.65, 0, 0], "components": [
                         {"type": "SpriteRenderer", "id": oid + "RewardedIconButton",
                          "fields": {"sprite": "rewardedButton"}},
                         {"type": "BoxCollider", "fields": {"size": [3, 2, 0.5]}}]},
                    world_text("RewardedText", "", (0, 0, 0.14), tid=oid + "RewardedText"),
                    world_text("RestartText", "Restart", (0, -1, 0), active=False,
                               tid=oid + "RestartText")]}
    fields = {
        "index": index, "isEvent": is_event, "lockIconParent": H.ref(oid + "Lock"),
        "lockStartScale": [1, 1, 1], "mapText": H.ref(oid + "MapText"),
        "moneyText": H.ref(oid + "MoneyText"), "moneyParent": H.ref(oid + "Money"),
        "pipeUnlockedMaterial": "HomePipeUnlocked", "pipeMeshRenderer": H.ref(oid + "Pipe"),
        "pipeAnimator": H.ref(oid + "PipeAnimator"), "rectangleShape": H.ref(oid + "Frame"),
        "unlockableColor": [0.3, 0.9, 0.3, 1], "defaultColor": [0.6, 0.6, 0.6, 1],
        "notEnoughMoney": H.ref(oid + "Notice"), "notEnoughMoneyText": H.ref(oid + "NoticeText"),
        "mapMeshRenderer": H.ref(oid + "Body"), "mapUnlockedMaterial": "HomeMapUnlocked",
        "mapLockedMaterial": "HomeMapLocked", "rewardedParent": H.ref(oid + "Rewarded"),
        "rewardedIcon": H.ref(oid + "RewardedIcon"),
        "rewardedIconButton": H.ref(oid + "RewardedIconButton"),
        "rewardedText": H.ref(oid + "RewardedText"), "restartText": H.ref(oid + "RestartText"),
    }
    title = f"Event {number}" if is_event else f"Map {number}"
    return {"name": f"{kind}{number}", "id": oid, "layer": "HomeMenuLevel",
            "position": list(pos), "components": [
                {"type": "BoxCollider", "fields": {"size": [8, 8, 1]}},
                {"type": "ShapeRenderer", "id": oid + "Frame",
                 "fields": {"size": [9, 9], "color": [0.6, 0.6, 0.6, 1]}},
                {"type": "HomeMenuLevel", "fields": fields}],
            "children": [
                {"name": "Body", "components": [{"type": "MeshRenderer", "id": oid + "Body",
                                                 "fields": {"materials": ["HomeMapLocked"]}}]},
                {"name": "Pipe", "position": [0, 6.75, 0.5], "components": [
                    {"type": "MeshRenderer", "id": oid + "Pipe",
                     "fields": {"materials": ["HomePipeLocked"]}},
                    {"type": "Animator", "id": oid + "PipeAnimator", "enabled": False,
                     "fields": {"controller": "HomePipe"}}]},
                {"name": "LockIcon", "id": oid + "Lock", "position": [3, 3, -0.5],
                 "components": [{"type": "SpriteRenderer", "fields": {"sprite": "lockIcon"}}]},
                world_text("MapText", title, (0, 2.5, -0.5), 2, tid=oid + "MapText"),
                {"name": "MoneyParent", "id": oid + "Money", "position": [0, -1.5, -0.5],
                 "children": [world_text("MoneyText", "", (0, 0, 0), tid=oid + "MoneyText")]},
                {"name": "NotEnoughMoney", "id": oid + "Notice", "active": False,
                 "position": [0, 0, -1], "children": [],
                 "components": [{"type": "Text", "id": oid + "NoticeText",
                                 "fields": {"text": "", "fontSize": 1.5,
                                            "raycastTarget": False}}]},
                rewarded,
            ]}


def home_map(H):
    """The world object with the tiles and the tab switcher (active from the start, so the
    next-map button reaches the tiles before the pop-up first opens)."""
    maps = [tile(H, "Map", m, m - 1, (0, MAP_Y + (m - 1) * ROW, TILE_Z))
            for m in range(1, MAPS + 1)]
    events = [tile(H, "Event", e, e - 1, (EVENT_X, EVENT_Y + (e - 1) * ROW, TILE_Z))
              for e in range(1, EVENTS + 1)]
    manager = {"type": "HomeTabUIManager", "fields": {
        "tabs": [H.ref(f"homeTab{i}") for i, *_ in TABS],
        "tabButtons": [H.ref(f"homeTabButton{i}") for i, *_ in TABS],
        "playButton": H.ref("homePlayButton"),
        "homeMenuLevels": [H.ref(f"homeMap{m}") for m in range(1, MAPS + 1)],
        "homeMenuEventLevels": [H.ref(f"homeEvent{e}") for e in range(1, EVENTS + 1)]}}
    return {"name": "HomeMap", "components": [manager], "children": [
        {"name": "Maps", "children": maps}, {"name": "Events", "children": events}]}


def home_button_component(mark):
    return {"type": "HomeButton", "fields": {"strength": 10, "vibrato": 10, "randomness": 90,
                                             "exclamationMark": {"ref": mark}}}


def tab_button(H, index, sort, label):
    oid = f"homeTabButton{index}"
    x = -440 + 220 * sort
    return H.node(f"TabButton{index}", oid, (x, -860), (200, 140), [
        {"type": "Image", "id": oid + "Image", "fields": {"sprite": "homeTabDisabled"}},
        {"type": "HomeTabMenuButton", "fields": {
            "index": index, "sortIndex": sort, "buttonRectTransform": H.ref(oid),
            "iconParentRectTransform": H.ref(oid + "Icon"), "buttonText": H.ref(oid + "Text"),
            "clickedWidth": 240, "unclickedWidth": 200,
            "buttonClickedPos": [x, -860], "buttonUnclickedPos": [x - 20, -860],
            "buttonUnclickedPosToRightSide": [x + 20, -860],
            "iconClickedPos": [0, 30], "iconUnclickedPos": [0, 0],
            "iconClickedSize": [1.2, 1.2, 1.2], "iconUnclickedSize": [1, 1, 1],
            "buttonImage": H.ref(oid + "Image"), "activeTabIcon": "homeTabActive",
            "disableTabIcon": "homeTabDisabled", "transitionTime": 0.2}}], [
        H.node("Icon", oid + "Icon", (0, 0), (80, 80),
               [{"type": "Image", "fields": {"raycastTarget": False}}]),
        H.text("Text", oid + "Text", label, (0, -45), (200, 40), active=False)])


def home(H, tab_contents):
    """The home pop-up. `tab_contents` maps a tab's name to the objects it holds besides its
    own (the store's and mini-games' counters the screen manager points at)."""
    tabs = []
    for index, name, _, _ in TABS:
        if index == MISSIONS_TAB:
            continue  # it moves itself in (missions_tab)
        o = H.node(name, f"homeTab{index}", (0, 0), (0, 0), children=tab_contents.get(name, []),
                   active=index == 0, anchor=H.FULL)
        tabs.append(o)
    # Closing goes through the HUD's home button, which also hands the camera back.
    close = H.button("HomeClose", "homeCloseButton", "X", (440, 820), (120, 120))
    play = H.button("PlayButton", "homePlayButton", "Play", (-380, 820), (240, 110))
    for b in (close, play):
        next(c for c in b["components"] if c["type"] == "Button")["fields"] = {
            "onClick": {"calls": [{"target": H.ref("homeButton"), "operation": "ClickEvent"}]}}
    return H.node("HomeTabPopUp", "homeTabPopUp", (0, 0), (0, 0), [], [
        H.node("Tabs", "homeTabs", (0, 0), (0, 0), children=tabs, anchor=H.FULL), play, close, H.node("TabButtons", None, (0, 0), (0, 0), anchor=H.FULL,
                            children=[tab_button(H, i, s, label) for i, _, s, label in TABS])],
        active=False, anchor=H.FULL)


def missions_tab(H, missions):
    """The home pop-up's missions tab with the classic `missions`. It stands active off the
    screen at load, so that it starts then: it moves itself under the pop-up's tabs and hides
    until its tab button shows it (authored inside the hidden pop-up, it would first start when
    shown and hide itself)."""
    o = H.node("MissionsTab", f"homeTab{MISSIONS_TAB}", (10000, 0), (0, 0), [
        {"type": "HomeAchievementPopUp", "fields": {"homeTabParents": H.ref("homeTabs")}}], [
        H.text("Title", None, "Missions", (0, 820), (600, 80)),
        H.text("Hint", None, "Collect the rewards of finished missions", (0, 700), (900, 60))]
        + missions,
        anchor=H.FULL)
    return o


def big_challenge_animator(oid):
    """A button's attention pulse, switched on by the game."""
    return [{"type": "Animator", "id": oid, "enabled": False,
             "fields": {"controller": "ButtonPulse"}}]


def achievement_close(H):
    return H.button("AchievementMenuClose", "achievementMenuCloseGO", "X", (440, 820),
                    (120, 120), extra=[{"type": "AchievementCloseButton"}])


def achievement_header(H):
    return H.node("Header", None, (0, 820), (600, 80), [
        {"type": "Text", "id": "achievementsHeaderText",
         "fields": {"text": "Missions", "raycastTarget": False, "alignment": 4}}])


def settle_achievement_menu(H, menu):
    """The missions menu's header follows the live event's title. The menu stands active off
    the screen at load, so that its header component starts then, puts it in place and hides
    it; authored hidden, it would first start when opened and close the menu 0.2 s later."""
    menu.pop("active", None)
    menu["position"] = [10000, 0, 0]
    menu["components"].append({"type": "AchievementsPopUp",
                               "fields": {"headerText": H.ref("achievementsHeaderText")}})
    return menu


def live_event_sheet(H, children):
    """The live-event menu: a sheet at the bottom of the screen, not a full-screen panel,
    because the home pop-up shows it over the map of levels, whose tiles a full-screen
    blocker would keep from every tap. It doubles as the event's almost-over pop-up: its
    header follows the event's title, and an answer button closes it again."""
    menu = H.node("LiveEventMenu", "liveEventMenu", (0, -420), (1080, 560), [
        {"type": "Image", "fields": {"color": [0, 0, 0, 0.8]}},
        {"type": "LiveEventAlmostFinishingPopUp", "fields": {
            "headerText": H.ref("liveEventHeaderText"), "uIManager": H.ref("uiManager")}}],
        children + [H.button("AlmostOverClose", None, "OK", (400, -200), (200, 90),
                             extra=[{"type": "LiveEventAlmostFinishingPopUpCloseButton"}])],
        active=False)
    return menu


# Effects and hints placed on objects the rest of the layout makes, by object id.
EFFECTS = {
    "homeMark0": [{"type": "UIScaleEffect",
                   "fields": {"scaleSpeedTime": 0.5, "maxScale": 1.2, "minScale": 0.9}}],
    "homeMark1": [{"type": "UIScaleEffect",
                   "fields": {"scaleSpeedTime": 0.5, "maxScale": 1.2, "minScale": 0.9}}],
    "liveEventButtonExclamationMark": [{"type": "UIFadeInOutEffect",
                                        "fields": {"fadeValeu": 0.3, "fadeTime": 0.6}}],
    "achievementsButtonExclamationMark": [{"type": "UIFadeInOutEffect",
                                           "fields": {"fadeValeu": 0.3, "fadeTime": 0.6}}],
    # The home pop-up's tabs: a tab brought to the front goes after the other four.
    "homeTabs": [{"type": "TabController", "fields": {"tabCount": len(TABS) - 1}}],
}


def luck_hint(H):
    """The luck row's icon: a tap floats up what luck does."""
    return H.node("LuckIcon", "luckHintIcon", (-400, 0), (80, 80), [
        {"type": "Image"}, {"type": "LuckHint", "fields": {"floatingText": H.ref("luckHintText")}}],
        [H.text("Hint", "luckHintText", "Luck raises the value of the coins", (0, 90), (500, 50),
                active=False)])


def decorate(H, roots):
    """Adds EFFECTS and the luck hint to the objects of `roots`; every id must be found."""
    found = set()

    def walk(o):
        oid = o.get("id")
        if oid in EFFECTS:
            o["components"].extend(EFFECTS[oid])
            found.add(oid)
        if oid == "luckABParent":
            o.setdefault("children", []).append(luck_hint(H))
            found.add(oid)
        for child in o.get("children", []):
            walk(child)

    for root in roots:
        walk(root)
    wanted = set(EFFECTS) | {"luckABParent"}
    assert found == wanted, f"no objects for {wanted - found}"
