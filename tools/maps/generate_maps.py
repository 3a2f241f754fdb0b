#!/usr/bin/env python3
"""Writes the map pack and what must agree with it:

- one template per map in data/templates/LEVELS: the LevelHelper with its board slots, inventory
  places, main gears (with the tooth colliders that turn with them), big gears, locked areas,
  multiplier lines, trigger boxes and decor, in saved order;
- the pooled gear, income-text and coin templates (data/templates/POOL) and the records they
  use (data/records/board.json: meshes, materials, the machine's click, animator controllers);
- on every classic map its coin station, and on every map the auto-clicker's hand (see
  coin_pieces.py); on every live-event map its factory: the belt with its goods, cutter and
  shipping box, the coin pipe and the grinder (see event_pieces.py);
- in data/scenes/RuvuDudodEruri.json the pool definitions and the camera pose of every board;
- in data/scenes/Splash.json the remote defaults that follow the maps (area prices, level
  requirements, placed-gear prices, map prices);
- in data/records/maps.json the piece counts of every classic map (board slots, locked areas,
  multiplier lines, trigger boxes), which the boot reads instead of parsing every template;
- tests/game/board/SlotGraphs.json, the neighbour graph each board is meant to have, taken from
  the descriptions below (not from distances), which the board tests hold the engine's overlap
  search to.

A map is a short description: a picture of its board (see LEGEND), optionally rings, and the
areas, lines and trigger boxes of its table row. Needs nothing beyond python3.

    python3 tools/maps/generate_maps.py [--check]

--check compares instead of writing and fails when a generated file differs.
"""
import colorsys
import json
import math
import os
import sys

import coin_pieces
import event_pieces

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS = os.path.join(ROOT, "data", "templates", "LEVELS")
POOL = os.path.join(ROOT, "data", "templates", "POOL")
RECORDS = os.path.join(ROOT, "data", "records", "board.json")
SPLASH = os.path.join(ROOT, "data", "scenes", "Splash.json")
MAIN = os.path.join(ROOT, "data", "scenes", "RuvuDudodEruri.json")
ORACLE = os.path.join(ROOT, "tests", "game", "board", "SlotGraphs.json")
PIECES = os.path.join(ROOT, "data", "records", "maps.json")

# ---- Geometry -----------------------------------------------------------------------------
# Cells of a board picture are SPACING apart. A slot's neighbour search reaches
# DETECT + SLOT_RADIUS: past the next cell (1.6) and short of the diagonal one (2.26).
SPACING = 1.6
SLOT_RADIUS = 0.7
DETECT = 1.0
REACH = DETECT + SLOT_RADIUS
# A main gear's teeth reach the gear on the next cell only: the orbit plus the tooth's and the
# gear's radius is past 1.6 and short of 2.26; six teeth leave a gap between two touches.
GEAR_RADIUS = 0.5
TEETH = 6
TOOTH_ORBIT = 0.9
TOOTH_RADIUS = 0.3
# Inventory places stand apart from the board and from each other (beyond REACH).
PLACE_SPACING = 2.0
PLACE_GAP = 3.2
# Boards stand side by side in the world; the live-event boards share one spot (one pose).
MAP_STRIDE = 100.0
EVENT_X = 1600.0
# The pieces that are not slots sit in front of the board, out of the teeth's plane.
FRONT = -1.0
# The board faces the camera: local up (the axis gears turn about) points to -z.
FACING = [-90, 0, 0]
CAMERA_ASPECT = 1080 / 1920
CAMERA_FOV = 60.0
CAMERA_MARGIN = 1.15

# ---- Maps ---------------------------------------------------------------------------------
# LEGEND: o board slot (saved order: reading order, rings first), M main gear, F main gear that
# copies the first main gear (map 2), L power source locked until the gears around it add up
# (maps 4 and 5), B big gear, T trigger box, . nothing. A main gear meshes with the slots next to
# it, which are the map's start slots.
LAYOUTS = {
    1: ["M...", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo"],
    2: ["M.F.F", "ooooo", "ooooo", "ooooo", "ooooo", "ooooo", "ooooo"],
    3: [".ooo.", ".oooB", ".ooo.", "Tooo."],
    4: ["M....", "oooo.", "oooo.", "ooooL", "oooo.", "oooo.", "ooooL", "oooo.", "oooo."],
    5: [".M....", ".oooo.", ".oooo.", "Toooo.", ".ooooL", ".oooo.", ".oooo.", ".ooooL", ".oooo."],
    6: [".M..", ".oo.", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo"],
    7: ["..M...", "..oo..", "Toooo.", ".oooo.", ".ooooB", ".oooo.", ".oooo.", "Toooo.", ".oooo.",
        ".oooo."],
    8: ["M..M", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo"],
    9: [".M...", ".oooo", ".oooo", ".oooo", "Toooo", ".oooo", ".oooo", ".oooo", ".oooo", ".oooo"],
    10: [".M.M.", ".oooo", "Toooo", ".oooo", ".oooo", ".oooo", ".oooo", "Toooo", ".oooo", ".oooo"],
    11: [".M..", ".oo.", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo"],
    12: ["..M..", "..oo.", "oooo.", "oooo.", "ooooT", "oooo.", "oooo.", "oooo.", "oooo.", "oooo.",
         "oooo."],
    13: [".M..M.", ".oooo.", ".oooo.", "Toooo.", ".ooooB", ".oooo.", ".oooo.", ".ooooT", ".oooo.",
         ".oooo.", ".oooo."],
    14: ["..M..", ".oooo", "Boooo", ".oooo", ".oooo", ".oooo", ".oooo", ".oooo", ".oooo", ".oooo",
         ".oooo"],
    15: [".M...", ".oooo", ".oooo", "Toooo", ".oooo", ".oooo", ".oooo", ".oooo", ".oooo", ".oooo",
         ".oooo"],
    16: ["..M...", "..oo..", ".oooo.", "Toooo.", ".oooo.", ".oooo.", ".oooo.", ".ooooT", ".oooo.",
         ".oooo.", ".oooo.", ".oooo."],
    "LiveEvent1": ["M...", "oooo", "oooo", "oooo", "oooo", "oooo", "oooo"],
    "LiveEvent2": [".M...", ".oo..", "oooo.", "ooooT", "oooo.", "oooo.", "oooo.", "oooo."],
    "LiveEvent3": ["M....", "oooo.", "ooooT", "oooo.", "oooo.", "oooo.", "oooo.", "oooo."],
    "LiveEvent4": [".M...", ".oooo", "Toooo", ".oooo", ".oooo", ".oooo", "Toooo", ".oooo"],
}

# Map 3's machine: a main gear in the middle of two rings of slots (the inner ring always turns
# the negative way), above the picture; the outer slot "link" (the lowest) meshes with the
# picture's slot at "cell" (row, column) right under it.
RINGS = {3: {"inner": 6, "outer": 12, "radius": SPACING, "link": 9, "cell": (0, 2)}}

# Area kinds: "m" bought with money, "L" opened once the best gear reaches a level,
# "p" priced from the placed-gear list (map 15's last three, each over one pre-placed gear),
# "S" opened once the gears on a line add up to a sum (LINE_SUM_AREAS).
# areas: (kind, slots covered) from the first area on; the areas cover the board's last slots,
# in order, so the open part of a board comes first.
# lines: slots per multiplier line; boxes: trigger boxes (as many as T in the picture).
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
    ("LiveEvent4", 28, [("L", 1), ("L", 4), ("L", 4), ("S", 4)], [3] * 5, 2),
]

# Main-gear speeds (degrees per second) by map; the caps follow from the map number.
MAIN_SPEED = {1: 90, 2: 80, 3: 100, 4: 80, 5: 80, 6: 85, 7: 100, 8: 100, 9: 105, 10: 105,
              11: 110, 12: 90, 13: 115, 14: 85, 15: 120, 16: 125}
EVENT_SPEED = 95
# Big gears: map -> index into ABManager's bigger-gear lists.
BIG_GEAR_INDEX = {3: 0, 7: 1, 13: 2, 14: 3}
# Lines open from the start (map 1's first two).
OPEN_LINES = {1: 2}

# Slots of a kind of their own, by map and slot: ("x", value) a multiplier slot, whose value is
# added to a full line's in a turn's income, ("lv", level) a slot that takes only gears of
# that level or more. Each stands in the open part of its board, where a player weighs it: the
# multiplier slot ends the map's second line, so the best gear goes there once the line is full;
# the level slot, beside it, is a corner the first gears cannot fill.
SLOT_KINDS = {
    1: {6: ("x", 1.5), 7: ("lv", 6)},
    2: {7: ("x", 1.5), 9: ("lv", 8)},
    5: {6: ("x", 1.5), 11: ("lv", 10)},
    9: {6: ("x", 2), 15: ("lv", 14)},
    13: {6: ("x", 2), 11: ("lv", 18)},
}

# A multiplier line's clicker stands at the rim of the gear on its last slot, on the side away
# from the line: the gear touches it while it sits there, and knocks it each time it turns.
# Nothing else reaches it: the next slot's gear is 1.6 away, a main gear's teeth at least 1.2
# (main gears stand above or beside a start slot, never beside a line's end).
CLICKER_AT = 0.45
CLICKER_RADIUS = 0.1

# Sums of gear levels, which the board recomputes after every move on the live-event map of
# event 3 only, so they stand there: the area opens once the gears on `line` add up to `sum`; a trigger box unlocks while the gears
# around it add up to its need.
LINE_SUM_AREAS = {"LiveEvent4": {3: {"line": [0, 1, 2, 3], "sum": 24}}}
LINE_SUM_BOXES = {"LiveEvent4": {0: 12}}

# The alternative layout of map 1's first area (a remote switch): it covers the row above its
# own too, so the open part of the first map is a row shorter.
ALTERNATIVE_FIRST_AREA = list(range(8, 16))

# Which maps' area prices each remote text holds, in the order the texts are joined.
AREA_PRICE_GROUPS = [("Lv1", [1]), ("Lv2", [2]), ("Lv3", [3, 4, 5]), ("Lv6", [6, 7, 8, 9, 10, 11]),
                     ("Lv12", [12, 13]), ("Lv14", [14, 15]), ("Lv16", [16])]

# ---- Looks ---------------------------------------------------------------------------------
BANDS = [(10, 1), (20, 2), (30, 3), (40, 4), (50, 5), (60, 5), (70, 5)]  # (last level, materials)
RECORD_NAMES = {
    "meshes": ["GearMesh10", "GearMesh20", "GearMesh30", "GearMesh40", "GearMesh50"],
    "gearMaterials": ["GearPart1", "GearPart2", "GearPart3", "GearPart4", "GearPart5"],
}


def area_price(map_number, position):
    """Money price of a map's area: each map costs about four times the last, and each area of a
    map about two and a half times the one before it."""
    return int(round(400 * 4 ** (map_number - 1) * 2.5 ** position, -1))


def level_requirement(map_number, position):
    return min(70, map_number + 3 + position)


def map_price(map_number):
    """Price of the map after map_number."""
    return int(25000 * 5 ** (map_number - 1))


def r3(v):
    return round(v + 0.0, 3)


def vec(x, y, z=0.0):
    return [r3(x), r3(y), r3(z)]


def ref(i):
    return {"ref": i}


# ---- Board description ---------------------------------------------------------------------

class Board:
    """Where every piece of one map stands and which slots are meant to mesh."""

    def __init__(self, key):
        self.slots = []      # (x, y, ring) in saved order; ring: "", "inner", "outer"
        self.bigs = []       # (x, y)
        self.mains = []      # (x, y, kind)
        self.boxes = []      # (x, y)
        self.edges = set()   # frozenset({"s3", "s4"}) between slots ("s") and big-gear slots ("b")
        self.box_links = {}  # slot name -> [box index]
        picture = LAYOUTS[key]
        top = 0.0
        cells = {}
        if key in RINGS:
            top = self.add_rings(RINGS[key])
        for r, row in enumerate(picture):
            for c, ch in enumerate(row):
                cells[(r, c)] = ch
        names = {}
        x0 = -(max(len(row) for row in picture) - 1) / 2 * SPACING
        for (r, c), ch in sorted(cells.items()):
            x, y = x0 + c * SPACING, top - r * SPACING
            if ch == "o":
                names[(r, c)] = f"s{len(self.slots)}"
                self.slots.append((x, y, ""))
            elif ch == "B":
                names[(r, c)] = f"b{len(self.bigs)}"
                self.bigs.append((x, y))
            elif ch in "MFL":
                self.mains.append((x, y, ch, (r, c)))
            elif ch == "T":
                self.boxes.append((x, y, (r, c)))
        for (r, c), name in names.items():
            for other in ((r, c + 1), (r + 1, c)):
                if other in names:
                    self.edges.add(frozenset((name, names[other])))
        self.cell_names = names
        self.ring_names = getattr(self, "ring_names", {})
        if key in RINGS:
            outer = self.ring_names["outer"][RINGS[key]["link"]]
            self.edges.add(frozenset((outer, names[RINGS[key]["cell"]])))
        for k, (_, _, cell) in enumerate(self.boxes):
            for name in self.neighbours(cell, diagonal=False):
                self.box_links.setdefault(name, []).append(k)

    def add_rings(self, rings):
        """The inner ring, then the outer ring with twice as many slots; inner slot k meshes with
        outer slot 2k. Returns where the picture's first row goes (below the rings)."""
        self.ring_names = {}
        radius = rings["radius"]
        for ring, count, rad in (("inner", rings["inner"], radius), ("outer", rings["outer"], 2 * radius)):
            names = []
            for k in range(count):
                a = 2 * math.pi * k / count
                names.append(f"s{len(self.slots)}")
                self.slots.append((rad * math.cos(a), rad * math.sin(a), ring))
            self.ring_names[ring] = names
            for k in range(count):
                self.edges.add(frozenset((names[k], names[(k + 1) % count])))
        for k, inner in enumerate(self.ring_names["inner"]):
            self.edges.add(frozenset((inner, self.ring_names["outer"][2 * k])))
        self.mains.append((0.0, 0.0, "M", None))
        # The picture's first slot sits right under the outer ring's lowest slot.
        return -2 * radius - SPACING

    def neighbours(self, cell, diagonal):
        r, c = cell
        steps = [(-1, 0), (1, 0), (0, -1), (0, 1)]
        if diagonal:
            steps += [(-1, -1), (-1, 1), (1, -1), (1, 1)]
        return [self.cell_names[(r + dr, c + dc)] for dr, dc in steps
                if (r + dr, c + dc) in self.cell_names]

    def main_neighbours(self, main):
        """The slots a main gear's teeth reach."""
        cell = main[3]
        if cell is None:
            return list(self.ring_names["inner"])
        return self.neighbours(cell, diagonal=False)

    def position(self, name):
        if name.startswith("s"):
            x, y, _ = self.slots[int(name[1:])]
        else:
            x, y = self.bigs[int(name[1:])]
        return x, y

    def check(self, label):
        """The distances realise the intended graph: every meant pair within reach, no other."""
        names = [f"s{j}" for j in range(len(self.slots))] + [f"b{k}" for k in range(len(self.bigs))]
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                ax, ay = self.position(a)
                bx, by = self.position(b)
                near = math.hypot(ax - bx, ay - by) < REACH
                assert near == (frozenset((a, b)) in self.edges), f"{label}: {a}-{b}"
        teeth = TOOTH_ORBIT + TOOTH_RADIUS + GEAR_RADIUS
        for main in self.mains:
            meant = set(self.main_neighbours(main))
            for name in names:
                x, y = self.position(name)
                near = math.hypot(main[0] - x, main[1] - y) < teeth
                assert near == (name in meant), f"{label}: main gear at {main[:2]} and {name}"
        for k, (bx, by, _) in enumerate(self.boxes):
            for name in names:
                x, y = self.position(name)
                near = math.hypot(bx - x, by - y) < REACH
                assert near == (k in self.box_links.get(name, [])), f"{label}: box {k} and {name}"

    def bounds(self):
        xs = [p[0] for p in self.slots] + [p[0] for p in self.bigs] + [p[0] for p in self.mains] + \
             [p[0] for p in self.boxes]
        ys = [p[1] for p in self.slots] + [p[1] for p in self.bigs] + [p[1] for p in self.mains] + \
             [p[1] for p in self.boxes]
        return min(xs), max(xs), min(ys), max(ys)


# ---- Pieces --------------------------------------------------------------------------------

def world_text(name, object_id, text, position, size=1, active=True):
    """A label in the world, facing the camera."""
    o = {"name": name, "id": object_id, "position": position,
         "components": [{"type": "Text", "fields": {"text": text, "fontSize": size, "alignment": 4,
                                                    "raycastTarget": False}}]}
    if not active:
        o["active"] = False
    return o


# A slot is turned to face the camera, so its local (x, y, z) stands at (x, z, -y) in the map:
# this is a point below the slot's gear and in front of it, in the slot's own axes.
SLOT_BELOW = vec(0, 0.2, -0.6)


def emit_slot(board, map_number, j, kind=None):
    x, y, ring = board.slots[j]
    fields = {"levelIndex": map_number, "connectionDetectionRadius": DETECT,
              "gearParentLayer": "GearParent", "triggerBoxLayer": "TriggerBox"}
    if ring == "inner":
        fields["isThirdLevelInner"] = True
    if ring == "outer":
        fields["isThirdLevelOuter"] = True
    if j == 0:
        fields["isTutorialPlace"] = True
    extra = []
    if kind and kind[0] == "x":
        # The pin marks the slot; the slot shows its value when it wakes.
        fields.update({"multiplierValue": kind[1], "pin": ref(f"slotPin{j}"),
                       "multiplierText": ref(f"slotMultiplier{j}")})
        extra += [{"name": "Pin", "id": f"slotPin{j}", "components": [
                      {"type": "MeshRenderer", "fields": {"materials": ["SlotPin"]}}]},
                  world_text("MultiplierLabel", f"slotMultiplier{j}", "", SLOT_BELOW, active=False)]
    if kind and kind[0] == "lv":
        # Shown while the slot is empty; the slot writes the level it takes when it wakes.
        fields.update({"isLockedWithLevel": True, "lockedLevel": kind[1],
                       "lockedWithLevelGO": ref(f"slotLevelLock{j}"),
                       "lockedLevelText": ref(f"slotLevelText{j}")})
        extra.append({"name": "LevelLock", "id": f"slotLevelLock{j}", "children": [
            world_text("Label", f"slotLevelText{j}", "", SLOT_BELOW)]})
    return {"name": f"Slot{j}", "tag": "GearParentInGame", "layer": "GearParent",
            "position": vec(x, y), "rotation": FACING,
            "components": [{"type": "SphereCollider", "fields": {"radius": SLOT_RADIUS}}],
            "children": [{"name": "Anchor", "id": f"slot{j}",
                          "components": [{"type": "GearRotateParent", "fields": fields}]}] + extra}


def emit_level_text(name_id, text=""):
    return {"name": "LevelText", "id": name_id, "position": vec(0, 0, -0.3),
            "components": [{"type": "Text", "fields": {"text": text, "fontSize": 2,
                                                       "alignment": 4, "raycastTarget": False}}]}


def emit_big_gear(board, map_number, k):
    x, y = board.bigs[k]
    name = f"b{k}"
    cell = next(c for c, n in board.cell_names.items() if n == name)
    counted = [n for n in board.neighbours(cell, diagonal=True) if n.startswith("s")]
    gear = {"name": "BigGear", "id": f"bigGear{k}", "tag": "OutsideGear", "layer": "Gear",
            "scale": [1.3, 1.3, 1.3],
            "components": [
                {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False}},
                {"type": "SphereCollider", "fields": {"radius": GEAR_RADIUS}},
                {"type": "MeshFilter", "id": f"bigMesh{k}", "fields": {"mesh": "GearMesh50"}},
                {"type": "MeshRenderer", "id": f"bigRenderer{k}", "fields": {"materials": ["BigGearRusty"]}},
                {"type": "OutsideGear", "fields": {
                    "level": 0, "index_": k, "isBigger": True,
                    "biggerGearIndex": BIG_GEAR_INDEX[map_number],
                    "gearParentsBiggerGear": [ref(f"slot{n[1:]}") for n in counted],
                    "rotateTime": 0.35, "levelText": ref(f"bigText{k}"),
                    "meshRenderer": ref(f"bigRenderer{k}"), "myMeshFilter": ref(f"bigMesh{k}"),
                    "bigRustyMaterial": "BigGearRusty", "bigGoldenMaterial": "BigGearGolden",
                    "gearParentLayer": "GearParent"}}],
            "children": [emit_level_text(f"bigText{k}")]}
    fields = {"levelIndex": map_number, "nonAccesable": True, "connectionDetectionRadius": DETECT,
              "gearParentLayer": "GearParent", "triggerBoxLayer": "TriggerBox"}
    return {"name": f"BigSlot{k}", "tag": "GearParentInGame", "layer": "GearParent",
            "position": vec(x, y), "rotation": FACING,
            "components": [{"type": "SphereCollider", "fields": {"radius": SLOT_RADIUS}}],
            "children": [{"name": "Anchor", "id": f"bigSlot{k}",
                          "components": [{"type": "GearRotateParent", "fields": fields}],
                          "children": [gear]}]}


def main_gear_smoke(i):
    """The smoke a main gear gives off while it runs fast; shown only then."""
    return {"name": "Smoke", "id": f"mainSmoke{i}", "active": False, "position": vec(0, 0, -0.5),
            "components": [{"type": "ParticleSystem", "fields": {
                "duration": 1.0, "looping": True, "playOnAwake": True, "emissionRate": 4}}]}


def emit_main_gear(board, map_number, i, main, lock_index, speed):
    x, y, kind, cell = main
    teeth = []
    for t in range(TEETH):
        a = 2 * math.pi * t / TEETH
        teeth.append({"name": f"Tooth{t}", "position": vec(TOOTH_ORBIT * math.cos(a), 0,
                                                           TOOTH_ORBIT * math.sin(a)),
                      "components": [{"type": "SphereCollider", "fields": {"radius": TOOTH_RADIUS}}]})
    fields = {"levelIndex": map_number, "rotateSpeed": speed, "tip": 1, "hapticType": 1,
              "meshRenderers": [ref(f"mainRenderer{i}")], "lockedMaterial": "MainGearLocked",
              "unlockedMaterial": "MainGearUnlocked", "defaultColor": [0.85, 0.85, 0.9, 1],
              "defaultColorLocked": [0.45, 0.45, 0.5, 1], "speedModeColor": [1, 0.55, 0.2, 1]}
    if kind == "F":
        fields["level2LockedOnes"] = True
    if kind == "L":
        fields["index_"] = lock_index
        counted = [n for n in board.neighbours(cell, diagonal=True) if n.startswith("s")]
        fields["gearParents"] = [ref(f"slot{n[1:]}") for n in counted]
        fields["levelFourthText"] = ref(f"mainText{i}")
    children = teeth + [{"name": "Body", "components": [
        {"type": "MeshRenderer", "id": f"mainRenderer{i}", "fields": {"materials": ["MainGearUnlocked"]}}]}]
    if kind == "L":
        children.append(emit_level_text(f"mainText{i}"))
    children.append(main_gear_smoke(i))
    fields["smokeParticle"] = ref(f"mainSmoke{i}")
    return {"name": f"MainGear{i}", "id": f"main{i}", "position": vec(x, y), "rotation": FACING,
            "components": [{"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False}},
                           {"type": "MainGear", "fields": fields}],
            "children": children}


def income_stand_ins(map_number):
    """The income per second reads one main gear per classic map, in map order: a board holds
    its own and, for every other map, a main gear with no teeth that only keeps that map's
    speed (it touches nothing, so it never turns a gear or throws a coin)."""
    return [{"name": f"IncomeGear{m}", "id": f"incomeGear{m}", "components": [
                {"type": "MainGear", "fields": {"levelIndex": m, "rotateSpeed": MAIN_SPEED[m]}}]}
            for m in sorted(MAIN_SPEED) if m != map_number]


def income_gears(map_number, classic, main_count):
    if not classic:
        return [ref(f"main{i}") for i in range(main_count)]
    return [ref("main0") if m == map_number else ref(f"incomeGear{m}") for m in sorted(MAIN_SPEED)]


def emit_place(i, x, y, map_number):
    children = [
        {"name": "Anchor", "id": f"placeAnchor{i}", "components": [
            {"type": "GearRotateParent", "fields": {"levelIndex": map_number,
                                                    "connectionDetectionRadius": DETECT,
                                                    "gearParentLayer": "GearParent"}}]},
        {"name": "InnerBox", "id": f"placeBox{i}", "position": vec(0, 0, 0.4), "components": [
            {"type": "SpriteRenderer", "fields": {"color": [0.9, 0.9, 0.9, 1]}}]},
        {"name": "LockedIcon", "id": f"placeLock{i}", "active": False, "position": vec(0, 0, -0.5)},
    ]
    fields = {"gearParent": ref(f"placeAnchor{i}"), "gearParentSc": ref(f"placeAnchor{i}"),
              "innerBoxSpriteRenderer": ref(f"placeBox{i}"), "innerBoxLockedColor": [0.4, 0.4, 0.4, 1],
              "innerBoxUnlockedColor": [0.9, 0.9, 0.9, 1], "lockedIconGO": ref(f"placeLock{i}")}
    if i == 4:
        children.append({"name": "UnlockButton", "id": "unlockButton", "active": False,
                         "layer": "ExtraSlots", "position": vec(0, 0, FRONT), "components": [
                             {"type": "BoxCollider", "fields": {"size": [1.6, 1.6, 0.2]}}]})
        fields["unlockButton"] = ref("unlockButton")
    return {"name": f"Place{i}", "id": f"place{i}", "tag": "GearParentPlace", "layer": "GearParent",
            "position": vec(x, y), "rotation": FACING,
            "components": [{"type": "SphereCollider", "fields": {"radius": SLOT_RADIUS}},
                           {"type": "GearPlace", "fields": fields}],
            "children": children}


def emit_box_collider(name, points, layer, extra_components, children=None, object_id=None):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    size = [r3(max(xs) - min(xs) + SPACING), r3(max(ys) - min(ys) + SPACING), 0.2]
    o = {"name": name, "layer": layer, "position": vec(cx, cy, FRONT),
         "components": [{"type": "BoxCollider", "fields": {"size": size}}] + extra_components}
    if object_id:
        o["id"] = object_id
        o["components"][0]["id"] = object_id + "Collider"
    if children:
        o["children"] = children
    return o


AREA_DEFAULT_COLOUR = [0.35, 0.35, 0.4, 0.7]
AREA_UNLOCKABLE_COLOUR = [0.3, 0.85, 0.4, 0.8]
# Within an area, in front of its collider: the price icon left of the price text.
AREA_ICON = vec(-0.8, 0, -0.15)
AREA_PRICE = vec(0.4, 0, -0.15)


def area_looks(i, size):
    """An area's frame and outline, its price icon and text, the notice shown when money is
    short, and the particle template played where it opens (kept under an inactive holder, so
    that only its copies play)."""
    w, h = size[0], size[1]
    return [
        {"name": "Frame", "position": vec(0, 0, -0.12), "components": [
            {"type": "ShapeRenderer", "id": f"areaFrame{i}", "fields": {
                "size": [r3(w - 0.1), r3(h - 0.1)], "color": AREA_DEFAULT_COLOUR}}]},
        {"name": "Outline", "position": vec(0, 0, -0.11), "components": [
            {"type": "ShapeRenderer", "id": f"areaOutline{i}", "fields": {
                "size": [w, h], "color": [0.15, 0.15, 0.2, 1]}}]},
        {"name": "Money", "id": f"areaMoney{i}", "position": AREA_ICON, "children": [
            {"name": "Icon", "id": f"areaIcon{i}", "components": [
                {"type": "SpriteRenderer", "id": f"areaIconSprite{i}", "fields": {"sprite": "moneyIcon"}},
                {"type": "LoadingReward", "enabled": False, "fields": {
                    "spriteRenderer": ref(f"areaIconSprite{i}"), "rewardIcon": "adIcon",
                    "loadingIcon": "loadingIcon", "ticketIcon": "ticketIcon"}}]}]},
        world_text("Price", f"areaPrice{i}", "", AREA_PRICE),
        world_text("NotEnoughMoney", f"areaNotEnough{i}", "NOT ENOUGH MONEY", vec(0, 0, -0.3),
                   active=False),
        {"name": "Templates", "active": False, "children": [
            {"name": "UnlockParticle", "id": f"areaParticle{i}", "components": [
                {"type": "ParticleSystem", "fields": {"duration": 1.0, "looping": False,
                                                      "playOnAwake": True}}]}]},
    ]


def alternative_layout(board, covered, alternative):
    """Map 1's first area over more slots (a remote switch): the frame, outline, icon, text and
    collider stretched over the bounding box of the alternative slots, in the area's frame."""
    def box(slots):
        xs = [board.slots[s][0] for s in slots]
        ys = [board.slots[s][1] for s in slots]
        return ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2,
                max(xs) - min(xs) + SPACING, max(ys) - min(ys) + SPACING)
    cx, cy, _, _ = box(covered)
    ax, ay, w, h = box(alternative)
    dx, dy = ax - cx, ay - cy
    return {"lvl1ABBorderSize": vec(w - 0.1, h - 0.1), "lvl1ABBorderOutlineSize": vec(w, h),
            "lvl1ABBorderPos": vec(dx, dy, -0.12), "lvl1ABBorderOutlinePos": vec(dx, dy, -0.11),
            "lvl1ABMoneyPos": vec(AREA_ICON[0] + dx, dy, AREA_ICON[2]),
            "lvl1ABMoneyTextPos": vec(AREA_PRICE[0] + dx, dy, AREA_PRICE[2]),
            "lvl1ABBoxColliderCenter": vec(dx, dy), "lvl1ABBoxColliderSize": vec(w, h, 0.2),
            "lvl1ABLockedGears": [ref(f"slot{s}") for s in alternative]}


def emit_area(board, i, covered, fields):
    points = [board.slots[s][:2] for s in covered]
    fields = dict(fields, costText=ref(f"areaPrice{i}"), notEnoughMoneyText=ref(f"areaNotEnough{i}"),
                  rectangleShape=ref(f"areaFrame{i}"), border=ref(f"areaFrame{i}"),
                  borderOutline=ref(f"areaOutline{i}"), unlockableColor=AREA_UNLOCKABLE_COLOUR,
                  defaultColor=AREA_DEFAULT_COLOUR, icon=ref(f"areaIcon{i}"),
                  unlockAreaParticle=ref(f"areaParticle{i}"), lvl1MoneyGO=ref(f"areaMoney{i}"),
                  lvl1MoneyTextGO=ref(f"areaPrice{i}"), boxCollider=ref(f"area{i}Collider"))
    area = emit_box_collider("Area", points, "LockedArea",
                             [{"type": "LockedArea", "fields": fields}], object_id=f"area{i}")
    area["children"] = area_looks(i, next(c for c in area["components"]
                                          if c["type"] == "BoxCollider")["fields"]["size"])
    return {"name": f"LockedArea{i}", "children": [area]}


def line_segments(board, lines):
    """Runs of `count` slots side by side in a row of the picture, in reading order; when the
    rows run out the next lines shift one cell right (so lines may share slots)."""
    rows = {}
    for (r, c), name in sorted(board.cell_names.items()):
        if name.startswith("s"):
            rows.setdefault(r, []).append((c, int(name[1:])))
    runs = []
    for shift in range(4):
        for r in sorted(rows):
            cells = rows[r]
            for start in range(shift, len(cells)):
                run = cells[start:start + lines[0]]
                if len(run) == lines[0] and run[-1][0] - run[0][0] == lines[0] - 1:
                    runs.append([j for _, j in run])
                    break
    for names in board.ring_names.values():
        for k in range(0, len(names) - lines[0] + 1, lines[0]):
            runs.append([int(n[1:]) for n in names[k:k + lines[0]]])
    return runs[:len(lines)]


def line_particles(i):
    """A line's sparkle when it is ready to open and its burst when it fills up (shown then)."""
    once = {"duration": 1.0, "looping": False, "playOnAwake": False}
    children = [{"name": "ReadyParticle", "id": f"lineReady{i}", "components": [
                    {"type": "ParticleSystem", "fields": once}]},
                {"name": "FullParticle", "id": f"lineFull{i}", "active": False, "components": [
                    {"type": "ParticleSystem", "fields": once}]}]
    return children, {"rewardReadyParticle": ref(f"lineReady{i}"), "fullParticle": ref(f"lineFull{i}")}


def line_pipe(i):
    """The pipe drawn along a line, empty or full like its box; it rests where it is placed."""
    rest = vec(0, -0.9, 0)
    children = [{"name": "Pipe", "id": f"linePipe{i}", "position": rest, "children": [
        {"name": "Body", "id": f"linePipeBody{i}", "components": [
            {"type": "SkinnedMeshRenderer", "fields": {"materials": ["LinePipeEmpty"]}}]}]}]
    return children, {"pipe_": ref(f"linePipe{i}"), "pipeSkinnedMeshRenderer": ref(f"linePipeBody{i}"),
                      "pipeFullMaterial": "LinePipeFull", "pipeEmptyMaterial": "LinePipeEmpty",
                      "pipeLastPosition": rest, "pipeLastScale": [1, 1, 1]}


def emit_line(board, map_number, i, slots, value, is_open):
    points = [board.slots[s][:2] for s in slots]
    children = [
        {"name": "Label", "id": f"lineText{i}", "active": is_open, "position": vec(0, 0.9, 0),
         "components": [{"type": "Text", "fields": {"text": "", "fontSize": 2, "raycastTarget": False}}]},
        {"name": "LockedIcon", "id": f"lineLock{i}", "active": not is_open},
        {"name": "RewardedIcon", "id": f"lineReward{i}", "active": False, "components": [
            {"type": "Animator", "id": f"lineRewardAnim{i}",
             "fields": {"controller": "LineRewardedShake"}}]},
        {"name": "Box", "id": f"lineBox{i}", "components": [
            {"type": "MeshRenderer", "fields": {"materials": ["LineEmpty"]}}]},
    ]
    fields = {"levelIndex": map_number, "multiplierValue": value,
              "gearParents": [ref(f"slot{s}") for s in slots], "isNotLock": is_open,
              "multiplierText": ref(f"lineText{i}"), "lockedIcon": ref(f"lineLock{i}"),
              "rewardedIcon": ref(f"lineReward{i}"),
              "rewardedIconAnim": ref(f"lineRewardAnim{i}"), "boxMeshRenderer": ref(f"lineBox{i}"),
              "fullMaterial": "LineFull", "emptyMaterial": "LineEmpty",
              "defaultColor": [1, 1, 1, 1], "activeColor": [1, 0.85, 0.2, 1]}
    for looks, look_fields in (line_particles(i), line_pipe(i)):
        children += looks
        fields.update(look_fields)
    line = emit_box_collider(f"Line{i}", points, "MultiplierReward",
                             [{"type": "MultiplierParent", "fields": fields}], children, f"line{i}")
    # The clicker beside the line's last slot, in the line's frame; its trigger is out of the
    # touch rays' way.
    sx, sy, _ = board.slots[slots[-1]]
    lx, ly, lz = line["position"]
    children.append({
        "name": "Clicker", "layer": "Ignore Raycast",
        "position": vec(sx + CLICKER_AT - lx, sy - ly, -lz),
        "components": [
            {"type": "SphereCollider", "fields": {"radius": CLICKER_RADIUS, "isTrigger": True}},
            {"type": "Animator", "id": f"clickerAnim{i}", "enabled": False,
             "fields": {"controller": "ClickerClick"}},
            {"type": "IncomeClicker", "id": f"clicker{i}", "fields": {
                "anim": ref(f"clickerAnim{i}"), "multiplierParentSc": ref(f"line{i}")}}]})
    return line


def emit_box(board, key, i):
    x, y, cell = board.boxes[i]
    counted = [n for n in board.neighbours(cell, diagonal=True) if n.startswith("s")]
    # The button gear makes full turns; its teeth, like a main gear's, reach the gears on the
    # cells beside the box and start them while the box is unlocked.
    teeth = []
    for t in range(TEETH):
        a = 2 * math.pi * t / TEETH
        teeth.append({"name": f"Tooth{t}", "position": vec(TOOTH_ORBIT * math.cos(a), 0,
                                                           TOOTH_ORBIT * math.sin(a)),
                      "components": [{"type": "SphereCollider", "fields": {"radius": TOOTH_RADIUS}}]})
    button = {"name": "ButtonGear", "id": f"boxButton{i}", "position": vec(0, 0.1, 0),
              "components": [
                  {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False}},
                  {"type": "TriggerBoxButtonGear", "fields": {"triggerBoxParent": ref(f"box{i}")}}],
              "children": teeth + [{"name": "Body", "components": [
                  {"type": "MeshRenderer", "id": f"boxButtonRenderer{i}",
                   "fields": {"materials": ["MainGearLocked"]}}]}]}
    children = [
        {"name": "RotateGear", "id": f"boxGear{i}", "scale": [0.6, 0.6, 0.6], "components": [
            {"type": "MeshRenderer", "id": f"boxGearRenderer{i}",
             "fields": {"materials": ["MainGearLocked"]}}]},
        button,
        {"name": "RewardedIcon", "id": f"boxIcon{i}", "position": vec(0, 0, -0.6)},
        {"name": "UnlockParticle", "id": f"boxParticle{i}", "components": [
            {"type": "ParticleSystem", "fields": {"duration": 1.0, "looping": False,
                                                  "playOnAwake": False}}]},
    ]
    need = LINE_SUM_BOXES.get(key, {}).get(i)
    line_fields = {}
    if need is not None:
        # Unlocked by the gears around it rather than an advertisement: no ad icon, but the
        # sum and the need on a bar that turns green once the need is met.
        children[2]["active"] = False
        # In the box's own axes (turned like a slot): below it on the board, in front.
        children += [
            {"name": "Progress", "position": vec(0, 0.3, -0.9), "components": [
                {"type": "ShapeRenderer", "id": f"boxProgress{i}", "fields": {
                    "size": [1.2, 0.5], "color": [0.6, 0.25, 0.25, 1]}}]},
            world_text("Need", f"boxNeed{i}", f"0/\n{need}", vec(0, 0.35, -0.9))]
        line_fields = {"isLockedWithLineLevel": True, "neededLevelsToUnlock": need,
                       "neededLevelsText": ref(f"boxNeed{i}"),
                       "progressRectangle": ref(f"boxProgress{i}"),
                       "progressRectangleActivatedColor": [0.3, 0.85, 0.4, 1],
                       "progressRectangleDeactivatedColor": [0.6, 0.25, 0.25, 1]}
    return {"name": f"TriggerBox{i}", "id": f"box{i}", "layer": "TriggerBox", "position": vec(x, y),
            "rotation": FACING,
            "components": [{"type": "SphereCollider", "fields": {"radius": SLOT_RADIUS}},
                           {"type": "TriggerBox", "fields": {
                               "rotateTime": 0.5, "gearParents": [ref(f"slot{n[1:]}") for n in counted],
                               "rotateGear": ref(f"boxGear{i}"), "buttonGear": ref(f"boxButton{i}"),
                               "rotateGearMeshRenderer": ref(f"boxGearRenderer{i}"),
                               "buttonGearMeshRenderers": [ref(f"boxButtonRenderer{i}")],
                               "rotateGearUnlockedMaterial": "MainGearUnlocked",
                               "buttonGearUnlockedMaterial": "MainGearUnlocked",
                               "rotateGearLockedMaterial": "MainGearLocked",
                               "buttonGearLockedMaterial": "MainGearLocked",
                               "rewardedIcon": ref(f"boxIcon{i}"),
                               "unlockParticle": ref(f"boxParticle{i}"),
                               "rotateCompletely": True, "rotateCompletelyRotateTime": 1.0,
                               **line_fields}}],
            "children": children}


class Numbering:
    """The flat positions that link areas to the remote lists."""

    def __init__(self):
        self.price_index = 0      # 1-based in ABManager.areaPrices
        self.level_index = 0      # 1-based in ABManager.areaLvlRequirements
        self.placed_index = 0     # 0-based in ABManager.placedGearAreaPrices
        self.prices = {}          # map -> [price per area]
        self.requirements = []
        self.placed_prices = []


def area_objects(board, key, map_number, slots, areas, numbering, classic):
    covered = sum(count for _, count in areas)
    assert covered <= slots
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
    objects = []
    for i, ((kind, _), covered_slots) in enumerate(zip(areas, ranges)):
        fields = {"lockedGears": [ref(f"slot{s}") for s in covered_slots]}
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
        if kind == "S":
            rule = LINE_SUM_AREAS[key][i]
            assert not set(rule["line"]) & set(s for r in ranges for s in r), \
                f"{key}: area {i} counts slots under an area"
            fields.update({"isLineLevelLocked": True, "requiredLevel": rule["sum"],
                           "gearParentsForLineLock": [ref(f"slot{s}") for s in rule["line"]]})
        if classic and fields["index"] == 1:
            fields.update(alternative_layout(board, covered_slots, ALTERNATIVE_FIRST_AREA))
        objects.append(emit_area(board, i, covered_slots, fields))
    return objects


def x2_income_timer(board):
    """The doubled-income countdown over the board: hidden until the offer is taken; the ring's
    arc and the number are written by the income code while it runs."""
    lo_x, hi_x, _, hi_y = board.bounds()
    timer = {"name": "X2IncomeTimer", "id": "x2Timer", "active": False,
             "position": vec((lo_x + hi_x) / 2, hi_y + 1.5, -1.0), "children": [
                 {"name": "Ring", "id": "x2TimerRing", "components": [
                     {"type": "Image", "fields": {"raycastTarget": False}},
                     {"type": "SpriteRenderer", "fields": {"materials": ["X2IncomeRing"]}}]},
                 world_text("Seconds", "x2TimerSeconds", "", vec(0, 0, -0.1), size=2)]}
    fields = {"x2IncomeTimerParent": ref("x2Timer"), "x2IncomeTimerText": ref("x2TimerSeconds"),
              "x2IncomeTimerFiller": ref("x2TimerRing")}
    return timer, fields


def x2_income_timer_records():
    return [{"type": "Material", "name": "X2IncomeRing", "fields": {
        "color": [1, 0.85, 0.2, 1], "floats": [{"name": "_Arc1", "value": 0}]}}]


def line_pipe_records():
    return [{"type": "Material", "name": "LinePipeFull", "fields": {"color": [1, 0.8, 0.2, 1]}},
            {"type": "Material", "name": "LinePipeEmpty", "fields": {"color": [0.45, 0.45, 0.5, 1]}}]


def line_icon_records():
    # A line ready to open nudges the player now and then with a short pulse of its icon.
    return [{"type": "AnimatorController", "name": "LineRewardedShake", "fields": {
        "defaultState": "Idle", "states": [{"name": "Idle", "length": 1, "loop": True},
                                           {"name": "Scale", "length": 0.4, "loop": False}]}}]


def camera_pose(board, origin_x):
    """Straight in front of the board, far enough to see the board and the places."""
    lo_x, hi_x, lo_y, hi_y = board.bounds()
    lo_y = board.places_y - SPACING / 2
    width, height = hi_x - lo_x + 2 * SPACING, hi_y - lo_y + 2 * SPACING
    half = math.tan(math.radians(CAMERA_FOV / 2))
    distance = max(height / (2 * half), width / (2 * half * CAMERA_ASPECT)) * CAMERA_MARGIN
    return vec(origin_x + (lo_x + hi_x) / 2, (lo_y + hi_y) / 2, -distance), [0, 0, 0]


def build_map(name, key, level_index, map_number, slots, areas, lines, boxes, numbering, classic,
              origin_x):
    board = Board(key)
    assert len(board.slots) == slots, f"{name}: {len(board.slots)} slots drawn, {slots} listed"
    assert len(board.boxes) == boxes, f"{name}: trigger boxes"
    board.check(name)
    lo_x, hi_x, lo_y, _ = board.bounds()
    board.places_y = lo_y - PLACE_GAP
    centre_x = (lo_x + hi_x) / 2
    place_x = [centre_x + (k - 2.5) * PLACE_SPACING for k in range(6)]
    # Places mesh with nothing: not with the board, not with one another.
    for k, px in enumerate(place_x):
        assert all(math.hypot(px - x, board.places_y - y) >= REACH for x, y, _ in board.slots)
        assert k == 0 or px - place_x[k - 1] >= REACH

    kinds = SLOT_KINDS.get(key, {})
    assert all(j < slots - sum(c for _, c in areas) for j in kinds), f"{name}: a slot kind under an area"
    areas_out = area_objects(board, key, map_number, slots, areas, numbering, classic)
    runs = line_segments(board, lines)
    assert len(runs) == len(lines), f"{name}: room for {len(runs)} lines"
    open_lines = OPEN_LINES.get(map_number, 0) if classic else 0
    line_out = [emit_line(board, map_number, i, run, round(1.5 + 0.5 * i, 2), i < open_lines)
                for i, run in enumerate(runs)]
    box_out = [emit_box(board, key, i) for i in range(boxes)]

    speed = MAIN_SPEED[map_number] if classic else EVENT_SPEED
    mains, starts, lock4, lock5 = [], [], [], []
    lock_index = 0
    for i, main in enumerate(board.mains):
        if main[2] == "L":
            lock_index += 1
        mains.append(emit_main_gear(board, map_number, i, main, lock_index, speed))
        if main[2] == "L":
            (lock4 if map_number == 4 else lock5).append(ref(f"main{i}"))
        for n in board.main_neighbours(main):
            if n.startswith("s") and ref(f"slot{n[1:]}") not in starts:
                starts.append(ref(f"slot{n[1:]}"))

    helper = {"levelIndex": level_index,
              "gearParents": [ref(f"slot{j}") for j in range(slots)],
              "gearParentsLevel1StartPoints": starts,
              "gearPlaceParents": [ref(f"place{k}") for k in range(6)],
              "lockedAreas": [ref(f"area{i}") for i in range(len(areas))],
              "multiplierParents": [ref(f"line{i}") for i in range(len(lines))],
              "triggerBoxes": [ref(f"box{i}") for i in range(boxes)],
              "gearCostStartValue": 10 * 3 ** (map_number - 1) if classic else 10,
              "gearCostMultiplierPerLevel": 5 * 3 ** (map_number - 1) if classic else 5,
              "gearIncomesPerLevelSc": "GearIncomesPerLevel",
              "levelParent": ref("coins"),
              "mainGears": [ref(f"main{i}") for i in range(len(board.mains))],
              "gearsToCalculateIncome": income_gears(map_number, classic, len(board.mains)),
              "timerParent": ref("timerParent"),
              "clickSound": ref("clickSound"),
              "extraSlotGearParents": ref("extraSlots")}
    if key in RINGS:
        helper["level3InnerGearRotateParents"] = [ref(f"slot{n[1:]}") for n in board.ring_names["inner"]]
        helper["level3OuterGearRotateParents"] = [ref(f"slot{n[1:]}") for n in board.ring_names["outer"]]
    if board.bigs:
        helper["biggerGears"] = [ref(f"bigGear{k}") for k in range(len(board.bigs))]
        helper["biggerParents"] = [ref(f"bigSlot{k}") for k in range(len(board.bigs))]
    if lock4:
        helper["level4LockedMainGears"] = lock4
    if lock5:
        helper["level5LockedMainGears"] = lock5
    decor, coin_station, factory = [], [], []
    if classic:
        coin_station, decor, decor_fields, main_fields, line_fields = coin_pieces.station(
            map_number, board.bounds(), board.places_y, board.mains, origin_x)
        helper.update(decor_fields)
        for main in mains:
            next(c for c in main["components"] if c["type"] == "MainGear")["fields"].update(main_fields)
        if line_fields:
            # Map 1's first line is its coin line: the pipe hangs under it.
            line = line_out[0]
            pipe = line_fields["pipe"]
            pipe["position"] = [r3(a - b) for a, b in zip(pipe["position"], line["position"])]
            line["children"].append(pipe)
            next(c for c in line["components"] if c["type"] == "MultiplierParent")["fields"][
                "coinInstantiatePoint"] = line_fields["coinInstantiatePoint"]
            # Its clicker plays that pipe as well.
            clicker = next(c for c in line["children"] if c["name"] == "Clicker")
            next(c for c in clicker["components"] if c["type"] == "IncomeClicker")["fields"][
                "pipeAnim"] = ref(next(c for c in pipe["components"] if c["type"] == "Animator")["id"])
    else:
        factory, main_fields = event_pieces.factory(
            key, board.bounds(), lambda at: coin_pieces.coin_line(map_number, 0, at))
        event_pieces.check(name, factory, board.slots)
        for main in mains:
            next(c for c in main["components"] if c["type"] == "MainGear")["fields"].update(main_fields)
    helper["finger"] = ref("fingerCs")
    x2_timer, x2_fields = x2_income_timer(board)
    helper.update(x2_fields)
    helper["levelSc"] = ref("inGameLevel")

    places = [emit_place(k, place_x[k], board.places_y, map_number) for k in range(3)]
    extra = {"name": "ExtraSlots", "id": "extraSlots", "active": False,
             "children": [emit_place(k, place_x[k], board.places_y, map_number) for k in range(3, 6)]}
    root = {"name": name, "position": vec(origin_x, 0),
            "components": [{"type": "LevelHelper", "fields": helper}], "children": [
                # Places first: they mark their slots before the board slots look for neighbours.
                {"name": "Places", "children": places + [extra]},
                {"name": "Board", "children": [emit_slot(board, map_number, j, kinds.get(j))
                                               for j in range(slots)]},
                {"name": "BigGears", "children": [emit_big_gear(board, map_number, k)
                                                  for k in range(len(board.bigs))]},
                {"name": "MainGears", "children": mains},
                {"name": "LockedAreas", "children": areas_out},
                {"name": "MultiplierLines", "children": line_out},
                {"name": "TriggerBoxes", "children": box_out},
                {"name": "Decor", "children": decor},
            ] + factory + [
                {"name": "CoinStation", "children": coin_station},
                {"name": "Coins", "id": "coins"},
                coin_pieces.finger(board.mains[0]),
                {"name": "TimerParent", "id": "timerParent"},
                x2_timer,
                # The map's offer timers: reward gears go on the first free slot in board order.
                {"name": "InGameLevel", "id": "inGameLevel", "components": [
                    {"type": "InGameLevel", "fields": {
                        "index": map_number if classic else 0,
                        "gearParents": [ref(f"slot{j}") for j in range(slots)]}}]},
                {"name": "ClickSound", "id": "clickSound", "components": [
                    {"type": "AudioSource", "fields": {"clip": "MachineClick"}}]},
            ]}
    if classic:
        at = next(k for k, c in enumerate(root["children"]) if c["name"] == "MainGears") + 1
        root["children"].insert(at, {"name": "IncomeGears",
                                     "children": income_stand_ins(map_number)})
    return {"objects": [root]}, board


def oracle_entry(board):
    graph = {}
    names = [f"s{j}" for j in range(len(board.slots))] + [f"b{k}" for k in range(len(board.bigs))]
    for name in names:
        graph[name] = sorted((next(iter(e - {name})) for e in board.edges if name in e),
                             key=lambda n: (n[0], int(n[1:])))
    return {"graph": graph, "boxes": {n: board.box_links[n] for n in sorted(board.box_links)}}


# ---- Pooled templates and records -----------------------------------------------------------

def colour(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return [r3(r), r3(g), r3(b), 1]


def band_colours(last, materials):
    first = last - 9
    out = []
    for level in range(first, last + 1):
        for k in range(materials):
            out.append(colour(level * 0.137 + k * 0.21, 0.55 + 0.08 * k, 0.95 - 0.05 * k))
    return out


def gear_template():
    lists = {}
    for (last, count), key in zip(BANDS, ["until10Colors", "until20Colors", "until30Colors",
                                          "until40Colors", "until50Colors", "until60Colors",
                                          "until70Colors"]):
        lists[key] = band_colours(last, count)
    mats = RECORD_NAMES["gearMaterials"]
    fields = {"isInGame": True, "rotateTime": 0.25, "moveTime": 0.3,
              "incomeSpriteOffset": [0, 0.6, -1.0], "levelText": ref("levelText"),
              "previewChild": ref("preview"), "previewChildGreenMat": "PreviewGreen",
              "previewChildRedMat": "PreviewRed", "previewChildDefaultMat": "PreviewDefault",
              "gearParentLayer": "GearParent", "mergeParticle": ref("mergeParticle"),
              "rwGearParticle": ref("rwGearParticle"), "meshRenderer": ref("renderer"),
              "myMeshFilter": ref("meshFilter")}
    for band, mesh in zip([10, 20, 30, 40, 50], RECORD_NAMES["meshes"]):
        fields[f"until{band}Mesh"] = mesh
        fields[f"until{band}Materials"] = mats[:band // 10]
    fields.update(lists)
    particle = {"duration": 1.0, "looping": False, "playOnAwake": False}
    return {"objects": [{
        "name": "OutsideGear", "tag": "OutsideGear", "layer": "Gear",
        "components": [
            {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "SphereCollider", "fields": {"radius": GEAR_RADIUS}},
            {"type": "MeshFilter", "id": "meshFilter", "fields": {"mesh": "GearMesh10"}},
            {"type": "MeshRenderer", "id": "renderer", "fields": {"materials": [mats[0]]}},
            {"type": "OutsideGear", "fields": fields}],
        "children": [
            emit_level_text("levelText", "1"),
            {"name": "Preview", "id": "preview", "active": False, "components": [
                {"type": "MeshRenderer", "fields": {"materials": ["PreviewDefault"], "castShadows": False}}]},
            {"name": "MergeParticle", "id": "mergeParticle",
             "components": [{"type": "ParticleSystem", "fields": particle}]},
            {"name": "RwGearParticle", "id": "rwGearParticle", "scale": [1.6, 1.6, 1.6],
             "components": [{"type": "ParticleSystem", "fields": particle}]}]}]}


def income_sprite_template():
    return {"objects": [{
        "name": "IncomeSprite",
        "components": [{"type": "IncomeSprite", "fields": {
            "moneyText": ref("moneyText"), "incomeSpriteDisappearTime": 1.2, "upValue": 10,
            "incomex2Color": [1, 0.8, 0.1, 1], "defaultColor": [1, 1, 1, 1],
            "blueDiamondColor": [0.35, 0.7, 1, 1]}}],
        "children": [{"name": "Text", "id": "moneyText", "components": [
            {"type": "Text", "fields": {"text": "", "fontSize": 2, "alignment": 4, "raycastTarget": False}}]}]}]}


def ticket_label_templates():
    """The floating labels of a ticket spend: on the screen (pixels, under the HUD canvas) and
    on the board (world units)."""
    def label(name, fields, size):
        return {"objects": [{
            "name": name,
            "components": [{"type": "RectTransform", "fields": {"sizeDelta": [size * 6, size]}},
                           {"type": "TicketUsed", "fields": dict(fields, startColor=[1, 1, 1, 1])}],
            "children": [{"name": "Text", "id": "text", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": [size * 6, size]}},
                {"type": "Text", "fields": {"text": "-1 TICKET", "fontSize": size, "alignment": 4,
                                            "raycastTarget": False}}]}]}]}
    return [("TicketUsed", label("TicketUsed", {"moneyText": ref("text")}, 40)),
            ("TicketUsedInGame", label("TicketUsedInGame", {"moneyTextInGame": ref("text")}, 1))]


def reward_gear_template():
    """The spinner offered on an empty slot: a gear body cycling through the gear looks, its
    level, the bar that runs out and the tappable label above it."""
    return {"objects": [{
        "name": "RewardGear", "layer": "Gear",
        "components": [
            {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "SphereCollider", "fields": {"radius": GEAR_RADIUS}},
            {"type": "MeshRenderer", "id": "rewardRenderer",
             "fields": {"materials": [RECORD_NAMES["gearMaterials"][0]]}},
            {"type": "RewardGear", "fields": {
                "targetMaterials": RECORD_NAMES["gearMaterials"][:5],
                "meshRenderer": ref("rewardRenderer"), "levelText": ref("rewardLevel"),
                "keepObject": ref("rewardKeep"), "progressSprite": ref("rewardBar")}}],
        "children": [
            emit_level_text("rewardLevel", "1"),
            {"name": "Bar", "id": "rewardBar", "position": vec(0, -0.9, FRONT), "components": [
                {"type": "SpriteRenderer", "fields": {"color": [0.3, 0.9, 0.4, 1],
                                                      "size": [5.12, 1.28]}}]},
            {"name": "Keep", "id": "rewardKeep", "layer": "KeepText", "components": [
                {"type": "BoxCollider", "fields": {"size": [1.6, 0.6, 0.2]}},
                {"type": "Text", "fields": {"text": "GET", "fontSize": 1, "alignment": 4,
                                            "raycastTarget": False}}]}]}]}


def board_records():
    records = [{"type": "Mesh", "name": m, "fields": {}} for m in RECORD_NAMES["meshes"]]
    looks = [("GearPart1", [0.8, 0.8, 0.8, 1]), ("GearPart2", [0.7, 0.7, 0.75, 1]),
             ("GearPart3", [0.6, 0.6, 0.7, 1]), ("GearPart4", [0.5, 0.55, 0.6, 1]),
             ("GearPart5", [0.4, 0.45, 0.5, 1]), ("PreviewGreen", [0.2, 0.9, 0.3, 0.5]),
             ("PreviewRed", [0.95, 0.2, 0.2, 0.5]), ("PreviewDefault", [1, 1, 1, 0.3]),
             ("BigGearRusty", [0.55, 0.3, 0.15, 1]), ("BigGearGolden", [1, 0.8, 0.2, 1]),
             ("MainGearLocked", [0.4, 0.4, 0.45, 1]), ("MainGearUnlocked", [0.85, 0.85, 0.9, 1]),
             ("LineFull", [1, 0.8, 0.2, 1]), ("LineEmpty", [0.5, 0.5, 0.55, 1]),
             ("SlotPin", [1, 0.8, 0.2, 1])]
    records += [{"type": "Material", "name": n, "fields": {"color": c}} for n, c in looks]
    records.append({"type": "AudioClip", "name": "MachineClick", "fields": {"length": 0.12}})
    records += coin_pieces.coin_records(colour)
    # A clicker knocked by a gear springs back: a short stroke, played from 0.4 of the way.
    records.append({"type": "AnimatorController", "name": "ClickerClick", "fields": {
        "defaultState": "Click", "states": [{"name": "Click", "length": 0.3, "loop": False}]}})
    records += event_pieces.records()
    records += x2_income_timer_records() + line_icon_records() + line_pipe_records()
    return {"records": records}


POOLS = [
    {"tag": "outsideGear", "template": {"template": "POOL/OutsideGear"}, "size": 48, "returnTime": 0},
    {"tag": "incomeSprite", "template": {"template": "POOL/IncomeSprite"}, "size": 24, "returnTime": 0},
    {"tag": "ticketUsed", "template": {"template": "POOL/TicketUsed"}, "size": 2, "returnTime": 0},
    {"tag": "ticketUsedInGame", "template": {"template": "POOL/TicketUsedInGame"}, "size": 2,
     "returnTime": 0},
    {"tag": "rewardGear", "template": {"template": "POOL/RewardGear"}, "size": 1, "returnTime": 0},
] + coin_pieces.coin_pools() + event_pieces.POOLS + [
    # The missions' rows (tools/missions/build_missions.py writes the row's template).
    {"tag": "missionParent", "template": {"template": "POOL/MissionParent"}, "size": 0,
     "returnTime": 0},
    # The free token claim's flight: a spawner per claim and its flying token images.
    {"tag": "tokenSpawner", "template": {"template": "POOL/TokenSpawner"}, "size": 1,
     "returnTime": 0},
    {"tag": "tokenImage", "template": {"template": "POOL/TokenImage"}, "size": 10,
     "returnTime": 0},
]


# The LevelHelper lists whose lengths lay out the saved per-map arrays.
PIECE_LISTS = ["gearParents", "lockedAreas", "multiplierParents", "triggerBoxes"]


def piece_counts(templates):
    """The record of the classic maps' piece counts, map 1 first, read off their templates."""
    fields = {"templates": [name for name, _ in templates]}
    for field in PIECE_LISTS:
        fields[field] = []
    for name, data in templates:
        helper = next(c["fields"] for c in data["objects"][0]["components"]
                      if c["type"] == "LevelHelper")
        for field in PIECE_LISTS:
            fields[field].append(len(helper[field]))
    return {"records": [{"type": "MapPieceCounts", "name": "MapPieceCounts", "fields": fields}]}


def update_main_scene(scene, poses):
    camera = None
    pool = None
    for obj in scene["objects"]:
        for component in obj.get("components", []):
            if component["type"] == "CameraController":
                camera = component["fields"]
            if component["type"] == "ObjectPool":
                pool = component["fields"]
    assert camera is not None, "the main scene has no CameraController"
    camera["levelCamPositions"] = [p for p, _ in poses]
    camera["levelCamRotations"] = [r for _, r in poses]
    if pool is None:
        pool = {}
        scene["objects"].append({"name": "ObjectPool", "components": [
            {"type": "ObjectPool", "fields": pool}]})
    pool["pools"] = POOLS
    coin_pieces.tag_ground(scene)


# ---- Output ----------------------------------------------------------------------------------

def _flat(value):
    return not isinstance(value, (dict, list))


def _pretty(value, indent):
    pad = " " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        if set(value) <= {"ref", "template"}:
            return json.dumps(value)
        items = [f'{pad}  {json.dumps(k)}: {_pretty(v, indent + 2)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(_flat(v) for v in value) or all(
                isinstance(v, dict) and set(v) <= {"ref", "template"} for v in value) or all(
                isinstance(v, list) and all(_flat(x) for x in v) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        return "[\n" + ",\n".join(pad + "  " + _pretty(v, indent + 2) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


def dump(data):
    """JSON with objects one member a line and flat lists (and lists of them) on one line."""
    return _pretty(data, 0) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    numbering = Numbering()
    outputs = {}
    oracle = {}
    poses = []
    classic_maps = []
    for number, slots, areas, lines, boxes in CLASSIC:
        name = f"Level{number:02d}"
        origin = MAP_STRIDE * (number - 1)
        data, board = build_map(name, number, number, number, slots, areas, lines, boxes,
                                numbering, True, origin)
        outputs[os.path.join(LEVELS, name + ".json")] = dump(data)
        classic_maps.append((name, data))
        oracle[name] = oracle_entry(board)
        poses.append(camera_pose(board, origin))
    event_poses = []
    for name, slots, areas, lines, boxes in EVENTS:
        # Event templates carry -1 until the boot data names the current event map 0.
        data, board = build_map(name, name, -1, 1, slots, areas, lines, boxes, numbering, False,
                                EVENT_X)
        outputs[os.path.join(LEVELS, name + ".json")] = dump(data)
        oracle[name] = oracle_entry(board)
        event_poses.append(camera_pose(board, EVENT_X))
    # One pose serves every live event: the one that frames the largest of them.
    poses.append(min(event_poses, key=lambda p: p[0][2]))
    outputs[os.path.join(POOL, "OutsideGear.json")] = dump(gear_template())
    outputs[os.path.join(POOL, "IncomeSprite.json")] = dump(income_sprite_template())
    outputs[os.path.join(POOL, "RewardGear.json")] = dump(reward_gear_template())
    for name, template in ticket_label_templates():
        outputs[os.path.join(POOL, name + ".json")] = dump(template)
    for name, template in coin_pieces.coin_templates():
        outputs[os.path.join(POOL, name + ".json")] = dump(template)
    for name, template in event_pieces.goods_templates():
        outputs[os.path.join(POOL, name + ".json")] = dump(template)
    outputs[RECORDS] = dump(board_records())
    outputs[ORACLE] = dump(oracle)
    outputs[PIECES] = dump(piece_counts(classic_maps))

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

    with open(MAIN) as f:
        scene = json.load(f)
    update_main_scene(scene, poses)
    outputs[MAIN] = dump(scene)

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
