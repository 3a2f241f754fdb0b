#!/usr/bin/env python3
"""Writes the map pack: one template per map in data/templates/LEVELS, and the remote-value
defaults that must agree with it (area prices, level requirements, placed-gear prices, map prices)
into the ABManager of data/scenes/Splash.json.

A map is a short description below; the templates carry each map's LevelHelper with its board
slots, locked areas, multiplier lines and trigger boxes in saved order. Pieces grow by adding
fields to the emit_* functions. Needs nothing beyond python3.

    python3 tools/maps/generate_maps.py [--check]

--check compares instead of writing and fails when a generated file differs.
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS = os.path.join(ROOT, "data", "templates", "LEVELS")
SPLASH = os.path.join(ROOT, "data", "scenes", "Splash.json")

# Area kinds: "m" bought with money, "L" opened once the best gear reaches a level,
# "p" priced from the placed-gear list (map 15's last three, each over one pre-placed gear).
# areas: (kind, slots covered) from the first area on; the areas cover the board's last slots,
# in order, so the open part of a board comes first.
# lines: slots per multiplier line; boxes: trigger boxes.
CLASSIC = [
    # map, slots, areas, lines, boxes
    (1, 28, [("m", 4), ("m", 4), ("L", 4), ("m", 4)], [3] * 8, 0),
    (2, 30, [("m", 4), ("m", 4), ("L", 4), ("m", 4)], [3] * 6, 0),
    (3, 30, [("m", 4), ("L", 4), ("m", 4), ("m", 4)], [3] * 5, 1),
    (4, 32, [("m", 4), ("m", 4), ("L", 4), ("m", 4), ("m", 4)], [3] * 9, 0),
    (5, 32, [("m", 4), ("L", 4), ("m", 4), ("m", 4)], [3] * 5, 1),
    (6, 34, [("m", 4), ("m", 4), ("L", 4), ("m", 4), ("m", 4)], [3] * 6, 0),
    (7, 34, [("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 4)], [3] * 6, 2),
    (8, 36, [("m", 4), ("m", 4), ("L", 4), ("m", 4), ("m", 4)], [3] * 6, 0),
    (9, 36, [("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 4)], [3] * 7, 1),
    (10, 36, [("m", 4), ("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 2)], [3] * 7, 2),
    (11, 38, [("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 4), ("m", 2)], [3] * 7, 0),
    (12, 38, [("m", 4), ("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 2)], [3] * 7, 1),
    (13, 40, [("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 4), ("m", 4)], [3] * 8, 2),
    (14, 40, [("m", 4), ("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 4)], [3] * 8, 0),
    (15, 40, [("m", 4), ("L", 4), ("m", 4), ("m", 4), ("p", 1), ("p", 1), ("p", 1)], [3] * 8, 1),
    (16, 42, [("m", 4), ("m", 4), ("L", 4), ("m", 4), ("m", 4), ("m", 4), ("m", 4)], [3] * 8, 2),
]

# Live events: (file, slots, areas, lines, boxes). The event maps stay within the fixed ranges
# that the start of a new event clears (40 slots, 10 areas, 10 lines, 10 trigger boxes).
# Event 3 (the fourth) opens with an area over its last slot, under which a gear waits.
EVENTS = [
    ("LiveEvent1", 24, [("L", 4), ("L", 4), ("L", 4)], [3] * 4, 0),
    ("LiveEvent2", 26, [("L", 4), ("L", 4), ("L", 4)], [3] * 4, 1),
    ("LiveEvent3", 28, [("L", 4), ("L", 4), ("L", 4), ("L", 4)], [3] * 5, 1),
    ("LiveEvent4", 28, [("L", 1), ("L", 4), ("L", 4), ("L", 4)], [3] * 5, 2),
]

# Which maps' area prices each remote text holds, in the order the texts are joined.
AREA_PRICE_GROUPS = [("Lv1", [1]), ("Lv2", [2]), ("Lv3", [3, 4, 5]), ("Lv6", [6, 7, 8, 9, 10, 11]),
                     ("Lv12", [12, 13]), ("Lv14", [14, 15]), ("Lv16", [16])]

COLUMNS = 4
SPACING = 1.6


def area_price(map_number, position):
    """Money price of a map's area: each map costs about four times the last, and each area of a
    map about two and a half times the one before it."""
    return int(round(400 * 4 ** (map_number - 1) * 2.5 ** position, -1))


def level_requirement(map_number, position):
    return min(70, map_number + 3 + position)


def map_price(map_number):
    """Price of the map after map_number."""
    return int(25000 * 5 ** (map_number - 1))


def slot_position(j):
    return [round((j % COLUMNS - (COLUMNS - 1) / 2) * SPACING, 3), round(-(j // COLUMNS) * SPACING, 3), 0]


def emit_slot(map_number, j):
    return {"name": f"Slot{j}", "id": f"slot{j}", "tag": "GearParentInGame", "position": slot_position(j),
            "components": [{"type": "GearRotateParent", "fields": {"levelIndex": map_number}}]}


def emit_area(i, fields):
    return {"name": f"LockedArea{i}", "children": [
        {"name": "Area", "id": f"area{i}", "components": [{"type": "LockedArea", "fields": fields}]}]}


def emit_line(map_number, i, slots, value):
    return {"name": f"Line{i}", "id": f"line{i}", "components": [{"type": "MultiplierParent", "fields": {
        "levelIndex": map_number, "multiplierValue": value,
        "gearParents": [{"ref": f"slot{s}"} for s in slots]}}]}


def emit_box(i, slots):
    return {"name": f"TriggerBox{i}", "id": f"box{i}", "components": [{"type": "TriggerBox", "fields": {
        "rotateTime": 0.5, "gearParents": [{"ref": f"slot{s}"} for s in slots]}}]}


class Numbering:
    """The flat positions that link areas to the remote lists."""

    def __init__(self):
        self.price_index = 0      # 1-based in ABManager.areaPrices
        self.level_index = 0      # 1-based in ABManager.areaLvlRequirements
        self.placed_index = 0     # 0-based in ABManager.placedGearAreaPrices
        self.prices = {}          # map -> [price per area]
        self.requirements = []
        self.placed_prices = []


def build_map(name, level_index, map_number, slots, areas, lines, boxes, numbering, classic):
    covered = sum(count for _, count in areas)
    assert covered <= slots, name
    # Areas cover the last slots in order; the first area of an event map with a single slot
    # covers the very last one.
    ranges = []
    end = slots
    if not classic and areas[0][1] == 1:
        ranges.append([slots - 1])
        end = slots - 1
        rest = areas[1:]
    else:
        rest = areas
    start = end - sum(count for _, count in rest)
    for _, count in rest:
        ranges.append(list(range(start, start + count)))
        start += count
    area_objects = []
    for i, ((kind, _), covered_slots) in enumerate(zip(areas, ranges)):
        fields = {"lockedGears": [{"ref": f"slot{s}"} for s in covered_slots]}
        if classic:
            numbering.price_index += 1
            fields["index"] = numbering.price_index
            # Every classic area has a price entry; those of level and placed-gear areas are
            # never read, but keep the positions of the flat list in step with the areas.
            numbering.prices.setdefault(map_number, []).append(area_price(map_number, i))
        if kind == "L":
            numbering.level_index += 1
            requirement = level_requirement(map_number, i) if classic else 6 + 4 * i
            fields.update({"isLevelLocked": True, "levelAreaIndex": numbering.level_index,
                           "requiredLevel": requirement})
            numbering.requirements.append(requirement)
        if kind == "p":
            fields.update({"isPlacedGearLocked": True, "placedGearAreaIndex": numbering.placed_index})
            numbering.placed_index += 1
            numbering.placed_prices.append(area_price(map_number, i))
        area_objects.append(emit_area(i, fields))

    line_objects = []
    for i, count in enumerate(lines):
        first = (i * count) % max(1, slots - count + 1)
        line_slots = list(range(first, first + count))
        line_objects.append(emit_line(map_number, i, line_slots, round(1.5 + 0.5 * i, 2)))
    box_objects = [emit_box(i, [i * COLUMNS, i * COLUMNS + 1]) for i in range(boxes)]

    helper = {"levelIndex": level_index,
              "gearParents": [{"ref": f"slot{j}"} for j in range(slots)],
              "lockedAreas": [{"ref": f"area{i}"} for i in range(len(areas))],
              "multiplierParents": [{"ref": f"line{i}"} for i in range(len(lines))],
              "triggerBoxes": [{"ref": f"box{i}"} for i in range(boxes)],
              "gearCostStartValue": 10 * 3 ** (map_number - 1) if classic else 10,
              "gearCostMultiplierPerLevel": 5 * 3 ** (map_number - 1) if classic else 5}
    root = {"name": name, "components": [{"type": "LevelHelper", "fields": helper}], "children": [
        {"name": "Board", "children": [emit_slot(map_number, j) for j in range(slots)]},
        {"name": "LockedAreas", "children": area_objects},
        {"name": "MultiplierLines", "children": line_objects},
        {"name": "TriggerBoxes", "children": box_objects},
    ]}
    return {"objects": [root]}


def _pretty(value, indent):
    pad = " " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {_pretty(v, indent + 2)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value) or all(
                isinstance(v, dict) and set(v) <= {"ref", "template"} for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        return "[\n" + ",\n".join(pad + "  " + _pretty(v, indent + 2) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


def dump(data):
    """JSON with objects one member a line and flat lists on one line."""
    return _pretty(data, 0) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    numbering = Numbering()
    outputs = {}
    for number, slots, areas, lines, boxes in CLASSIC:
        name = f"Level{number:02d}"
        outputs[os.path.join(LEVELS, name + ".json")] = dump(
            build_map(name, number, number, slots, areas, lines, boxes, numbering, True))
    for index, (name, slots, areas, lines, boxes) in enumerate(EVENTS):
        # Event templates carry -1 until the boot data names the current event map 0.
        outputs[os.path.join(LEVELS, name + ".json")] = dump(
            build_map(name, -1, 1, slots, areas, lines, boxes, numbering, False))

    with open(SPLASH) as f:
        splash = json.load(f)
    ab = None
    for obj in splash["objects"]:
        for component in obj.get("components", []):
            if component["type"] == "ABManager":
                ab = component["fields"]
    assert ab is not None, "Splash.json has no ABManager"
    for suffix, maps in AREA_PRICE_GROUPS:
        ab["areaPricesStr" + suffix] = ",".join(str(p) for m in maps for p in numbering.prices[m])
    ab["areaLvlRequirementsStr"] = ",".join(str(r) for r in numbering.requirements)
    ab["placedGearAreaPricesStrLv15"] = ",".join(str(p) for p in numbering.placed_prices)
    ab["nextLevelCostsStr"] = ",".join(str(map_price(m)) for m, *_ in CLASSIC)
    outputs[SPLASH] = dump(splash)

    stale = []
    for path, text in outputs.items():
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
    if stale:
        print("out of date: " + ", ".join(os.path.relpath(p, ROOT) for p in stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
