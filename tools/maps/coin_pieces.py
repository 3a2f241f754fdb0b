"""The coin side of the map pack, used by generate_maps.py.

- the coin templates (data/templates/POOL/Coin<k>.json and Coin<k>Spline.json, one per coin kind)
  and their pool definitions (tag: the kind in decimal digits, alone or followed by "Spline");
- on every classic map the coin station beside the board: the pipe that throws the coins (or,
  on the spline maps, the spline and its fall point), the belt, and the three alternative
  collector decors the board chooses between: the usual collector (piggy trucks, a plane box,
  forklift boxes or a conveyor end), the cover, and on map 1 the coin machine; drones and
  boost zones;
- on every map the auto-clicker's hand;
- the records these use (materials and animator controllers).

The boards lie on a table seen from above (gravity along +z); each station stands beside its
board, so that coins never cross its slots, gears or lines.
"""
import math

COIN_KINDS = 15
COIN_MASS = 0.5

# Where each map's coins come from: a main gear's spline on these maps, a pipe elsewhere.
SPLINE_MAPS = {3, 11, 12}
# The push of a thrown coin by map (the coin's own table): sideways on maps 4 and 7, up
# elsewhere; with the remote "cover on every map" switch, down on map 1 and the other way on
# map 7. Map 7 stands right of the origin, so its pipes always throw to the right.
THROW = {4: "left", 7: "right"}
COVER_THROW = {1: "down", 7: "left"}
# Maps with two pipes (their main gears pick one by their angle).
TWO_PIPES = {7, 8}
# The usual collector at the end of each map's belt.
COLLECTOR = {4: "plane", 8: "plane", 7: "forklift", 15: "forklift",
             3: "end", 11: "end", 12: "end"}  # every other map: the piggy trucks
DRONE_MAPS = {12, 16}

BELT_SPEED = 0.15    # the holders move ten times this per second
BELT_SCROLL = 0.6
TRUCK_VOLUME = 14
BOX_VOLUME = 12
COVER_VOLUME = 10
MACHINE_VOLUME = 100
MACHINE_PAYOUT = 30  # seconds of income


def r3(v):
    return round(v + 0.0, 3)


def vec(x, y, z=0.0):
    return [r3(x), r3(y), r3(z)]


def ref(i):
    return {"ref": i}


# ---- Coin templates -----------------------------------------------------------------------

def coin_scale(kind):
    """Coins (kinds 0 to 6) are flat discs, gems round."""
    return [0.45, 0.12, 0.45] if kind <= 6 else [0.35, 0.35, 0.35]


def coin_template(kind, spline):
    name = f"Coin{kind}" + ("Spline" if spline else "")
    scale = coin_scale(kind)
    fields = {"rb": ref("body"), "moneyIndex": kind, "myCollider": ref("collider"),
              "myScale": scale, "volume": r3(1 + 0.1 * kind),
              "progressForMachine": r3(1 + 0.5 * kind)}
    components = [
        {"type": "RigidBody", "id": "body", "fields": {"mass": COIN_MASS, "friction": 0.6}},
        # World radius about 0.2 whatever the kind's shape.
        {"type": "SphereCollider", "id": "collider", "fields": {"radius": r3(0.2 / max(scale))}},
        {"type": "MeshRenderer", "fields": {"materials": [f"CoinKind{kind}"], "castShadows": False}},
    ]
    if spline:
        components.append({"type": "SplineFollower", "id": "follower",
                           "fields": {"follow": False, "followSpeed": 2}})
        fields["splineFollower"] = ref("follower")
    components.append({"type": "Coin", "fields": fields})
    # On a layer that touch rays ignore, so coins never take a tap meant for a gear.
    return name, {"objects": [{"name": name, "tag": "Coin", "layer": "Ignore Raycast",
                               "scale": scale, "components": components}]}


def coin_templates():
    return [coin_template(k, spline) for k in range(COIN_KINDS) for spline in (False, True)]


def coin_pools():
    pools = []
    for k in range(COIN_KINDS):
        pools.append({"tag": str(k), "template": {"template": f"POOL/Coin{k}"}, "size": 6,
                      "returnTime": 0})
        pools.append({"tag": f"{k}Spline", "template": {"template": f"POOL/Coin{k}Spline"},
                      "size": 3, "returnTime": 0})
    return pools


def tag_ground(scene):
    """The main scene's ground plane, under every board, takes back the coins that land on it."""
    objects = scene["objects"]
    k = next(i for i, o in enumerate(objects) if o["name"] == "Ground")
    tagged = {"name": "Ground", "tag": "Ground"}
    tagged.update((key, value) for key, value in objects[k].items() if key not in tagged)
    objects[k] = tagged


# ---- Records --------------------------------------------------------------------------------

def coin_records(colour):
    records = []
    for k in range(COIN_KINDS):
        c = colour(0.12 + 0.06 * k, 0.75, 0.95) if k <= 6 else colour(0.45 + 0.07 * k, 0.6, 0.9)
        records.append({"type": "Material", "name": f"CoinKind{k}", "fields": {"color": c}})
    records += [
        {"type": "Material", "name": "ConveyorBelt", "fields": {
            "color": [0.3, 0.3, 0.32, 1], "textureOffsets": [{"name": "_BaseMap", "value": [1, 1]}]}},
        {"type": "Material", "name": "FingerRing", "fields": {
            "color": [1, 1, 1, 1], "floats": [{"name": "_Arc1", "value": 0}]}},
        {"type": "Material", "name": "Collector", "fields": {"color": [0.95, 0.55, 0.65, 1]}},
        {"type": "Material", "name": "Hand", "fields": {"color": [1, 0.85, 0.7, 1]}},
        {"type": "AnimatorController", "name": "PipeCoin", "fields": {
            "parameters": [{"name": "isCoin", "type": 2}],
            "defaultState": "Idle",
            # A main gear's contact plays "Coin" from 0.3 of the way: the throw follows at
            # once, then one every loop while the pipe runs.
            "states": [{"name": "Idle", "length": 1, "loop": True},
                       {"name": "Coin", "length": 0.6, "loop": True,
                        "events": [{"time": 0.2, "operation": "InstantiateCoin"}]}]}},
        {"type": "AnimatorController", "name": "FingerTap", "fields": {
            "states": [{"name": "Tap", "length": 0.5, "loop": True,
                        "events": [{"time": 0.25, "operation": "PlayClickParticle"}]}]}},
        {"type": "AnimatorController", "name": "MachineRun", "fields": {
            "states": [{"name": "Run", "length": 1, "loop": True}]}},
        {"type": "AnimatorController", "name": "ConveyorEnd", "fields": {
            "states": [{"name": "Open", "length": 1}]}},
    ]
    return records


# ---- Station geometry ---------------------------------------------------------------------
# The boards lie on the table and the camera looks down on them: gravity pulls along +z, onto
# the main scene's ground plane at z = 1, which takes back every coin that lands on it. A
# station stands beside its board. In its own frame u runs the way the coins are thrown, w
# across, z down; its pieces are laid out at these heights (smaller z is higher):
PIPE_Z = -1.0       # the pipe's mouth, above the board's pieces
BELT1_TOP = -0.4    # the belt under the throw
BELT2_TOP = 0.0     # the lower belt after it
BIN_RIM = 0.25      # the collectors' walls, low enough for the coins leaving a belt
BIN_FLOOR = 0.8     # and their floors, above the ground
# Direction of the throw -> angle of the station's u axis from +x.
ANGLE = {"right": 0, "up": 90, "left": 180, "down": -90}


class Station:
    """A frame at a pipe's mouth (x, y in the map) turned so that u is the throw's direction."""

    def __init__(self, x, y, direction):
        self.x, self.y, self.angle = x, y, ANGLE[direction]

    def frame(self, name, children, object_id=None):
        o = {"name": name, "position": vec(self.x, self.y, 0), "rotation": [0, 0, self.angle],
             "children": children}
        if object_id:
            o["id"] = object_id
        return o

    def world(self, origin_x, u, w, z):
        a = math.radians(self.angle)
        return vec(origin_x + self.x + u * math.cos(a) - w * math.sin(a),
                   self.y + u * math.sin(a) + w * math.cos(a), z)


def box(name, centre, size, tag=None, trigger=False, object_id=None, extra=None, children=None):
    o = {"name": name, "position": centre,
         "components": [{"type": "BoxCollider", "fields": {"size": size, "isTrigger": trigger}}]}
    if tag:
        o["tag"] = tag
    if object_id:
        o["id"] = object_id
    if extra:
        o["components"] += extra
    if children:
        o["children"] = children
    return o


def kinematic():
    return {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False}}


def bin_shape(prefix, area_tag, length=1.8, width=1.3):
    """The floor, walls and trigger of a collector around its own origin, open at the top; the
    trigger, inside the walls, is the collector's money parent."""
    rim, floor = BIN_RIM, BIN_FLOOR
    wall_z, wall_h = (rim + floor) / 2, floor - rim
    return [
        box("Floor", vec(0, 0, floor + 0.1), [length, width, 0.2]),
        box("WallIn", vec(-length / 2, 0, wall_z), [0.1, width, wall_h]),
        box("WallOut", vec(length / 2, 0, wall_z), [0.1, width, wall_h]),
        box("WallLeft", vec(0, width / 2, wall_z), [length, 0.1, wall_h]),
        box("WallRight", vec(0, -width / 2, wall_z), [length, 0.1, wall_h]),
        box("MoneyParent", vec(0, 0, wall_z), [length - 0.2, width - 0.2, wall_h], tag=area_tag,
            trigger=True, object_id=f"{prefix}Money"),
        {"name": "Look", "id": f"{prefix}Look", "components": [
            {"type": "MeshRenderer", "fields": {"materials": ["Collector"]}}]},
    ]


# Along u in the station: the belt under the throw, the lower belt, the collector.
BELT1 = (0.3, 4.3)
BELT2 = (4.1, 7.1)
COLLECTOR_U = 7.8
END_U = 5.2  # the conveyor end, right after the first belt


# ---- Collectors -------------------------------------------------------------------------------

def trucks():
    """Two piggy trucks: one stands at the end of the belts and collects, the other waits
    beside it; a full one drives off the other way while the waiting one comes in."""
    stand, go, start = vec(COLLECTOR_U, 0, 0), vec(COLLECTOR_U, 3.0, 0), vec(COLLECTOR_U, -3.0, 0)

    def truck(i, position):
        return {"name": f"Piggy{i}", "id": f"piggy{i}", "position": position,
                "components": [kinematic(), {"type": "Piggy", "id": f"piggy{i}Cs", "fields": {
                    "maxVolume": TRUCK_VOLUME, "moneyParent": ref(f"piggy{i}Money"),
                    "piggyParent": ref("piggyPair"), "movingObjects": [ref(f"piggy{i}Look")]}}],
                "children": bin_shape(f"piggy{i}", "PiggyArea")}
    return {"name": "PiggyTrucks", "components": [
                {"type": "PiggyParent", "id": "piggyPair", "fields": {
                    "piggy1": ref("piggy1"), "piggy2": ref("piggy2"), "piggy1Cs": ref("piggy1Cs"),
                    "piggy2Cs": ref("piggy2Cs"), "piggyStartPosition": ref("piggyStart"),
                    "piggyStandPosition": ref("piggyStand"), "piggyGoPosition": ref("piggyGo")}}],
            "children": [truck(1, stand), truck(2, start),
                         {"name": "Stand", "id": "piggyStand", "position": stand},
                         {"name": "Go", "id": "piggyGo", "position": go},
                         {"name": "Start", "id": "piggyStart", "position": start}]}


def plane_box():
    """A box that the plane, flying low over it, empties."""
    collector = {"name": "PlaneBox", "id": "planeBox", "tag": "PlaneBox", "position": vec(COLLECTOR_U, 0, 0),
                 "components": [kinematic(),
                                # Up to where the plane flies, so that its flight meets it.
                                {"type": "BoxCollider", "fields": {"size": [1.8, 1.3, 3.0],
                                                                   "center": [0, 0, -0.6], "isTrigger": True}},
                                {"type": "PlaneBox", "fields": {"maxVolume": BOX_VOLUME,
                                                                "moneyParent": ref("planeBoxMoney"),
                                                                "plane": ref("plane")}}],
                 "children": bin_shape("planeBox", "PlaneBoxArea")}
    start, target = vec(COLLECTOR_U, -5, -1.5), vec(COLLECTOR_U, 5, -1.5)
    plane = {"name": "Plane", "position": start,
             "components": [kinematic(),
                            {"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": True}},
                            {"type": "Plane", "id": "plane", "fields": {
                                "startPosition": ref("planeStart"), "targetPosition": ref("planeTarget")}}]}
    return {"name": "PlaneCollector", "children": [
        collector, plane, {"name": "PlaneStart", "id": "planeStart", "position": start},
        {"name": "PlaneTarget", "id": "planeTarget", "position": target}]}


def forklift(st, origin_x):
    """Two boxes taken away in turn by a forklift. A box reappears at the collecting spot, kept
    as a position in the world, where it stands without a parent."""
    spot = vec(COLLECTOR_U, 0, 0)
    world = st.world(origin_x, COLLECTOR_U, 0, 0)

    def collector(i):
        return {"name": f"ForkliftBox{i}", "position": spot, "components": [
                    kinematic(), {"type": "ForkliftBox", "id": f"forkliftBox{i}", "fields": {
                        "maxVolume": BOX_VOLUME, "moneyParent": ref(f"forkliftBox{i}Money"),
                        "forklift": ref("forklift"), "startPosition": world}}],
                "children": bin_shape(f"forkliftBox{i}", "ForkliftBoxArea")}
    start, target = vec(COLLECTOR_U, 3.5, 0), vec(COLLECTOR_U, 1.2, 0)
    truck = {"name": "Forklift", "position": start,
             "components": [kinematic(),
                            {"type": "BoxCollider", "fields": {"size": [1.0, 1.0, 1.0], "isTrigger": True}},
                            {"type": "Forklift", "id": "forklift", "fields": {
                                "startPosition": ref("forkliftStart"), "targetPosition": ref("forkliftTarget"),
                                "box1": ref("forkliftBox1"), "box2": ref("forkliftBox2")}}]}
    return {"name": "ForkliftCollector", "children": [
        collector(1), collector(2), truck,
        {"name": "ForkliftStart", "id": "forkliftStart", "position": start},
        {"name": "ForkliftTarget", "id": "forkliftTarget", "position": target}]}


def conveyor_end():
    """The end of the belt: it opens every few seconds and lets its coins drop out of play."""
    shape = [part for part in bin_shape("end", "DestroyArea", length=1.6) if part["name"] != "MoneyParent"]
    wall_z, wall_h = (BIN_RIM + BIN_FLOOR) / 2, BIN_FLOOR - BIN_RIM
    area = {"name": "DestroyArea", "tag": "DestroyArea", "position": vec(0, 0, wall_z), "components": [
        {"type": "BoxCollider", "fields": {"size": [1.4, 1.1, wall_h], "isTrigger": True}},
        {"type": "Animator", "id": "endAnim", "enabled": False, "fields": {"controller": "ConveyorEnd"}},
        {"type": "ConveyorDestroyArea", "fields": {"anim": ref("endAnim")}}]}
    return {"name": "ConveyorEnd", "position": vec(END_U, 0, 0), "children": shape + [area]}


def belts(second, trucks_follow):
    """The belt under the throw and, when `second`, the lower one after it; each carries its
    coins on a holder of its own (the second one's waits while the trucks swap)."""
    length1, length2 = BELT1[1] - BELT1[0], BELT2[1] - BELT2[0]
    children = [
        {"name": "Surface", "tag": "Conveyor", "position": vec(sum(BELT1) / 2, 0, BELT1_TOP + 0.1),
         "components": [{"type": "BoxCollider", "fields": {"size": [length1, 1.0, 0.2]}},
                        {"type": "MeshRenderer", "id": "beltRenderer", "fields": {"materials": ["ConveyorBelt"]}}]},
        {"name": "Holder1", "id": "beltHolder1", "position": vec(BELT1[0], 0, BELT1_TOP)},
    ]
    fields = {"moveSpeed": BELT_SPEED, "virtualMoveSpeed": BELT_SCROLL,
              "meshRenderer": ref("beltRenderer"), "movingObject": ref("beltHolder1")}
    if second:
        children += [
            {"name": "Surface2", "tag": "Conveyor2", "position": vec(sum(BELT2) / 2, 0, BELT2_TOP + 0.1),
             "components": [{"type": "BoxCollider", "fields": {"size": [length2, 1.0, 0.2]}}]},
            {"name": "Holder2", "id": "beltHolder2", "position": vec(BELT2[0], 0, BELT2_TOP)},
        ]
        fields["movingObject2"] = ref("beltHolder2")
        if trucks_follow:
            fields["piggyParent"] = ref("piggyPair")
    return {"name": "Belt", "components": [{"type": "Conveyor", "fields": fields}], "children": children}


def cover():
    """The cover where the throw comes down: its two doors are its floor."""
    rim, floor = BIN_RIM, BIN_FLOOR
    wall_z, wall_h = (rim + floor) / 2, floor - rim
    door = [2.0, 1.3, 0.2]
    return {"name": "CoverCollector", "position": vec(1.9, 0, 0), "components": [
                {"type": "Cover", "fields": {"maxVolume": COVER_VOLUME, "moneyParent": ref("coverMoney"),
                                             "cover1": ref("coverDoor1"), "cover2": ref("coverDoor2")}}],
            "children": [
                box("MoneyParent", vec(0, 0, wall_z), [3.9, 1.1, wall_h], tag="CoverArea", trigger=True,
                    object_id="coverMoney"),
                box("Door1", vec(-1, 0, floor + 0.1), door, object_id="coverDoor1", extra=[kinematic()]),
                box("Door2", vec(1, 0, floor + 0.1), door, object_id="coverDoor2", extra=[kinematic()]),
                box("WallIn", vec(-2.05, 0, wall_z), [0.1, 1.3, wall_h]),
                box("WallOut", vec(2.05, 0, wall_z), [0.1, 1.3, wall_h]),
                box("WallLeft", vec(0, 0.65, wall_z), [4.2, 0.1, wall_h]),
                box("WallRight", vec(0, -0.65, wall_z), [4.2, 0.1, wall_h])]}


def machine():
    """Map 1's coin machine, right where the pipe throws: the coins fly into its trigger."""
    particle = {"duration": 1.0, "looping": True, "playOnAwake": True, "emissionRate": 3}
    return {"name": "CoinMachine", "position": vec(1.5, 0, -0.3), "components": [
                {"type": "BoxCollider", "fields": {"size": [2.0, 1.4, 2.4], "isTrigger": True}},
                {"type": "Animator", "id": "machineAnim", "fields": {"controller": "MachineRun"}},
                {"type": "MachineInGame", "fields": {
                    "progressText": ref("machineProgress"), "rewardFloatingText": ref("machineReward"),
                    "maxVolume": MACHINE_VOLUME, "multiplierForIncome": MACHINE_PAYOUT,
                    "fastModeParticles": [ref("machineFast")], "generalParticles": [ref("machineGeneral")],
                    "myAnimator": ref("machineAnim"), "mainMachine": ref("machineBody")}}],
            "children": [
                {"name": "Body", "id": "machineBody", "components": [
                    {"type": "MeshRenderer", "fields": {"materials": ["Collector"]}}]},
                {"name": "Progress", "position": vec(0, 0, -1.4), "components": [
                    {"type": "Text", "id": "machineProgress", "fields": {"text": "%0", "fontSize": 2,
                                                                        "alignment": 4, "raycastTarget": False}}]},
                {"name": "Reward", "active": False, "position": vec(0, 0.8, -1.4), "components": [
                    {"type": "Text", "id": "machineReward", "fields": {"text": "", "fontSize": 2,
                                                                      "alignment": 4, "raycastTarget": False}}]},
                {"name": "FastParticles", "active": False, "components": [
                    {"type": "ParticleSystem", "id": "machineFast", "fields": particle}]},
                {"name": "GeneralParticles", "components": [
                    {"type": "ParticleSystem", "id": "machineGeneral", "fields": particle}]}]}


def drone():
    """A drone that flies along the first belt, low enough to take the coins riding it."""
    start, finish = vec(BELT1[0] - 1.5, 0, BELT1_TOP - 0.2), vec(BELT1[1] + 1.5, 0, BELT1_TOP - 0.2)
    return {"name": "DroneRoute", "children": [
        {"name": "Drone", "position": start, "components": [
            kinematic(), {"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": True}},
            {"type": "Drone", "fields": {"moveTime": 2, "startPos": ref("droneStart"),
                                         "finishPos": ref("droneFinish")}}]},
        {"name": "DroneStart", "id": "droneStart", "position": start},
        {"name": "DroneFinish", "id": "droneFinish", "position": finish}]}


# ---- The station of one map ---------------------------------------------------------------

def pipe(name, position, anim_id, point_id):
    """A pipe: the event of its animation throws its line's coin from the mouth."""
    return {"name": name, "position": position, "components": [
                {"type": "Animator", "id": anim_id, "enabled": False, "fields": {"controller": "PipeCoin"}},
                {"type": "Pipe"}],
            "children": [{"name": "Mouth", "id": point_id}]}


def coin_line(map_number, i, position):
    """A map's own coin line: a multiplier line outside the board's list (index -1), open from
    the start, whose only work is to throw coins."""
    return {"name": f"CoinLine{i}", "position": position, "components": [
                {"type": "MultiplierParent", "fields": {
                    "levelIndex": map_number, "index_": -1, "isNotLock": True,
                    "coinInstantiatePoint": ref(f"coinMouth{i}")}}],
            "children": [pipe("Pipe", vec(0, 0, 0), f"pipeAnim{i}", f"coinMouth{i}")]}


def station(map_number, bounds, places_y, mains, origin_x):
    """Everything coins need on a classic map: (pieces under the map, decors, board fields,
    main-gear fields, and for map 1 the pipe of its first line with that line's fields)."""
    lo_x, hi_x, lo_y, hi_y = bounds
    throw = THROW.get(map_number, "up")
    if throw == "up":
        mouth = (hi_x + 2.5, lo_y + 2.0)
    elif throw == "left":
        mouth = (lo_x - 1.0, hi_y - 2.0)
    else:
        # Above the board's corner, so that a throw back to the left passes beyond it.
        mouth = (hi_x + 1.0, hi_y + 2.0)
    st = Station(*mouth, throw)

    pieces, main_fields, line_fields = [], {}, None
    if map_number in SPLINE_MAPS:
        # The coins follow the spline from the main gear, above the board, to the fall point
        # over the first belt, where they drop.
        gx, gy = mains[0][0], mains[0][1]
        fall = st.world(0, 1.0, 0, PIPE_Z)
        points = [vec(gx, gy, PIPE_Z), vec(gx + 1.0, hi_y + 1.5, PIPE_Z),
                  vec(fall[0], hi_y + 1.5, PIPE_Z), fall]
        pieces += [
            {"name": "CoinSpline", "components": [
                {"type": "SplineComputer", "id": "coinSpline", "fields": {"type": 1, "points": points}}]},
            {"name": "CoinFallPoint", "tag": "CoinFallPointLevel3", "position": fall, "components": [
                {"type": "SphereCollider", "fields": {"radius": 0.3, "isTrigger": True}}]},
        ]
        main_fields = {"splineComputer": ref("coinSpline")}
    else:
        # Map 1 throws from its first multiplier line, the others from lines of their own.
        mouths = [st.world(0, 0, 0, PIPE_Z)]
        if map_number in TWO_PIPES:
            mouths.append(st.world(0, -0.4, 0.8, PIPE_Z))
        anims = []
        for i, at in enumerate(mouths):
            if map_number == 1 and i == 0:
                line_fields = {"pipe": pipe("CoinPipe", at, "pipeAnim0", "coinMouth0"),
                               "coinInstantiatePoint": ref("coinMouth0")}
            else:
                pieces.append(coin_line(map_number, i, at))
            anims.append(ref(f"pipeAnim{i}"))
        main_fields = {"pipeMainAnimator": anims[0]}
        if len(anims) > 1:
            main_fields["pipeMainAnimatorSecond"] = anims[1]

    # The usual collector, after the belts.
    kind = COLLECTOR.get(map_number, "trucks")
    usual = [belts(kind != "end", kind == "trucks")]
    if kind == "end":
        usual.append(conveyor_end())
    elif kind == "trucks":
        usual.append(trucks())
    elif kind == "plane":
        usual.append(plane_box())
    else:
        usual.append(forklift(st, origin_x))
    extras = []
    if map_number in DRONE_MAPS:
        extras.append(drone())
    if extras:
        pieces.append(st.frame("StationExtras", extras))

    decor = [st.frame("Piggy", usual, "piggy"),
             Station(*mouth, COVER_THROW.get(map_number, "up")).frame("Cover", [cover()], "cover")]
    helper = {"piggyParent": ref("piggy"), "coverParent": ref("cover")}
    if map_number == 1:
        decor.append(st.frame("Machine", [machine()], "machine"))
        helper["machineParent"] = ref("machine")
    return pieces, decor, helper, main_fields, line_fields


# ---- The auto-clicker's hand --------------------------------------------------------------

def finger(main):
    """The hand rests above and beside the first main gear and taps it when it works."""
    gx, gy = main[0], main[1]
    rest = vec(gx + 2.5, gy + 2.5, -3.0)
    work = vec(gx + 0.6, gy + 0.6, -1.5)
    particle = {"duration": 0.3, "looping": False, "playOnAwake": False}
    return {"name": "Finger", "id": "finger", "position": rest, "components": [
                {"type": "Animator", "id": "fingerAnim", "enabled": False, "fields": {"controller": "FingerTap"}},
                {"type": "Finger", "id": "fingerCs", "fields": {
                    "startPos": rest, "targetPos": work, "targetPosLv2": work,
                    "skinnedMeshRenderer": ref("handRenderer"), "anim": ref("fingerAnim"),
                    "fingerTimerFillerSprite": ref("fingerRing"), "fingerTimerText": ref("fingerNumber"),
                    "fingerTimerParent": ref("fingerTimer"), "clickParticle": ref("fingerParticle")}}],
            "children": [
                {"name": "Hand", "components": [
                    {"type": "SkinnedMeshRenderer", "id": "handRenderer", "enabled": False,
                     "fields": {"materials": ["Hand"]}}]},
                {"name": "ClickParticle", "components": [
                    {"type": "ParticleSystem", "id": "fingerParticle", "fields": particle}]},
                {"name": "Timer", "id": "fingerTimer", "active": False, "position": vec(0, 1.2, 0), "children": [
                    {"name": "Ring", "components": [
                        {"type": "SpriteRenderer", "id": "fingerRing", "fields": {"materials": ["FingerRing"]}}]},
                    {"name": "Number", "position": vec(0, 0, -0.1), "components": [
                        {"type": "Text", "id": "fingerNumber", "fields": {"text": "", "fontSize": 2,
                                                                         "alignment": 4, "raycastTarget": False}}]}]}]}
