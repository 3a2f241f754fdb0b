#!/usr/bin/env python3
"""Writes the missions' data: the two sets of mission definitions (data/records/missions.json),
the pooled mission row (data/templates/POOL/MissionParent.json), and the missions manager's
fields and the row's pool entry in the game scene (data/scenes/RuvuDudodEruri.json).

Run it after tools/screens/build_hud.py (the manager points into the missions menu the HUD
builder lays out); other objects of the scene are written back unchanged. --check tells
whether the files are current.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAIN = os.path.join(ROOT, "data", "scenes", "RuvuDudodEruri.json")
RECORDS = os.path.join(ROOT, "data", "records", "missions.json")
ROW = os.path.join(ROOT, "data", "templates", "POOL", "MissionParent.json")
sys.path.insert(0, os.path.join(ROOT, "tools", "maps"))
from generate_maps import dump  # noqa: E402  (the scene's shared layout)

BLUE_GEM, MONEY, GEAR, SKIPIT = 0, 1, 2, 3
ROW_TAG = "missionParent"
ROW_HEIGHT, ROW_GAP = 100, 10

# id: (text with {} for the target, classic target, event target)
GOALS = {}
for i, level in enumerate([5, 10, 15, 20, 25, 30, 35]):
    GOALS[i] = ("Reach a level {} gear", level, level)
for i, level in enumerate([3, 5, 8, 10, 12, 15]):
    GOALS[7 + i] = ("Have 3 gears of level {}", level, level)
GOALS[13] = ("Fill every slot of the board", 0, 0)
for i, n in enumerate([10, 50, 100]):
    GOALS[14 + i] = ("Merge {} times", n, n)
for i, (c, e) in enumerate([(1000, 100), (10000, 1000), (100000, 5000), (1000000, 20000)]):
    GOALS[17 + i] = ("Earn {} in total", c, e)
for i, n in enumerate([10, 100, 1000]):
    GOALS[21 + i] = ("Earn {} per second", n, n)
GOALS[24] = ("Get the auto clicker", 1, 1)
GOALS[25] = ("Get double income", 1, 1)
for i, n in enumerate([100, 1000, 10000]):
    GOALS[26 + i] = ("Buy a gear worth {}", n, n)
for i, n in enumerate([50, 200, 500]):
    GOALS[29 + i] = ("Tap the machine {} times", n, n)
for i, level in enumerate([5, 10]):
    GOALS[32 + i] = ("Fill the board with gears of level {} or more", level, level)
for i, n in enumerate([20, 50, 100]):
    GOALS[34 + i] = ("Have gear levels adding up to {}", n, n)
GOALS[37] = ("Get a free gear", 1, 1)
for i, n in enumerate([10, 25, 50, 100]):
    GOALS[38 + i] = ("Buy {} gears", n, n)
GOALS[42] = ("Get {} gears by watching ads", 3, 3)
for i, n in enumerate([5, 10, 20]):
    GOALS[43 + i] = ("Upgrade income {} times", n, n)
for i, n in enumerate([5, 10, 20]):
    GOALS[46 + i] = ("Upgrade gear speed {} times", n, n)
for i, n in enumerate([100, 1000, 10000]):
    GOALS[49 + i] = ("Earn {} from a single gear", n, n)
assert sorted(GOALS) == list(range(52))


def reward(mission_id, event):
    """Event missions pay the event's currency, with a gear or tickets now and then; classic
    missions pay money, gems, tickets and gears in turn."""
    if event:
        if mission_id % 10 == 9:
            return GEAR, 8
        if mission_id % 10 == 4:
            return SKIPIT, 1
        return BLUE_GEM, 50 + 25 * (mission_id % 5)
    kind = [MONEY, BLUE_GEM, MONEY, SKIPIT, MONEY, GEAR][mission_id % 6]
    amount = {MONEY: 500 * (1 + mission_id), BLUE_GEM: 20, SKIPIT: 1, GEAR: 5}[kind]
    return kind, amount


def definition_name(event, mission_id):
    return f"{'Event' if event else 'Classic'}Mission{mission_id}"


def records():
    out = []
    for event in (False, True):
        for mission_id in range(52):
            text, classic, event_target = GOALS[mission_id]
            target = event_target if event else classic
            kind, amount = reward(mission_id, event)
            out.append({"type": "MissionParentScObject", "name": definition_name(event, mission_id),
                        "fields": {"missionText": text.format(target), "id": mission_id,
                                   "rewardType": kind, "rewardAmount": amount,
                                   "targetAmount": target}})
    return {"records": out}


def rect(size):
    return {"type": "RectTransform", "fields": {"sizeDelta": list(size)}}


def text(name, oid, value, pos, size, active=True):
    o = {"name": name, "id": oid, "position": [pos[0], pos[1], 0],
         "components": [rect(size), {"type": "Text", "id": oid + "Text", "fields": {
             "text": value, "raycastTarget": False, "alignment": 4}}]}
    if not active:
        o["active"] = False
    return o


def icon(name, oid, pos, active=True):
    o = {"name": name, "id": oid, "position": [pos[0], pos[1], 0],
         "components": [rect((80, 80)), {"type": "Image", "id": oid + "Image",
                                        "fields": {"raycastTarget": False}}]}
    if not active:
        o["active"] = False
    return o


def row_template():
    collect = {"name": "CollectButton", "id": "collect", "position": [330, 0, 0], "components": [
        rect((200, 90)), {"type": "Image"}, {"type": "Button"},
        # Pulses while the reward waits to be collected.
        {"type": "Animator", "id": "collectAnimator", "enabled": False,
         "fields": {"controller": "ButtonPulse"}},
        {"type": "MissionCollectButton", "fields": {
            "missionParent": {"ref": "row"}, "floatingTextGO": {"ref": "notYet"},
            "moneyIcon": {"ref": "moneyIcon"}, "blueGemIcon": {"ref": "blueGemIcon"},
            "skipItIcon": {"ref": "skipItIcon"}, "gearIcons": {"ref": "gearIcon"},
            "rewardIcon": {"ref": "gearIconImage"}, "rewardIconBG": {"ref": "rewardIconBG"},
            "rewardText": {"ref": "rewardTextText"}, "button": {"ref": "collect"},
            "buttonStartScale": [1, 1, 1], "iconParentStartScale": [1, 1, 1],
            "buttonAnimator": {"ref": "collectAnimator"}}}],
        "children": [
            {"name": "RewardIconBG", "id": "rewardIconBG", "position": [-50, 0, 0],
             "components": [rect((90, 90))], "children": [
                 icon("MoneyIcon", "moneyIcon", (0, 0), False),
                 icon("BlueGemIcon", "blueGemIcon", (0, 0), False),
                 icon("SkipItIcon", "skipItIcon", (0, 0), False),
                 icon("GearIcon", "gearIcon", (0, 0), False)]},
            text("RewardText", "rewardText", "", (40, 0), (110, 50)),
            text("NotYet", "notYet", "Not yet!", (0, 80), (200, 50), active=False)]}
    row = {"name": "MissionParent", "components": [
        rect((900, ROW_HEIGHT)), {"type": "Image", "id": "bg"},
        {"type": "MissionParent", "id": "row", "fields": {
            "missionTextObj": {"ref": "missionTextText"}, "collectButton": {"ref": "collect"},
            "tick": {"ref": "tick"}, "finishParent": {"ref": "finishParent"},
            "icon": {"ref": "iconParent"}, "value": {"ref": "valueParent"}, "bg": {"ref": "bg"},
            "classicGameBGSprite": "missionClassic",
            "classigGameCollectedBGSprite": "missionClassicCollected",
            "slider": {"ref": "sliderSlider"}, "sliderText": {"ref": "sliderTextText"}}}],
        "children": [
            text("MissionText", "missionText", "", (-150, 25), (560, 50)),
            {"name": "Slider", "id": "slider", "position": [-150, -30, 0],
             "components": [rect((560, 24)), {"type": "Slider", "id": "sliderSlider"}]},
            text("SliderText", "sliderText", "", (-150, -30), (300, 36)),
            {"name": "Icon", "id": "iconParent", "position": [-400, 0, 0],
             "components": [rect((100, 100))]},
            {"name": "Value", "id": "valueParent", "position": [330, 0, 0],
             "components": [rect((200, 60))]},
            {"name": "FinishParent", "id": "finishParent", "position": [330, 0, 0],
             "components": [rect((200, 90))]},
            icon("Tick", "tick", (330, 0), False),
            collect]}
    return {"objects": [row]}


def find_component(objects, type_name):
    for o in objects:
        for c in o.get("components", []):
            if c["type"] == type_name:
                return c
        found = find_component(o.get("children", []), type_name)
        if found:
            return found
    return None


def update_scene(scene):
    manager = find_component(scene["objects"], "AchievementManager")
    assert manager is not None, "the game scene has no AchievementManager"
    manager["fields"] = {
        "missionParentScObjectsEvents": [definition_name(True, i) for i in range(52)],
        "missionParentScObjectsClassicGame": [definition_name(False, i) for i in range(52)],
        "content": {"ref": "missionContentEvent"},
        "contentClassicMenu": {"ref": "missionContentClassic"},
        "bgHeight": ROW_HEIGHT, "spaceHeight": ROW_GAP,
        "missionTotalSliderEvent": {"ref": "missionTotalSliderEventSlider"},
        "sliderTextEvent": {"ref": "missionTotalTextEventText"},
        "completeAllMissionButtonEvent": {"ref": "completeAllEvent"},
        "bigChallengeButtonAnimatorEvent": {"ref": "completeAllEventAnimator"},
        "missionTotalSliderClassicGame": {"ref": "missionTotalSliderClassicSlider"},
        "sliderTextClassicGame": {"ref": "missionTotalTextClassicText"},
        "completeAllMissionButtonClassicGame": {"ref": "completeAllClassic"},
        "bigChallengeButtonAnimatorClassicGame": {"ref": "completeAllClassicAnimator"},
    }
    pool = find_component(scene["objects"], "ObjectPool")
    assert pool is not None, "the game scene has no ObjectPool"
    pools = pool.setdefault("fields", {}).setdefault("pools", [])
    at = next((i for i, p in enumerate(pools) if p.get("tag") == ROW_TAG), None)
    if at is None:
        pools.append(dict(POOL_ENTRY))
    else:
        pools[at] = dict(POOL_ENTRY)
    return scene


# Also listed in tools/maps/generate_maps.py, which writes the pool list as a whole.
POOL_ENTRY = {"tag": ROW_TAG, "template": {"template": "POOL/MissionParent"}, "size": 0,
              "returnTime": 0}


def main():
    check = "--check" in sys.argv[1:]
    with open(MAIN) as f:
        scene_before = f.read()
    outputs = {RECORDS: dump(records()), ROW: dump(row_template()),
               MAIN: dump(update_scene(json.loads(scene_before)))}
    stale = []
    for path, text_out in outputs.items():
        before = open(path).read() if os.path.exists(path) else None
        if before == text_out:
            continue
        stale.append(path)
        if not check:
            with open(path, "w") as f:
                f.write(text_out)
    if check and stale:
        for path in stale:
            print("out of date: " + os.path.relpath(path, ROOT), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
