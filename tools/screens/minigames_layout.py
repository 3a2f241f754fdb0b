"""The mini-games' part of the game scene, built into the HUD builder's output: the HUD
mini-games button, the tab's entry buttons, free claim and token plus, the four game screens
(slot machine 0, fortune wheel 1, knife game 2, drop game 3) and the mini-game tutorial's
fields of the screen manager. `h` is the HUD builder's module (its node helpers)."""

GAMES = ["slotMachineGame", "fortuneWheelGame", "knifeGame", "dropGame"]
TITLES = ["Slot Machine", "Fortune Wheel", "Knife Hit", "Coin Drop"]
TOKEN_TAB = 3  # the store's token tab (build_hud.STORE_TABS)


def on(target, operation):
    return {"calls": [{"target": {"ref": target}, "operation": operation}]}


def comp(type_, fields, oid=None):
    c = {"type": type_, "fields": fields}
    if oid:
        c["id"] = oid
    return c


def plain_button(h, name, oid, label, pos, size=(260, 110), target=None, operation=None,
                 extra=(), children=(), active=True):
    b = {"type": "Button"}
    if operation:
        b["fields"] = {"onClick": on(target, operation)}
    kids = [h.text("Label", None, label, size=(size[0], 40))] if label else []
    return h.node(name, oid, pos, size, [{"type": "Image"}, b] + list(extra),
                  kids + list(children), active)


def image(h, name, oid, pos, size, sprite=None, active=True):
    fields = {"raycastTarget": False}
    if sprite:
        fields["sprite"] = sprite
    return h.node(name, oid, pos, size, [{"type": "Image", "fields": fields}], active=active)


# ---- HUD and tab -----------------------------------------------------------------------------

def hud_button(h):
    """The HUD button in a holder of its own, which the button hides when mini-games are off."""
    b = plain_button(h, "MiniGamesButton", "miniGamesButton", None, (0, 0), tuple(h.BUTTON),
                     extra=[comp("MiniGamesButton", {
                         "floatingText": {"ref": "miniGamesLockedText"},
                         "button": {"ref": "miniGamesButton"},
                         "header": {"ref": "miniGamesHeader"},
                         "exclamationMark": {"ref": "miniGamesExclamationMark"},
                         "strength": 10, "vibrato": 10, "randomness": 90})],
                     children=[
                         h.text("Header", "miniGamesHeader", "Games", size=(160, 40)),
                         h.text("Locked", "miniGamesLockedText", "Soon!", (0, 60), (200, 40),
                                active=False),
                         h.text("Mark", "miniGamesExclamationMark", "!", (60, 50), (40, 40),
                                active=False)])
    return h.node("MiniGamesButtonParent", "miniGamesButtonParent", (460, 380), (0, 0),
                  children=[b])


def tab_content(h):
    entries = []
    for i, (game, title) in enumerate(zip(GAMES, TITLES)):
        oid = "miniGamesPlayIt%d" % i
        entries.append(plain_button(
            h, "PlayIt%d" % i, oid, title, (0, 420 - 230 * i), (600, 180),
            extra=[comp("MiniGamePlayItButton", {"targetMiniGame": {"ref": game},
                                                 "costText": {"ref": oid + "Cost"}, "index": i})],
            children=[h.text("Cost", oid + "Cost", "", (200, -50), (200, 40))]))
    claim = plain_button(
        h, "ClaimTokens", "miniGamesClaimButton", None, (0, -560), (600, 160),
        extra=[comp("MiniGamesClaimTokenButton", {
            "buttonText": {"ref": "miniGamesClaimText"},
            "tokenAmountText": {"ref": "miniGamesClaimAmount"},
            "button": {"ref": "miniGamesClaimButton"},
            "reflectionGO": {"ref": "miniGamesClaimShine"},
            "buttonAnimator": {"ref": "miniGamesClaimAnimator"}}),
            {"type": "Animator", "id": "miniGamesClaimAnimator", "enabled": False,
             "fields": {"controller": "ButtonPulse"}}],
        children=[h.text("Text", "miniGamesClaimText", "CLAIM!", (0, 20), (400, 50)),
                  h.text("Amount", "miniGamesClaimAmount", "", (0, -40), (200, 40)),
                  image(h, "Shine", "miniGamesClaimShine", (0, 0), (600, 160), "shine",
                        active=False)])
    plus = plain_button(h, "TokenPlus", "miniGamesTokenPlus", "+", (-160, 820), (80, 80),
                        extra=[comp("TokenPlusButton", {"tabIndex": TOKEN_TAB})])
    return entries + [claim, plus]


# ---- Shared game parts -----------------------------------------------------------------------

def shared_fields(prefix, index):
    return {
        "gameIndex": index, "totalGoldText": {"ref": prefix + "Balance"},
        "costText": {"ref": prefix + "Cost"}, "closeIcon": {"ref": prefix + "Close"},
        "notEnoughText": {"ref": prefix + "Floating"}, "notEnoughTextWaitTime": 1,
        "effectRays": {"ref": prefix + "Rays"}, "confetiEffect": {"ref": prefix + "Confetti"},
        "popupPanel": {"ref": prefix + "Popup"}, "rewardImagePopup": {"ref": prefix + "PopupIcon"},
        "rewardTextPopup": {"ref": prefix + "PopupText"},
        # A gear won bobs in the reward popup.
        "rewardIconAnimator": {"ref": prefix + "PopupIconAnimator"},
    }


def shared_parts(h, prefix, game, controller, claim_operation):
    """Balance, price, close, floating label, glow, confetti and the reward popup."""
    close = plain_button(h, "Close", prefix + "Close", "X", (440, 820), (120, 120),
                         extra=[comp("CloseMiniGame", {"targetMiniGame": {"ref": game}})])
    icon = image(h, "Icon", prefix + "PopupIcon", (0, 80), (260, 260))
    icon["components"].append({"type": "Animator", "id": prefix + "PopupIconAnimator",
                               "enabled": False, "fields": {"controller": "ButtonPulse"}})
    popup = h.node("Popup", prefix + "Popup", (0, 0), (900, 900), [{"type": "Image"}], [
        icon,
        h.text("Amount", prefix + "PopupText", "", (0, -232), (400, 80)),
        plain_button(h, "Claim", prefix + "Claim", "CLAIM", (0, -380), (300, 120),
                     controller, claim_operation)], active=False)
    confetti = h.node("Confetti", prefix + "Confetti", (0, 300), (0, 0),
                      [comp("ParticleSystem", {})])
    return [
        h.text("Balance", prefix + "Balance", "0", (-300, 820), (200, 60)),
        h.text("Cost", prefix + "Cost", "", (0, -600), (200, 50)),
        close,
        h.text("Floating", prefix + "Floating", "", (0, -500), (500, 60), active=False),
        image(h, "Rays", prefix + "Rays", (0, 0), (1000, 1000), "rays", active=False),
        confetti, popup]


def game_root(h, name, game, children):
    return h.node(name, game, (0, 0), (0, 0), [h.blocker()], children, False, h.FULL)


def rule(category, amount=0, **extra):
    row = {"rewardCategory": category, "rewardAmount": amount}
    row.update(extra)
    return row


# Reward kinds: None 0, Token 1, Money 2, Gear 3, Skipit 4.
WHEEL_ROWS = [
    rule(2, isBoundedWithCurrentGearCost=True, isRandom=True, randomMin=2, randomMax=5),
    rule(1),
    rule(4, 1),
    rule(3, isMaxGear=True, isMaxGearDifference=True, maxGearDifference=-1, maxGearMinLimit=1,
         maxGearMaxLimit=40),
    rule(2, isBoundedWithCurrentGearCost=True),
    rule(4, 2),
    rule(2, isBoundedWithCurrentGearCost=True, isRandom=True, randomMin=5, randomMax=11),
    rule(3, isMaxGear=True, maxGearMinLimit=1, maxGearMaxLimit=40),
]
WHEEL_CHANCES = [20, 40, 55, 65, 80, 90, 97, 100]
COLOURS = [[0.95, 0.35, 0.35, 1], [0.35, 0.6, 0.95, 1]]
CATEGORY_ICONS = [{"category": 1, "rewardIcon": "tokenIcon"},
                  {"category": 2, "rewardIcon": "moneyIcon"},
                  {"category": 4, "rewardIcon": "ticketIcon"}]


def wheel_piece_template(h, prefix, component, with_pin, collider):
    """A piece (under the inactive templates holder, itself active so that its copies are): background, icon and amount, a pin for the pointer (fortune wheel) or
    a solid box the knife sticks in (knife game)."""
    kids = [image(h, "Background", prefix + "PieceBg", (0, -160), (220, 300)),
            image(h, "Icon", prefix + "PieceIcon", (0, -200), (90, 90)),
            h.text("Amount", prefix + "PieceAmount", "", (0, -120), (160, 40))]
    if with_pin:
        kids.append({"name": "Pin", "tag": "PinPoint", "position": [0, -300, 0],
                     "components": [comp("CircleCollider2D", {"radius": 10})]})
    if collider:
        kids.append({"name": "Hit", "position": [0, -250, 0],
                     "components": [comp("BoxCollider2D", {"size": [200, 60]})]})
    return h.node("PieceTemplate", prefix + "PieceTemplate", (0, 0), (0, 0), [comp(component, {
        "backgroundImage": {"ref": prefix + "PieceBg"},
        "rewardIcon": {"ref": prefix + "PieceIcon"},
        "rewardAmount": {"ref": prefix + "PieceAmount"}})], kids)


# ---- The four games --------------------------------------------------------------------------

def slot_machine(h):
    p, game, ctl = "slot", "slotMachineGame", "slotController"
    kinds = [(1, 0, False, 30), (2, 5000, False, 55), (4, 1, False, 70), (2, 25000, False, 82),
             (3, 0, True, 92), (4, 3, False, 97), (2, 100000, False, 100)]
    slots = [{"rewardCategory": c, "rewardValue": v, "isMaxGear": m, "rewardChance": t,
              "slotIcon": "slotSymbol%d" % i} for i, (c, v, m, t) in enumerate(kinds)]
    reels = []
    for k in range(3):
        images = [image(h, "Symbol%d" % i, "%sReel%dSymbol%d" % (p, k, i), (0, 150 * i), (140, 140))
                  for i in range(7)]
        reels.append(h.node("Reel%d" % k, "%sReel%d" % (p, k), (-200 + 200 * k, 0), (160, 160), [
            comp("SlotMachine.Column", {
                "rowImages": [{"ref": "%sReel%dSymbol%d" % (p, k, i)} for i in range(7)],
                "minShiftCount": 14, "maxShiftCount": 28})], images))
    fields = shared_fields(p, 0)
    fields.update({
        "chanceRatio": 30, "rows": [{"ref": "%sReel%d" % (p, k)} for k in range(3)],
        "SlotTypes": slots, "showRewardListTable": False,
        "rewardIconToken": "tokenIcon", "rewardIconMoney": "moneyIcon",
        "rewardIconSkipit": "ticketIcon", "rewardIconGears": ["gear_%d" % n for n in range(1, 41)],
        "rewardTextureToken": "confettiToken", "rewardTextureMoney": "confettiMoney",
        "rewardTextureSkipit": "confettiTicket",
        "rewardTextureGears": ["confettiGear_%d" % n for n in range(1, 41)],
        "pullButton": {"ref": p + "Pull"}, "pullHandle": {"ref": p + "Handle"},
        "rewardTablePanel": {"ref": p + "RewardTable"},
        "RewardListTable": [{
            "rewardImages": [{"ref": "%sTable%dImage%d" % (p, i, k)} for k in range(3)],
            "rewardText": {"ref": "%sTable%dText" % (p, i)},
            "rewardCurrencyIcon": {"ref": "%sTable%dCurrency" % (p, i)}} for i in range(len(kinds))]})
    controller = h.node("Controller", ctl, (0, 0), (0, 0), [comp("SlotMachine.GameController", fields)])
    # What each symbol pays, shown only when the game is set to show it.
    table = h.node("RewardTable", p + "RewardTable", (0, 500), (800, 560), children=[
        h.node("Row%d" % i, None, (0, 240 - 80 * i), (800, 70), children=[
            image(h, "Symbol%d" % k, "%sTable%dImage%d" % (p, i, k), (-300 + 80 * k, 0), (60, 60))
            for k in range(3)] + [
            h.text("Value", "%sTable%dText" % (p, i), "", (120, 0), (240, 60)),
            image(h, "Currency", "%sTable%dCurrency" % (p, i), (300, 0), (60, 60))])
        for i in range(len(kinds))], active=False)
    return game_root(h, "SlotMachineGame", game, [controller, table] + reels + [
        plain_button(h, "Pull", p + "Pull", "SPIN", (0, -400), (400, 140), ctl, "CheckResults"),
        plain_button(h, "Handle", p + "Handle", None, (420, 0), (80, 300), ctl, "CheckResults"),
    ] + shared_parts(h, p, game, ctl, "ClaimReward"))


def fortune_wheel(h):
    p, game, ctl = "wheel", "fortuneWheelGame", "wheelController"
    rows = []
    for k, (row, chance) in enumerate(zip(WHEEL_ROWS, WHEEL_CHANCES)):
        r = dict(row)
        r.update({"backgroundColor": COLOURS[k % 2], "rewardChance": chance,
                  "confetiIcon": "confetti%d" % k})
        r.pop("isMaxGearMultiply", None)
        rows.append(r)
    fields = shared_fields(p, 1)
    fields.update({
        "PiecesOfWheel": rows, "wheelParent": {"ref": p + "Wheel"},
        "pieceTemplate": {"ref": p + "PieceTemplate"}, "categoryIcons": CATEGORY_ICONS,
        "controlResultReward": True, "useCustomBackgrounds": False,
        "turnButton": {"ref": p + "Turn"}, "rewardImageHeader": {"ref": p + "HeaderIcon"},
        "rewardTextHeader": {"ref": p + "HeaderText"}})
    controller = h.node("Controller", ctl, (0, 0), (0, 0), [comp("FortuneWheel.GameController", fields)])
    pointer = h.node("Pointer", p + "Pointer", (0, 450), (60, 80), [
        comp("RigidBody2D", {"bodyType": 0, "gravityScale": 0}),
        comp("CircleCollider2D", {"radius": 20, "isTrigger": True}),
        # The pointer ticks while a pin passes under it.
        {"type": "Animator", "id": p + "PointerAnimator", "fields": {"controller": "WheelStopper"}},
        comp("FortuneWheel.Stopper", {"anim": {"ref": p + "PointerAnimator"}})])
    return game_root(h, "FortuneWheelGame", game, [
        controller,
        h.node("Templates", None, (0, 0), (0, 0), children=[
            wheel_piece_template(h, p, "FortuneWheel.PieceObject", True, False)], active=False),
        h.node("Wheel", p + "Wheel", (0, 150), (700, 700)),
        pointer,
        image(h, "HeaderIcon", p + "HeaderIcon", (-80, 620), (80, 80)),
        h.text("HeaderText", p + "HeaderText", "", (60, 620), (200, 50)),
        plain_button(h, "Turn", p + "Turn", "SPIN", (0, -450), (400, 140), ctl, "Turn"),
    ] + shared_parts(h, p, game, ctl, "Claim"))


def knife_game(h):
    p, game, ctl = "knife", "knifeGame", "knifeController"
    rows = []
    for k, row in enumerate(WHEEL_ROWS):
        r = dict(row)
        r.update({"backgroundColor": COLOURS[k % 2], "confetiIcon": "confetti%d" % k})
        rows.append(r)
    rows[7] = rule(3, isMaxGear=True, isMaxGearMultiply=True, maxGearMultiplyAmount=2,
                   maxGearMinLimit=1, maxGearMaxLimit=40, backgroundColor=COLOURS[1],
                   confetiIcon="confetti7")
    fields = shared_fields(p, 2)
    fields.update({
        "Rewards": rows, "useCustomBackgrounds": False, "rewardCategoryIcons": CATEGORY_ICONS,
        "pieceTemplate": {"ref": p + "PieceTemplate"}, "knifeTemplate": {"ref": p + "Template"},
        "knifeContainer": {"ref": p + "Holder"}, "wheelParent": {"ref": p + "Wheel"},
        "hitButton": {"ref": p + "Hit"}, "WheelTable": {"ref": p + "Table"}})
    controller = h.node("Controller", ctl, (0, 0), (0, 0), [comp("HitReward.GameController", fields)])
    # Moved by code and by 2D physics, so a plain object rather than a laid-out rectangle.
    knife = {"name": "KnifeTemplate", "id": p + "Template", "components": [
        {"type": "Image"}, comp("RigidBody2D", {"bodyType": 0, "gravityScale": 0}),
        comp("BoxCollider2D", {"size": [20, 120], "isTrigger": True}),
        comp("HitReward.Knife", {"speed": 12, "move": True})]}
    return game_root(h, "KnifeGame", game, [
        controller,
        h.node("Templates", None, (0, 0), (0, 0), children=[
            wheel_piece_template(h, p, "HitReward.Piece", False, True), knife], active=False),
        h.node("Table", p + "Table", (0, 250), (760, 760), children=[
            h.node("Wheel", p + "Wheel", (0, 0), (700, 700))]),
        h.node("Holder", p + "Holder", (0, -350), (0, 0)),
        plain_button(h, "Hit", p + "Hit", "HIT", (0, -650), (400, 140), ctl, "Hit"),
    ] + shared_parts(h, p, game, ctl, "Claim"))


def drop_game(h):
    p, game, ctl = "drop", "dropGame", "dropController"
    kinds = [rule(4, 1), rule(2, isBoundedWithCurrentGearCost=True, isRandom=True, randomMin=2,
                              randomMax=4),
             rule(1), rule(3, isMaxGear=True, isMaxGearMultiply=True, maxGearMultiplyAmount=1,
                           maxGearMinLimit=1, maxGearMaxLimit=40),
             rule(4, 2)]
    for k, r in enumerate(kinds):
        r.update({"rewardObject": {"ref": p + "RewardTemplate"}, "confetiIcon": "confetti%d" % k})
    anchors, slots = [], []
    for s in range(5):
        x = -400 + 200 * s
        anchors.append(h.node("Anchor%d" % s, "%sAnchor%d" % (p, s), (x, -560), (180, 120)))
        slots.append({"name": "Slot%d" % s, "tag": "Slot0%d" % (s + 1), "position": [x, -700, 0],
                      "components": [comp("BoxCollider2D", {"size": [180, 60], "isTrigger": True})]})
    # Two staggered rows of pegs above the lanes turn the fall aside. The coin slides in steps
    # of 10 from 0, so every peg and every lane wall's round cap stands 5 off any line it can
    # fall on: no coin comes to rest balanced on one. Gaps are wider than the coin.
    pegs = [{"name": "Peg%d" % i, "position": [x, y, 0],
             "components": [comp("CircleCollider2D", {"radius": 15})]}
            for i, (x, y) in enumerate([(x, 640) for x in (-295, -95, 105, 305)] +
                                       [(x, 520) for x in (-395, -195, 5, 205, 395)])]
    walls = [{"name": "Wall%d" % i, "position": [x, -205, 0],
              "components": [comp("BoxCollider2D", {"size": [20, 1190]})],
              "children": [{"name": "Cap", "position": [0, 595, 0],
                            "components": [comp("CircleCollider2D", {"radius": 10})]}]}
             for i, x in enumerate((-305, -105, 105, 305))]
    # The field's sides rise above the coin's start, so that no bounce throws it out.
    walls += [{"name": "Side%d" % i, "position": [x, 0, 0],
               "components": [comp("EdgeCollider2D", {"points": [[0, -800], [0, 900]]})]}
              for i, x in enumerate((-500, 500))]
    fields = shared_fields(p, 3)
    fields.update({
        "rewardIconToken": "tokenIcon", "rewardIconMoney": "moneyIcon",
        "rewardIconSkipit": "ticketIcon", "RewardSlots": kinds,
        "rewardSpawnPosition": [{"ref": "%sAnchor%d" % (p, s)} for s in range(5)],
        "coinTemplate": {"ref": p + "CoinTemplate"}, "minXLimit": -400, "maxXLimit": 400,
        "coinContainer": {"ref": p + "Field"}, "dropButton": {"ref": p + "Drop"},
        "coinSpeedTime": 0.02, "waitTime": 0.1, "coinStartPosition": [0, 780, 0]})
    controller = h.node("Controller", ctl, (0, 0), (0, 0), [comp("DropGame.GameController", fields)])
    # The trigger finds the slot; the rim, solid, bounces off the pegs and walls.
    coin = {"name": "CoinTemplate", "id": p + "CoinTemplate", "components": [
        {"type": "Image"}, comp("RigidBody2D", {"bodyType": 1, "gravityScale": 100}),
        comp("CircleCollider2D", {"radius": 40, "isTrigger": True}),
        comp("DropGame.CoinObject", {})], "children": [
        {"name": "Rim", "components": [comp("CircleCollider2D", {"radius": 38, "bounciness": 0.3})]}]}
    reward = h.node("RewardTemplate", p + "RewardTemplate", (0, 0), (160, 100), [
        comp("DropGame.Reward", {"rewardAmountText": {"ref": p + "RewardAmount"},
                                 "rewardAmountIcon": {"ref": p + "RewardIcon"}})], [
        h.text("Amount", p + "RewardAmount", "", (0, -30), (160, 40)),
        image(h, "Icon", p + "RewardIcon", (0, 20), (60, 60))])
    field = h.node("Field", p + "Field", (0, 0), (0, 0), children=anchors + slots + pegs + walls)
    return game_root(h, "DropGame", game, [
        controller,
        h.node("Templates", None, (0, 0), (0, 0), children=[coin, reward], active=False),
        field,
        plain_button(h, "Drop", p + "Drop", "DROP", (0, -860), (400, 110), ctl, "Drop"),
    ] + shared_parts(h, p, game, ctl, "Claim"))


def games(h):
    return [slot_machine(h), fortune_wheel(h), knife_game(h), drop_game(h)]


def tutorial_captions(h):
    return [h.text(name, oid, caption, size=(800, 80), active=False) for name, oid, caption in (
        ("MiniGamesClickWin", "miniGamesClickWinButtonParent", "Tap the games button"),
        ("MiniGamesClaimDaily", "miniGamesClaimDailyTokenParent", "Claim your free tokens"),
        ("MiniGamesPlayIt", "miniGamesPlayItParent", "Open the slot machine"),
        ("MiniGamesTap", "miniGamesTapButtonParent", "Spin!"))]


def manager_fields():
    names = ["miniGamesClickWinButtonParent", "miniGamesClaimDailyTokenParent",
             "miniGamesPlayItParent", "miniGamesTapButtonParent", "miniGamesButtonParent",
             "miniGamesClaimButton"]
    f = {n: {"ref": n} for n in names}
    f.update({"miniGamesSlotMachinePlayItButton": {"ref": "miniGamesPlayIt0"},
              "miniGamesSlotMachineStartButton": {"ref": "slotPull"},
              "miniGamesSlotMachineParent": {"ref": "slotMachineGame"}})
    return f
