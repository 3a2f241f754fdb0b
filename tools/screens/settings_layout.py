"""The settings panel, the trash confirmation's answers and the debug tools of the game scene,
for tools/screens/build_hud.py.

The debug tools stand on the HUD and hide themselves unless their remote switches are on:
"isShowDebugMenu" for the overlay ("HUD/Debug/DebugUI"), "isMoneyAddButton" for the givers and
the gear-level slider ("HUD/Debug/TestButtons")."""


def toggle(H, name, oid, label, y, operation):
    """A switch whose change the panel's own component saves (bound in data)."""
    return H.node(name, oid, (0, y), (300, 100), [
        {"type": "Image"},
        {"type": "Toggle", "fields": {"isOn": True, "onValueChanged": {
            "calls": [{"target": H.ref("settingsParent"), "operation": operation}]}}}],
        [H.text("Label", None, label, size=(300, 40))])


def link(H, name, label, y, component):
    return H.node(name, None, (0, y), (500, 110), [{"type": "Image"}, {"type": component}],
                  [H.text("Label", None, label, size=(500, 50))])


def settings(H):
    panel = H.panel("Settings", "settingsParent", [
        H.close("SettingsClose", None, "ChangeVisibilityOfSettings"),
        toggle(H, "AudioToggle", "audioToggle", "Sound", 400, "ChangeAudio"),
        toggle(H, "VibrationToggle", "vibrationToggle", "Vibration", 250, "ChangeVibration"),
        link(H, "PrivacyButton", "Privacy", 50, "PrivacyButton"),
        link(H, "DiscordButton", "Community", -100, "DiscordButton"),
        link(H, "SupportButton", "Support", -250, "SupportButton"),
        # A press reloads the scene from the saved game.
        H.button("RestartButton", None, "Restart", (0, -400), (500, 110),
                 extra=[{"type": "RestartButton"}]),
    ])
    panel["components"].append({"type": "SettingsChangeButtons"})
    return panel


def settings_button_component():
    """The HUD's settings button opens the panel on a press, through its own component."""
    return {"type": "SettingsButton"}


def remove_gear_answers(H, popup):
    """The trash confirmation's two answers, added to the pop-up the board's canvas holds."""
    popup["children"] = [
        H.node("RemoveButton", None, (-180, -150), (300, 120),
               [{"type": "Image"}, {"type": "RemoveGearButton"}],
               [H.text("Label", None, "Remove", size=(300, 50))]),
        H.node("CancelButton", None, (180, -150), (300, 120),
               [{"type": "Image"}, {"type": "CancelRemoveGearButton"}],
               [H.text("Label", None, "Keep", size=(300, 50))]),
    ]
    return popup


def giver(H, name, label, y, fields):
    return H.button(name, None, label, (-420, y), (200, 90),
                    extra=[{"type": "CoinButton", "fields": fields}])


def debug_tools(H):
    overlay = H.node("DebugUI", None, (0, 0), (0, 0), [{"type": "DebugUI"}], [
        H.node("DebugText", None, (0, 300), (1000, 500), [
            {"type": "Text", "id": "debugTextsText",
             "fields": {"text": "", "raycastTarget": False, "alignment": 0}},
            {"type": "DebugTexts", "id": "debugTexts",
             "fields": {"textObj": H.ref("debugTextsText")}},
            {"type": "FPSDebugger", "fields": {"debugText": H.ref("debugTexts")}}]),
        # Starts the game over from its saved state (the saved progress stays).
        H.button("ClearPlayerPref", None, "Reload", (420, -100), (200, 90),
                 extra=[{"type": "ClearPlayerPref"}]),
    ], anchor=H.FULL)
    # Its bar takes the finger: the level is where it goes down and where it is lifted.
    slider = H.node("GearLevelSlider", "gearLevelSlider", (-180, -200), (300, 40), [
        {"type": "Image"},
        {"type": "Slider", "id": "gearLevelSliderSlider",
         "fields": {"minValue": 1, "maxValue": 70, "value": 1, "wholeNumbers": True}},
        {"type": "SliderTextForGearButtonTest",
         "fields": {"valueText": H.ref("gearLevelSliderValueText")}}], [
        H.node("Value", None, (0, 40), (120, 40), [
            {"type": "Text", "id": "gearLevelSliderValueText",
             "fields": {"text": "1", "raycastTarget": False, "alignment": 4}}])])
    buttons = H.node("TestButtons", None, (0, 0), (0, 0), children=[
        giver(H, "MoneyGiver", "+Money", 200, {"coinAmount": 10000000}),
        giver(H, "TicketGiver", "+Tickets", 100, {"coinAmount": 10, "isSkipIt": True}),
        giver(H, "TokenGiver", "+Tokens", 0, {"coinAmount": 10, "isToken": True}),
        giver(H, "DiamondGiver", "+Diamonds", -100, {"coinAmount": 1000, "isBlueDiamond": True}),
        H.button("GearGiver", None, "+Gear", (-420, -200), (200, 90),
                 extra=[{"type": "GearButtonForTest",
                         "fields": {"slider": H.ref("gearLevelSliderSlider")}}]),
        slider,
    ], anchor=H.FULL)
    return H.node("Debug", None, (0, 0), (0, 0), children=[overlay, buttons], anchor=H.FULL)
