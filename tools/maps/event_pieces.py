"""The factory around each live-event board, used by generate_maps.py.

- on every event map the belt above the board: its holder, the spawner of its goods at the
  start, the cutter of those goods, and for the goods that survive the cut the shipping box at
  the end; the belt runs only while a gear stands on the board's first start slot, the cutter
  is idle and the box is home;
- beside the board a coin pipe of its own, thrown from by the main gear, and the grinder where
  its coins come down;
- the goods' templates (data/templates/POOL: a diamond cube, a money bundle, a log), their pool
  definitions and the records they use (materials and the cutters' animation).

Each map carries one kind of goods. A diamond cube is broken by the axe and vanishes; money
bundles (cut by the guillotine) and logs (split as they leave the wood cutter) ride on into the
box, which ships them once it holds a load. The scene pays nothing: blue diamonds come from the
board's gears.
"""
import math

# The goods of each event map.
GOODS = {"LiveEvent1": "money", "LiveEvent2": "cube", "LiveEvent3": "wood", "LiveEvent4": "money"}
# Event 2 (the third map) throws its coins to the left; the others throw them up.
THROW_LEFT = {"LiveEvent3"}

BELT_Y = 3.0         # above the board's top row, beyond the main gears' teeth
BELT_HALF = 8.0      # the belt runs from the board's centre minus this to plus this
BELT_SPEED = 0.15    # the holder moves ten times this per second
BELT_SCROLL = 0.6
GOODS_Z = -0.5       # the goods ride above the belt's surface
SPAWN_U = -7.5       # along the belt from its centre
CUTTER_U = -2.0
BOX_U = 4.0
SPACING = {"cube": 2.0, "money": 2.0, "wood": 2.5}
SHIPMENT = 5         # goods per shipment
PIPE_Z = -1.0        # the coin pipe's mouth, as on the classic maps
# The grinder lies under the throw: from 0.3 to 4.3 along it, between the pipe's height and
# the ground, where the thrown coins come down.
GRINDER = (0.3, 4.3)
GRINDER_Z = (-0.4, 0.9)

POOLS = [
    {"tag": "diamondCube", "template": {"template": "POOL/DiamondCube"}, "size": 8,
     "returnTime": 0},
    {"tag": "moneyParentLiveEvent", "template": {"template": "POOL/MoneyParentLiveEvent"},
     "size": 14, "returnTime": 0},
    {"tag": "woodLiveEvent", "template": {"template": "POOL/WoodLiveEvent"}, "size": 14,
     "returnTime": 0},
]


def r3(v):
    return round(v + 0.0, 3)


def vec(x, y, z=0.0):
    return [r3(x), r3(y), r3(z)]


def ref(i):
    return {"ref": i}


def kinematic(gravity=False):
    return {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": gravity}}


def trigger_box(size, center=None):
    fields = {"size": size, "isTrigger": True}
    if center:
        fields["center"] = center
    return {"type": "BoxCollider", "fields": fields}


def particle(object_id, name="Particle", position=None, looping=False):
    o = {"name": name, "components": [{"type": "ParticleSystem", "id": object_id, "fields": {
        "duration": 1.0, "looping": looping, "playOnAwake": False}}]}
    if position:
        o["position"] = position
    return o


# ---- Goods templates ----------------------------------------------------------------------

def goods_template(name, tag, component, pieces, piece_size, root_size, gravity, extra=None):
    """A breakable object: a kinematic root with the trigger the cutters and the box see, and
    its pieces, kinematic until the break."""
    children = []
    for k, at in enumerate(pieces):
        children.append({"name": f"Piece{k}", "id": f"piece{k}", "position": at, "components": [
            kinematic(gravity),
            {"type": "BoxCollider", "fields": {"size": piece_size}},
            {"type": "MeshRenderer", "fields": {"materials": [f"Goods{component}"]}}]})
    fields = {"childRigidbodies": [ref(f"piece{k}") for k in range(len(pieces))]}
    fields.update(extra or {})
    return {"objects": [{
        "name": name, "tag": tag,
        "components": [kinematic(), dict(trigger_box(root_size), id="goodsCollider"),
                       {"type": component, "fields": fields}],
        "children": children}]}


def goods_templates():
    cube = goods_template(
        "DiamondCube", "Block", "DiamondCube",
        [vec(x, y, z) for x in (-0.15, 0.15) for y in (-0.15, 0.15) for z in (-0.15, 0.15)],
        [0.28, 0.28, 0.28], [0.6, 0.6, 0.6], True)
    falling = {"childScale": [1, 1, 1], "myCollider": ref("goodsCollider")}
    money = goods_template(
        "MoneyParentLiveEvent", "MoneyParentLiveEvent", "MoneyObjectLiveEvent",
        [vec(0, 0, z) for z in (-0.1, 0, 0.1)], [0.3, 0.8, 0.08], [0.35, 0.85, 0.35], False,
        falling)
    # A log is scaled to four times its size when it comes on the belt.
    wood = goods_template(
        "WoodLiveEvent", "WoodParentLiveEvent", "WoodObjectLiveEvent",
        [vec(0, -0.06, 0), vec(0, 0.06, 0)], [0.12, 0.11, 0.12], [0.14, 0.25, 0.14], False,
        falling)
    return [("DiamondCube", cube), ("MoneyParentLiveEvent", money), ("WoodLiveEvent", wood)]


def records():
    looks = [("GoodsDiamondCube", [0.4, 0.8, 1, 1]), ("GoodsMoneyObjectLiveEvent", [0.4, 0.8, 0.4, 1]),
             ("GoodsWoodObjectLiveEvent", [0.6, 0.4, 0.2, 1]), ("ShippingBox", [0.7, 0.55, 0.35, 1]),
             ("Cutter", [0.6, 0.6, 0.65, 1]), ("Grinder", [0.3, 0.3, 0.35, 1])]
    out = [{"type": "Material", "name": n, "fields": {"color": c}} for n, c in looks]
    # A cut: the blade comes down on the goods halfway and is back up at the end, when the
    # belt may run again. The goods' collider comes back a second after the break, by when the
    # belt has carried them out of the blade's trigger (blade and bundle are thin along it), so
    # that a cut bundle is not taken for the next one.
    out.append({"type": "AnimatorController", "name": "CutterCut", "fields": {
        "defaultState": "Cut",
        "states": [{"name": "Cut", "length": 1.0, "loop": False,
                    "events": [{"time": 0.5, "operation": "Break"},
                               {"time": 0.95, "operation": "ConveyorStartMove"}]}]}})
    return out


# ---- The factory of one map ---------------------------------------------------------------

def factory(key, bounds, coin_line):
    """(pieces under the map, main-gear fields): the belt and its pieces, the coin pipe and the
    grinder. `coin_line(position)` makes the coin line whose pipe throws from `position`."""
    lo_x, hi_x, lo_y, hi_y = bounds
    cx = (lo_x + hi_x) / 2
    y = hi_y + BELT_Y
    kind = GOODS[key]

    def at(u):
        return vec(cx + u, y, GOODS_Z)

    belt = {"name": "Belt", "position": vec(cx, y, 0), "components": [
                {"type": "LiveEventConveyor", "id": "belt", "fields": {
                    "moveSpeed": BELT_SPEED, "virtualMoveSpeed": BELT_SCROLL,
                    "meshRenderer": ref("beltSurface"), "movingObject": ref("beltHolder")}}],
            "children": [
                {"name": "Surface", "position": vec(0, 0, 0.1), "components": [
                    {"type": "BoxCollider", "fields": {"size": [2 * BELT_HALF, 1.6, 0.2]}},
                    {"type": "MeshRenderer", "id": "beltSurface",
                     "fields": {"materials": ["ConveyorBelt"]}}]},
                {"name": "Holder", "id": "beltHolder", "position": vec(-BELT_HALF, 0, GOODS_Z)}]}
    spawner_type = {"cube": "DiamondCubeSpawner", "money": "MoneyLiveEventSpawner",
                    "wood": "WoodLiveEventSpawner"}[kind]
    distance_field = "minDistanceToSpawnCube" if kind == "cube" else "minDistanceToSpawnMoney"
    spawner = {"name": "Spawner", "id": "spawnPoint", "position": at(SPAWN_U), "components": [
        {"type": spawner_type, "fields": {"spawnPoint": ref("spawnPoint"),
                                          distance_field: SPACING[kind]}}]}
    pieces = [belt, spawner]
    if kind == "wood":
        pieces.append({"name": "WoodCutter", "tag": "WoodCutter", "position": at(CUTTER_U),
                       "components": [trigger_box([0.6, 1.6, 1.6]),
                                      {"type": "WoodCutter", "fields": {"woodParticle": ref("woodChips")}}],
                       "children": [particle("woodChips", "Chips", looping=True),
                                    {"name": "Look", "components": [
                                        {"type": "MeshRenderer", "fields": {"materials": ["Cutter"]}}]}]})
    else:
        cutter = "Axe" if kind == "cube" else "Giotine"
        pieces.append({"name": cutter, "position": at(CUTTER_U), "components": [
            trigger_box([0.2, 1.6, 1.6]),
            {"type": "Animator", "id": "cutterAnim", "enabled": False,
             "fields": {"controller": "CutterCut"}},
            {"type": cutter, "fields": {"animator": ref("cutterAnim")}},
            {"type": "MeshRenderer", "fields": {"materials": ["Cutter"]}}]})
    if kind != "cube":
        # Moved by its tween when it ships, so it carries a body.
        pieces.append({"name": "ShippingBox", "position": at(BOX_U), "components": [
            kinematic(), trigger_box([1.6, 1.6, 1.2]),
            {"type": "BoxLiveEvent", "fields": {"neededMoney": SHIPMENT, "conveyor": ref("belt")}},
            {"type": "MeshRenderer", "fields": {"materials": ["ShippingBox"]}}]})

    # The coin pipe stands where a classic map's would, its coins coming down in the grinder.
    if key in THROW_LEFT:
        mouth = (lo_x - 2.0, hi_y - 2.0)
        u = (-1, 0)
    else:
        mouth = (hi_x + 2.5, lo_y + 2.0)
        u = (0, 1)
    mid = sum(GRINDER) / 2
    length = GRINDER[1] - GRINDER[0]
    depth = GRINDER_Z[1] - GRINDER_Z[0]
    size = [length, 1.4, depth] if u[0] else [1.4, length, depth]
    grinder = {"name": "Grinder", "position": vec(mouth[0] + u[0] * mid, mouth[1] + u[1] * mid,
                                                  sum(GRINDER_Z) / 2),
               "components": [trigger_box(size),
                              {"type": "Grinder", "fields": {
                                  "particles": [ref(f"grinderBurst{k}") for k in range(3)]}},
                              {"type": "MeshRenderer", "fields": {"materials": ["Grinder"]}}],
               "children": [particle(f"grinderBurst{k}", f"Burst{k}") for k in range(3)]}
    pieces += [coin_line(vec(mouth[0], mouth[1], PIPE_Z)), grinder]
    return [{"name": "Factory", "children": pieces}], {"pipeMainAnimator": ref("pipeAnim0")}


def check(key, pieces, slots):
    """The factory stays clear of the board: no piece of it comes within a slot's reach."""
    def walk(objects, origin):
        for o in objects:
            at = [a + b for a, b in zip(origin, o.get("position", [0, 0, 0]))]
            if "position" in o:
                yield o["name"], at
            yield from walk(o.get("children", []), at)
    for name, (x, y, _) in walk(pieces, [0, 0, 0]):
        for sx, sy, _ in slots:
            assert math.hypot(x - sx, y - sy) > 1.7, f"{key}: {name} stands on the board"
