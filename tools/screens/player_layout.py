"""The player's name and rank on the game scene, for tools/screens/build_hud.py: the name-change
pop-up ("Menus/ChangeNamePopUp"), the pencil that opens it on the player's leaderboard row, the
leaderboard's header and the HUD's rank button with its live-event look."""

FRAME_REST = [1, 1, 1, 0]
FRAME_WARNING = [1, 0.2, 0.2, 1]


def nick_fields(H):
    """What the pencil and the cancel button reset: the field, its message and its frame."""
    return {"inputField": H.ref("changeNameInputField"), "wrongEntry": H.ref("changeNameWrongEntry"),
            "surroundRectangle": H.ref("changeNameFrame"), "transparentColor": FRAME_REST}


def change_name(H):
    field = H.node("NameField", "changeNameInputField", (0, 250), (700, 110), [
        {"type": "Image", "id": "changeNameFrame", "fields": {"color": FRAME_REST}},
        {"type": "InputField", "fields": {"textComponent": H.ref("changeNameFieldText")}}], [
        H.node("Text", None, (0, 0), (660, 90), [
            {"type": "Text", "id": "changeNameFieldText",
             "fields": {"text": "", "raycastTarget": False, "alignment": 4}}])])
    save = H.node("SaveButton", "saveNickButton", (0, -100), (400, 130), [
        {"type": "Image"},
        {"type": "SaveNickButton", "fields": {
            "nameText": H.ref("changeNameFieldText"), "wrongEntry": H.ref("changeNameWrongEntry"),
            "surroundRectangle": H.ref("changeNameFrame"), "surroundColor": FRAME_WARNING,
            "transparentColor": FRAME_REST, "colorChangeTime": 0.15}}],
        [H.text("Label", None, "Save", size=(400, 50))])
    cancel = H.node("CancelButton", "cancelNickButton", (0, -280), (400, 110), [
        {"type": "Image"}, dict({"type": "CancelNickChangeButton"}, fields=nick_fields(H))],
        [H.text("Label", None, "Cancel", size=(400, 50))])
    return H.panel("ChangeNamePopUp", "changeNamePopUp", [
        H.text("PlayerName", "changeNameTabPlayerName", "YOU", (0, 450), (600, 80)),
        field,
        H.text("WrongEntry", "changeNameWrongEntry", "Use 2 to 13 letters", (0, 120), (600, 60),
               active=False),
        save, cancel])


def pencil(H, oid):
    """The player's row's pencil (shown on that row only)."""
    return H.node("Pencil", oid, (-20, 0), (60, 60), [
        {"type": "Image"}, dict({"type": "OpenChangeNickTab"}, fields=nick_fields(H))],
        active=False)


def leaderboard_header(H):
    return H.node("Header", None, (0, 820), (700, 90), [
        {"type": "Text", "id": "leaderBoardHeaderText",
         "fields": {"text": "Leaderboard", "raycastTarget": False, "alignment": 4}}])


def rank_button(H):
    """The HUD's rank button: its own component toggles the leaderboard on a press."""
    return H.node("LeaderBoardButton", "leaderBoardButton", (-460, 260), tuple(H.BUTTON), [
        {"type": "Image", "id": "leaderBoardButtonHeader", "fields": {"sprite": "rankHeader"}},
        {"type": "LeaderBoardButton", "fields": {
            "headerBGImage": H.ref("leaderBoardButtonHeader"),
            "iconImage": H.ref("leaderBoardButtonIcon"), "headerLiveEvent": "rankHeaderEvent",
            "iconLiveEvent": "rankIconEvent"}}], [
        H.node("Icon", None, (0, 20), (60, 60), [
            {"type": "Image", "id": "leaderBoardButtonIcon",
             "fields": {"sprite": "rankIcon", "raycastTarget": False}}]),
        H.text("RankText", "leaderBoardButtonRankText", "#99", (0, -30), (160, 40))])
