"""The menu scenes: "Main Menu", "Garage", "Level Selection", "Pause", "Game Over".

The screens are laid out on the 1920 x 1080 reference canvas. Corner items are anchored to
their corners and the middle of each screen stays within 1300 px, so a narrow phone shape
keeps everything readable. Dialogs are a dimmed full-screen layer whose first child is the
centred box. "Main Menu" takes its advertising and cross-promotion objects from a hand-kept
part (scripts/scene_parts/main_menu.json).
"""
import os

from . import style as st
from .build import calls, idle, model, obj, read_json
from .style import ACCENT, BOX, DIM, GLOW, QUIET as GREY, GO as GREEN, PRIMARY as BUTTON, STOP as RED, rounded
from .ui import (BOTTOM, BOTTOM_RIGHT, CENTER, TOP, TOP_LEFT, TOP_RIGHT, WHITE, button, dialog, image, rect,
                 text)

PARTS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scene_parts")

# The colours, type sizes and corners are the shared style's (scripts/scenelib/style.py).


def cash_label(name="Cash"):
    # Top-right corner on every menu screen.
    return obj(name, [rect((380, 90), TOP_RIGHT), rounded(st.STRIP)],
               [text("Text", "0 XP", size=(360, 80), font=st.LARGE, color=GLOW)], pos=(-30, -30))


def loading_panel():
    return obj("LoadingPanel", [rect(None, stretch=True), {"type": "Image", "color": [0, 0, 0, 1]}], [
        image("Picture1", (-120, 0), (100, 100), sprite="loading1", active=False),
        image("Picture2", (0, 0), (100, 100), sprite="loading2", active=False),
        image("Picture3", (120, 0), (100, 100), sprite="loading3", active=False),
        obj("Bar", [rect((600, 24)), {"type": "Slider"}], pos=(0, -200)),
        text("Percent", "0 %", pos=(0, -240), size=(300, 50), font=st.BODY),
        text("Title", "LOADING", pos=(0, 160), size=(600, 80), font=st.HEADING),
    ], active=False)


def loading_manager(holder):
    """The scene loader; `holder` is the object whose child is the loading panel."""
    return {"type": "LoadingManager",
            "loadingImages": [holder + "/LoadingPanel/Picture1", holder + "/LoadingPanel/Picture2",
                              holder + "/LoadingPanel/Picture3"],
            "loadingBar": holder + "/LoadingPanel/Bar", "loadingText": holder + "/LoadingPanel/Percent"}


def audio_root():
    return obj("Audio", [], [
        obj("Sound", [{"type": "AudioSource", "clip": "click"}]),
        obj("Music", [{"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": True}]),
    ])


def settings_panel(name, holder, close_action, click="Audio/Sound", own=False):
    """A hidden settings panel, child `name` of `holder`, and its GameSettingsManager for the
    holder: an object active at load, so the stored settings apply from the scene's first
    frame and not only once the panel is opened. Cancel writes back and closes the panel.
    Returns (panel, manager). With `own`, the panel holds its manager itself, which starts
    when the panel is first shown (a second panel of a screen that has one at load: it
    then shows the choices made in the first)."""
    path = holder + "/" + name
    if own:
        holder = path
    def chooser(row, y, left_call, right_call):
        return obj(row, [rect((1100, 100))], [
            text("Name", row, pos=(-380, 0), size=(300, 80), font=st.BODY),
            button("Left", "<", [(holder, left_call)], pos=(-90, 0), size=(100, 90), font=st.LARGE),
            text("Value", "Low", pos=(110, 0), size=(260, 80), font=st.BODY, color=GLOW),
            button("Right", ">", [(holder, right_call)], pos=(310, 0), size=(100, 90), font=st.LARGE),
        ], pos=(0, y))

    def choice(label, x, y, call, arg, width=220):
        glow = image("Glow", size=(width + 16, 96), color=GLOW, active=False, radius=st.RADIUS + 8)
        return obj(label, [rect((width, 80))], [
            glow,
            button("Button", label, [(holder, call, arg)], size=(width, 80), font=st.SMALL),
        ], pos=(x, y))

    controls = ["Buttons", "Steering", "Tilt", "Joystick"]
    ctrl_row = [choice(c, -360 + 240 * k, 0, "GameSettingsManager.SetControls", k) for k, c in enumerate(controls)]
    sound_row = [choice("On", -60, 0, "GameSettingsManager.SetSound", 0, 180),
                 choice("Off", 160, 0, "GameSettingsManager.SetSound", 1, 180)]
    music_row = [choice("On", -60, 0, "GameSettingsManager.SetMusic", 0, 180),
                 choice("Off", 160, 0, "GameSettingsManager.SetMusic", 1, 180)]
    box = obj("Box", [rect((1240, 900)), rounded(BOX, edge=True)], [
        text("Title", "SETTINGS", pos=(0, 380), size=(800, 90), font=st.HEADING, color=ACCENT),
        chooser("Graphics", 250, "GameSettingsManager.SetGfxLeft", "GameSettingsManager.SetGfxRight"),
        chooser("Difficulty", 130, "GameSettingsManager.SetDifficulityLeft",
                "GameSettingsManager.SetDifficulityRight"),
        obj("Controls", [rect((1100, 100))], [text("Name", "Controls", pos=(-480, 0), size=(200, 80), font=st.BODY)] +
            [dict(c, position=[c["position"][0] + 130, 0, 0]) for c in ctrl_row], pos=(0, 10)),
        obj("Sound", [rect((1100, 100))], [text("Name", "Sound", pos=(-380, 0), size=(300, 80), font=st.BODY)] +
            sound_row, pos=(0, -110)),
        obj("Music", [rect((1100, 100))], [text("Name", "Music", pos=(-380, 0), size=(300, 80), font=st.BODY)] +
            music_row, pos=(0, -230)),
        # the aircraft's pitch keys and stick the other way round (our own switch)
        button("InvertPitch", "Invert pitch: Off", [(holder, "GameSettingsManager.ToggleInvertPitch")],
               pos=(410, -230), size=(300, 80), font=st.SMALL),
        # whether the best run rides beside the player as a ghost (our own switch)
        button("Ghost", "Ghost: On", [(holder, "GameSettingsManager.ToggleGhost")],
               pos=(410, -110), size=(300, 80), font=st.SMALL),
        button("Cancel", "Cancel", [(holder, "GameSettingsManager.CancelSettings"), close_action],
               pos=(-200, -370), size=(300, 96), color=GREY),
        button("Close", "Done", [close_action], pos=(200, -370), size=(300, 96), color=GREEN),
        # the keyboard's and pad's bindings, on a machine that has keys
        button("Keys", "Keys", [(path + "/KeysPanel", "KeysPanel.Open")], pos=(-480, -370), size=(220, 96),
               extra=[{"type": "DesktopOnly"}]),
    ])
    b = path + "/Box"
    mgr = {"type": "GameSettingsManager", "btnClick": click,
           "controlsGlow": [b + "/Controls/" + c + "/Glow" for c in controls],
           "musicglow": [b + "/Music/On/Glow", b + "/Music/Off/Glow"],
           "soundsGlow": [b + "/Sound/On/Glow", b + "/Sound/Off/Glow"],
           "gfxText": b + "/Graphics/Value", "difficulityText": b + "/Difficulty/Value",
           "invertPitchText": b + "/InvertPitch/Label", "ghostText": b + "/Ghost/Label",
           "soundAudioSource": "Audio/Sound", "musicAudioSource": "Audio/Music",
           "leftGfxButton": b + "/Graphics/Left", "rightGfxButton": b + "/Graphics/Right",
           "leftDiffulityButton": b + "/Difficulty/Left", "rightDifficulityButton": b + "/Difficulty/Right"}
    keys = keys_panel(path + "/KeysPanel")
    if own:
        return obj(name, [rect(None, stretch=True), {"type": "Image", "color": DIM}, mgr], [box, keys],
                   active=False), None
    return obj(name, [rect(None, stretch=True), {"type": "Image", "color": DIM}], [box, keys], active=False), mgr


# The bindings' actions in their order (kit/input/Bindings), as the Keys panel's columns.
KEY_ACTIONS = [
    ("Bike", ["Throttle", "Brake", "Steer left", "Steer right"]),
    ("Aircraft", ["Nose down", "Nose up", "Roll left", "Roll right", "Yaw left", "Yaw right", "Faster", "Slower"]),
    ("Helicopter", ["Nose down", "Nose up", "Roll left", "Roll right", "Yaw left", "Yaw right", "Up", "Down"]),
]


def keys_panel(path):
    """The Keys panel over the settings box, `path` its own path: a column per vehicle form,
    a button per action showing its keys."""
    columns, labels, index = [], [], 0
    for c, (form, actions) in enumerate(KEY_ACTIONS):
        x = -420 + 420 * c
        rows = [text("Title", form, pos=(0, 295), size=(400, 50), font=st.BODY, color=ACCENT)]
        for r, label in enumerate(actions):
            row = "Row%d" % r
            y = 230 - 76 * r
            rows.append(obj(row, [rect((405, 70))], [
                text("Name", label, pos=(-102, 0), size=(200, 60), font=st.SMALL - 2),
                button("Key", "-", [(path, "KeysPanel.Capture", index)], pos=(102, 0), size=(200, 64), font=24),
            ], pos=(0, y)))
            labels.append(path + "/Box/%s/%s/Key/Label" % (form, row))
            index += 1
        columns.append(obj(form, [rect((405, 700))], rows, pos=(x, 0)))
    box = obj("Box", [rect((1280, 900)), rounded(BOX, edge=True)], [
        text("Title", "KEYS", pos=(0, 395), size=(600, 70), font=st.HEADING, color=ACCENT),
        text("Status", "", pos=(0, 345), size=(1200, 40), font=st.TINY + 4, color=GLOW),
    ] + columns + [
        button("Reset", "Reset", [(path, "KeysPanel.ResetKeys")], pos=(-200, -390), size=(300, 80), color=GREY),
        button("Close", "Done", [(path, "KeysPanel.Close")], pos=(200, -390), size=(300, 80), color=GREEN),
    ])
    return obj("KeysPanel", [rect(None, stretch=True), {"type": "Image", "color": DIM},
                             {"type": "KeysPanel", "keyLabels": labels, "statusText": path + "/Box/Status"}],
               [box], active=False)


def camera_and_light():
    return [
        # A little left of the turntable's middle, so the bike shows right of the stats panel.
        obj("MainCamera", [{"type": "Camera", "fieldOfView": 45, "farClip": 500}], pos=(-0.35, 2.8, -7.9),
            tag="MainCamera", rot=(14, 0, 0)),
        obj("Sun", [{"type": "Light", "color": [1, 0.96, 0.9, 1], "intensity": 1.1}], rot=(50, 30, 0)),
        obj("Sky", [{"type": "RenderSettings", "fogEnabled": True, "fogColor": [0.55, 0.62, 0.75, 1],
                     "fogStart": 30, "fogEnd": 200, "skyColor": [0.35, 0.45, 0.62, 1], "ambient": 0.45}]),
    ]


# ---------------------------------------------------------------------------- Main Menu

def backdrop():
    """A corner of the game's world behind the main menu, seen from a camera that circles
    it slowly: a road with a ramp, a parked bike, houses and trees, and the three
    aircraft on their own slow circles overhead. Drawn models only: nothing here plays."""
    def at(name, model_name, pos, rot=None, scale=None, comps=None, children=None):
        return obj(name, [model(model_name)] + (comps or []), children, pos=pos, rot=rot, scale=scale)

    def circling(name, radius, height, speed, craft, bank):
        # a rig at the centre turns; the craft sits on its rim, nose along the turn
        return obj(name, [idle(spinSpeed=speed)], [
            obj("Craft", [], craft, pos=(radius, height, 0), rot=(0, 0 if speed > 0 else 180, -bank))])

    scenery = [
        obj("Ground", [{"type": "MeshRenderer", "mesh": "plane", "size": [900, 1, 900],
                        "color": [0.36, 0.58, 0.3, 1]}]),
        obj("Road", [{"type": "MeshRenderer", "mesh": "box", "size": [12, 0.04, 900],
                      "color": [0.22, 0.22, 0.24, 1]}], [
            obj("Line", [{"type": "MeshRenderer", "mesh": "box", "size": [0.25, 0.01, 880],
                          "color": [0.92, 0.9, 0.8, 1]}], pos=(0, 0.025, 0))], pos=(0, 0.02, 0)),
        at("Ramp", "ramp", (0, 0, 18)),
        obj("Bike", [], [
            at("Body", "bike0_body", (0, 0, 0)),
            at("FrontWheel", "bike0_wheel", (0, 0.31, 0.76), rot=(0, 0, 90)),
            at("RearWheel", "bike0_wheel", (0, 0.31, -0.76), rot=(0, 0, 90)),
            at("Rider", "bike0_rider", (0, 1.35, -0.15), children=[at("Helmet", "bike0_helmet", (0, 0.55, 0.05))]),
        ], pos=(2.5, 0, 4), rot=(0, -20, 0)),
        at("Car1", "car_taxi", (-3, 0.65, 34), rot=(0, 180, 0)),
        at("Car2", "car_van", (3, 0.65, -4)),
        at("Pad", "heli_pad", (-34, 0.03, 30)),
    ]
    # the camera circles 34 m out: the houses stand beyond it, the trees inside or beyond
    for k, (x, z, w, h, d, kind) in enumerate([(-50, -10, 14, 9, 12, "building_low"),
                                                (52, -26, 12, 22, 12, "building_office"),
                                                (-44, -52, 16, 14, 14, "building_mid"),
                                                (60, 30, 14, 46, 14, "building_tower"),
                                                (-70, 60, 16, 34, 16, "building_office"),
                                                (20, 75, 18, 12, 14, "building_low")]):
        scenery.append(at("House%d" % k, kind, (x, 0, z), rot=(0, 15 * k, 0), scale=(w, h, d)))
    for k, (x, z, size) in enumerate([(-12, 8, 1.1), (11, -6, 0.9), (-14, 22, 1.3), (13, 26, 1.0), (-9, -12, 0.8),
                                      (36, -50, 1.2), (-52, 14, 1.4), (50, 4, 1.0), (-18, 60, 1.1)]):
        scenery.append(at("Tree%d" % k, ("tree_pine", "tree_round", "tree_birch")[k % 3], (x, 0, z),
                          scale=(6 * size, 6.7 * size, 6 * size)))
    jet = [at("Body", "jet", (0, 0, 0)), at("Glow", "jet_glow", (0, 0, -5.8), rot=(90, 0, 0))]
    prop = [at("Body", "propeller_plane", (0, 0, 0)),
            at("Propeller", "propeller", (0, 0, 4.05), comps=[idle(spinAxis=[0, 0, 1], spinSpeed=1080)])]
    heli = [at("Body", "helicopter", (0, 0, 0)),
            at("Rotor", "main_rotor", (0, 2.05, 0), comps=[idle(spinSpeed=540)]),
            at("Rotor2", "main_rotor", (0, 2.05, 0), rot=(0, 90, 0), comps=[idle(spinSpeed=540)]),
            at("TailRotor", "tail_rotor", (0.35, 0.6, -5.5), comps=[idle(spinAxis=[1, 0, 0], spinSpeed=1440)])]
    flyers = [
        circling("JetCircle", 70, 38, 14, jet, 30),
        circling("PropellerCircle", 45, 22, -18, prop, 20),
        obj("Hover", [idle(drift=[0, 1.5, 0], driftRate=0.2)], heli, pos=(-34, 9, 30), rot=(0, 140, 0)),
    ]
    rig = obj("CameraRig", [idle(spinSpeed=4)], [
        obj("MainCamera", [{"type": "Camera", "fieldOfView": 55, "farClip": 900}], pos=(0, 9, -34),
            tag="MainCamera", rot=(12, 0, 0))], pos=(0, 0, 6))
    sky = [
        obj("Sun", [{"type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1.1}], rot=(50, -30, 0)),
        obj("Sky", [{"type": "RenderSettings", "fogEnabled": True, "fogColor": [0.72, 0.82, 0.92, 1],
                     "fogStart": 120, "fogEnd": 600, "skyColor": [0.55, 0.75, 0.95, 1], "ambient": 0.45}]),
    ]
    return obj("Backdrop", [], scenery + flyers + [rig] + sky)


def in_style(objects):
    """The hand-kept objects' buttons and windows take the menus' round corners; pictures and
    full-screen layers stay as they are."""
    for o in objects:
        comps = o.get("components", [])
        kinds = {c["type"] for c in comps}
        for c in comps:
            stretched = any(r["type"] == "RectTransform" and r.get("anchorMin") == [0, 0] and
                            r.get("anchorMax") == [1, 1] for r in comps)
            if c["type"] == "Image" and not stretched and ("Button" in kinds or "sprite" not in c):
                c.setdefault("cornerRadius", st.RADIUS)
        in_style(o.get("children", []))
    return objects


def main_menu(out):
    # The advertising and cross-promotion objects are kept by hand.
    kept = in_style(read_json(os.path.join(PARTS, "main_menu.json"))["objects"])
    m = "Menu"
    c = "Canvas"
    d = "Dialogs"
    mp = c + "/MainPanel"
    mode = c + "/ModePanel"

    # the backdrop's world shows through the panel's picture
    main_panel = obj("MainPanel", [rect(None, stretch=True), {"type": "Image", "sprite": "menu_background",
                                                             "color": [1, 1, 1, 0.35]}], [
        text("Title", "SKYSHIFT", pos=(0, -110), size=(1200, 160), font=st.DISPLAY, anchor=TOP, color=ACCENT,
             shadow=True),
        text("Subtitle", "Stunt bikes that take flight", pos=(0, -240), size=(1000, 60), font=st.BODY, anchor=TOP,
             shadow=True),
        cash_label(),
        button("Next", "PLAY", [(m, "MainMenu.Next")], pos=(0, 40), size=(480, 150), color=GREEN, font=st.ACTION),
        button("QuickPlay", "Quick Play", [(m, "MainMenuScripts.MainMenuPlay")], pos=(0, -110), size=(360, 90)),
        button("Settings", "Settings", [(m, "MainMenu.SettingPanelShow")], pos=(-380, -250), size=(300, 90)),
        button("RateUs", "Rate Us", [(m, "MainMenu.RateUs")], pos=(0, -250), size=(300, 90)),
        button("FreeCash", "Free Cash", [(m, "MainMenu.showWatchVideoPanel")], pos=(380, -250), size=(300, 90),
               color=ACCENT),
        button("OurGames", "Our Games", [(m, "MainMenu.moreApps")], pos=(30, -30), size=(280, 80),
               anchor=TOP_LEFT, font=st.SMALL),
        button("Privacy", "Privacy", [(m, "MainMenu.showPrivacyPolicy")], pos=(30, -130), size=(280, 80),
               anchor=TOP_LEFT, font=st.SMALL, color=GREY),
        button("Exit", "Exit", [(m, "MainMenu.Exit")], pos=(0, 40), size=(260, 90), anchor=BOTTOM, color=RED),
    ])

    modes = [
        ("TutorialMode", "Tutorial", "ModeSelection.TutorialMode", -420, True, [{"type": "BubbleFast"}]),
        ("FreeMode", "Free Ride", "ModeSelection.FreeMode", 0, True, []),
        ("CareerMode", "Career", "ModeSelection.CareerMode", 420, False, []),
    ]
    mode_buttons = [button(n, label, [(mode, call)], pos=(x, 60), size=(360, 260), font=st.HEADING, interactable=i,
                           extra=e, color=[GREEN, BUTTON, ACCENT][k])
                    for k, (n, label, call, x, i, e) in enumerate(modes)]
    mode_settings, _ = settings_panel("SettingsPanel", mode, (mode, "ModeSelection.SettingPanelShow"), own=True)
    mode_panel = obj("ModePanel", [rect(None, stretch=True), {"type": "Image", "color": st.SCREEN}, {
        "type": "ModeSelection", "btnClick": "Audio/Sound", "modePanelEarning": mode + "/Cash/Text",
        "loading": d + "/LoadingPanel", "modeSelectionPanel": mode, "watchVideoPanel": d + "/WatchVideoPanel",
        "settingsPanel": mode + "/SettingsPanel", "mainMenuPanel": mp, "careerMode": mode + "/CareerMode",
        "tutorialMode": mode + "/TutorialMode", "freeMode": mode + "/FreeMode"}], [
        text("Title", "SELECT MODE", pos=(0, -90), size=(1000, 120), font=st.TITLE, anchor=TOP, color=ACCENT,
             shadow=True),
        cash_label(),
        button("Back", "Back", [(mode, "ModeSelection.backToMainPanel")], pos=(30, -30), size=(220, 90),
               anchor=TOP_LEFT, color=GREY),
        *mode_buttons,
        button("Garage", "Garage", [(mode, "ModeSelection.Garage")], pos=(0, -200), size=(360, 100)),
        button("Settings", "Settings", [(mode, "ModeSelection.SettingPanelShow")], pos=(30, -140),
               size=(220, 80), anchor=TOP_LEFT, font=st.SMALL),
        button("FreeCash", "Free Cash", [(mode, "ModeSelection.showWatchVideoPanel")], pos=(-30, -140),
               size=(260, 80), anchor=TOP_RIGHT, color=ACCENT, font=st.SMALL),
        mode_settings,
    ], active=False)

    canvas = obj(c, [{"type": "Canvas", "sortingOrder": 0}, loading_manager(d)], [main_panel, mode_panel])
    # The dialogs and the loading screen draw above the promotion window.
    settings, settings_mgr = settings_panel("SettingsPanel", d, (m, "MainMenu.closeSettingsPanel"))
    dialogs = obj(d, [{"type": "Canvas", "sortingOrder": 10}, settings_mgr], [
        settings,
        dialog("ExitPanel", "EXIT", "Do you really want to leave?",
               [button("Yes", "Yes", [(m, "MainMenu.Yes")], pos=(-180, -160), color=RED),
                button("No", "No", [(m, "MainMenu.No")], pos=(180, -160), color=GREEN)]),
        dialog("RateUsPanel", "RATE US", "Enjoying the ride? Tell others in the store.",
               [button("Yes", "Rate Now", [(m, "MainMenu.rateUsYes")], pos=(-180, -160), color=GREEN),
                button("No", "Later", [(m, "MainMenu.rateUsNo")], pos=(180, -160), color=GREY)]),
        dialog("PrivacyPolicy", "PRIVACY POLICY",
               "Please read and accept our privacy policy to continue.",
               [button("Accept", "Accept", [(m, "MainMenu.acceptPrivacyPolicy")], pos=(-260, -160),
                       size=(240, 100), color=GREEN),
                button("Read", "Read", [(m, "MainMenu.visitWebsite")], pos=(0, -160), size=(240, 100)),
                button("Apply", "Details", [(m, "MainMenu.applyPrivacyPolicy")], pos=(260, -160),
                       size=(240, 100), color=GREY)], box=(960, 560)),
        dialog("WatchVideoPanel", "FREE CASH", "Watch a short video and earn 100 XP.",
               [button("Watch", "Watch", [(m, "MainMenu.watchRewardVideo")], pos=(-180, -160), color=GREEN),
                button("Close", "No Thanks", [(m, "MainMenu.closeWatchVideoPanel")], pos=(180, -160),
                       color=GREY)]),
        loading_panel(),
    ])
    menu = obj(m, [{"type": "MainMenu", "btnClick": "Audio/Sound", "mainMenuEarningTxt": mp + "/Cash/Text",
                    "watchVideoPanel": d + "/WatchVideoPanel", "exitPanel": d + "/ExitPanel",
                    "rateUsPanel": d + "/RateUsPanel", "privacyPolicy": d + "/PrivacyPolicy",
                    "settingsPanel": d + "/SettingsPanel", "modePanel": mode, "mainMenuPanel": mp},
                   {"type": "MainMenuScripts"}])
    out.write("scenes/main_menu.json",
              {"name": "Main Menu", "objects": [menu, canvas, audio_root()] + kept + [dialogs, backdrop()]})


# ------------------------------------------------------------------------------- Garage

PRICES = [0, 2000, 5000, 9000, 15000]
BIKE_LENGTHS = [2.0, 2.05, 2.1, 2.1, 2.2]  # as the level's bikes have them
VEHICLES = [
    # name, body colour, stats (price=wing span, stars, handling, control, fuel, speed, acceleration)
    ("Street Hopper", [0.85, 0.2, 0.2, 1], (0.30, 0.30, 0.40, 0.5, 0.5, 0.35, 0.40)),
    ("Dune Racer", [0.95, 0.65, 0.1, 1], (0.45, 0.45, 0.50, 0.6, 0.6, 0.50, 0.50)),
    ("Night Rider", [0.2, 0.3, 0.85, 1], (0.55, 0.60, 0.60, 0.7, 0.6, 0.65, 0.60)),
    ("Storm Chaser", [0.2, 0.7, 0.35, 1], (0.70, 0.75, 0.70, 0.8, 0.7, 0.80, 0.75)),
    ("Sky Blade", [0.85, 0.85, 0.9, 1], (0.90, 0.90, 0.85, 0.9, 0.9, 0.95, 0.90)),
]


def mesh(name, shape, size, color, pos=(0, 0, 0), active=None, rotation=None):
    return obj(name, [{"type": "MeshRenderer", "mesh": shape, "size": list(size), "color": color}], pos=pos,
               active=active, rot=rotation)


def piece(name, model_name, pos, rotation=None, scale=None, comps=None):
    return obj(name, [model(model_name)] + (comps or []), pos=pos, rot=rotation, scale=scale)


def bike_model(k, name, color):
    """The bike of vehicle k on the turntable, as the level draws it, a little larger:
    children 0..2 are the part models, then the body."""
    metal = [0.7, 0.72, 0.76, 1]
    length = BIKE_LENGTHS[k]
    parts = [
        obj("Wings", [], [
            piece("LeftWing", "wing_left", (-1.3, 0.95, -0.1)),
            piece("RightWing", "wing_right", (1.3, 0.95, -0.1)),
        ]),
        obj("Propeller", [], [
            piece("Blade", "propeller", (0, 0.85, 1.45), scale=(0.6, 0.6, 0.6),
                  comps=[idle(spinAxis=[0, 0, 1], spinSpeed=540)]),
        ], active=False),
        obj("Rotor", [], [
            mesh("Mast", "cylinder", (0.1, 0.7, 0.1), metal, pos=(0, 1.55, 0)),
            piece("Blades", "rotor_piece", (0, 1.92, 0), comps=[idle(spinSpeed=180)]),
        ], active=False),
        obj("Body", [], [
            piece("Frame", "bike%d_body" % k, (0, 0, 0)),
            piece("FrontWheel", "bike%d_wheel" % k, (0, 0.31, length * 0.38), rotation=[0, 0, 90]),
            piece("RearWheel", "bike%d_wheel" % k, (0, 0.31, -length * 0.38), rotation=[0, 0, 90]),
        ], scale=(1.2, 1.2, 1.2)),
    ]
    # Turned so the nearer wing reaches to the right, the free side: the farther one stays
    # clear of the stats panel on the left even at 4:3.
    return obj("Vehicle%d" % k, [], parts, pos=(0, 0, 0), active=(k == 0), rot=(0, 210, 0))


def garage(out):
    g = "GarageManager"
    c = "Canvas"
    stats_path = c + "/Stats"
    bars = [("speed", "Speed"), ("acceleration", "Acceleration"), ("handling", "Handling"),
            ("maxHeight", "Max Height"), ("wingSpan", "Wing Span"), ("flySpeed", "Fly Speed"),
            ("fireRange", "Fire Range"), ("damage", "Damage")]
    stat_rows = []
    for k, (field, label) in enumerate(bars):
        y = 250 - k * 70
        stat_rows.append(obj(field, [rect((480, 60))], [
            text("Name", label, pos=(-130, 0), size=(220, 50), font=st.SMALL),
            image("Back", pos=(110, 0), size=(240, 26), color=st.TRACK, radius=13),
            obj("Fill", [rect((240, 26)), dict(rounded(GLOW, 13), fillAmount=0.5)], pos=(110, 0)),
        ], pos=(0, y)))
    stats = obj("Stats", [rect((520, 620), [0, 0.5]), rounded(st.STRIP, edge=True)],
                [text("Title", "STATS", pos=(0, 320), size=(400, 60), font=st.BODY, color=ACCENT)] + stat_rows,
                pos=(30, 40))

    def part_button(name, label, call, lock, price):
        kids = []
        if lock:
            kids.append(obj("Lock", [rect((200, 120)), rounded([0, 0, 0, 0.55], sprite="lock")],
                            [text("Price", price, pos=(0, -35), size=(190, 40), font=st.SMALL, color=GLOW)]))
        return button(name, label, [(g, call)], size=(200, 120), font=st.SMALL, children=kids)

    parts = obj("Parts", [rect((680, 140), BOTTOM)], [
        dict(part_button("Wings", "Jet Wings", "VehicleSelection.wingsPartAssigning", True, "with bike"),
             position=[-230, 0, 0]),
        dict(part_button("Propeller", "Propeller", "VehicleSelection.propellerPartAssigning", True, "$3000"),
             position=[0, 0, 0]),
        dict(part_button("Rotor", "Rotor", "VehicleSelection.heliPropellerPartAssigning", True, "$3000"),
             position=[230, 0, 0]),
    ], pos=(0, 40))

    settings, settings_mgr = settings_panel("SettingsPanel", c, (g, "VehicleSelection.SettingPanelShow"))
    canvas = obj(c, [{"type": "Canvas", "sortingOrder": 0}, loading_manager(c), settings_mgr], [
        text("Title", "GARAGE", pos=(0, -40), size=(700, 100), font=st.TITLE, anchor=TOP, color=ACCENT, shadow=True),
        cash_label(),
        button("Back", "Back", [(g, "VehicleSelection.backPressed")], pos=(30, -30), size=(220, 90),
               anchor=TOP_LEFT, color=GREY),
        button("Settings", "Settings", [(g, "VehicleSelection.SettingPanelShow")], pos=(270, -30),
               size=(220, 90), anchor=TOP_LEFT),
        button("FreeCash", "Free Cash", [(g, "VehicleSelection.showWatchVideoPanel")], pos=(-30, -140),
               size=(260, 80), anchor=TOP_RIGHT, color=ACCENT, font=st.SMALL),
        button("Left", "<", [(g, "VehicleSelection.LeftFun")], pos=(-330, 60), size=(120, 160), font=st.GLYPH),
        button("Right", ">", [(g, "VehicleSelection.RightFun")], pos=(330, 60), size=(120, 160), font=st.GLYPH),
        obj("LockSprite", [rect((300, 80)), rounded([0, 0, 0, 0.6])],
            [text("Text", "LOCKED", size=(280, 70), font=st.LARGE, color=GLOW)], pos=(0, 250), active=False),
        text("Price", "$%d" % PRICES[0], pos=(0, -150), size=(400, 70), font=st.LARGE, color=GLOW),
        button("Buy", "BUY", [(g, "VehicleSelection.Buy")], pos=(0, -245), size=(300, 100), color=GREEN,
               active=False),
        stats,
        parts,
        button("Play", "PLAY", [(g, "VehicleSelection.Play")], pos=(-40, 40), size=(340, 130),
               anchor=BOTTOM_RIGHT, color=GREEN, font=st.ACTION, extra=[{"type": "BubbleFast"}]),
        obj("NetworkNotice", [rect((700, 80), TOP), rounded(st.ALARM)],
            [text("Text", "No network: videos need the internet", size=(680, 70), font=st.SMALL)], pos=(0, -150),
            active=False),
        dialog("InsufficientCash", "NOT ENOUGH CASH", "Earn more in the levels or watch a video.",
               [button("Ok", "OK", [(g, "VehicleSelection.inSufficientCashCancel")], pos=(-180, -160),
                       color=GREY),
                button("Video", "Free Cash", [(g, "VehicleSelection.inSufficientCashCancel"),
                                              (g, "VehicleSelection.showWatchVideoPanel")], pos=(180, -160),
                       color=ACCENT)]),
        dialog("WatchVideoPanel", "FREE CASH", "Watch a short video and earn 100 XP.",
               [button("Watch", "Watch", [(g, "VehicleSelection.watchRewardVideo")], pos=(-180, -160),
                       color=GREEN),
                button("Close", "No Thanks", [(g, "VehicleSelection.closeWatchVideoPanel")], pos=(180, -160),
                       color=GREY)]),
        dialog("FreeCashPanel", "FREE CASH", "Videos pay 100 XP each.",
               [button("NoThanks", "No Thanks", [(g, "VehicleSelection.noThanks")], pos=(0, -160), color=GREY)]),
        settings,
        loading_panel(),
    ])
    infos = [{"name": n, "price": s[0], "stars": s[1], "handling": s[2], "control": s[3], "fuel": s[4],
              "speed": s[5], "acceleration": s[6]} for n, _, s in VEHICLES]
    mgr = obj(g, [{
        "type": "VehicleSelection", "soundAudioSource": "Audio/Sound", "musicAudioSource": "Audio/Music",
        "playButton": c + "/Play", "loadingPanel": c + "/LoadingPanel", "watchVideoPanel": c + "/WatchVideoPanel",
        "totalEarningTxt": c + "/Cash/Text", "priceText": c + "/Price", "rightButton": c + "/Right",
        "leftButton": c + "/Left", "insuficientCash": c + "/InsufficientCash", "freeCash": c + "/FreeCashPanel",
        "buybutton": c + "/Buy", "lockSprite": c + "/LockSprite", "netWorkpb": c + "/NetworkNotice",
        "settingsPanel": c + "/SettingsPanel",
        **{f: stats_path + "/" + f + "/Fill" for f, _ in bars},
        "vehicleList": ["Showroom/Turntable/Vehicle%d" % k for k in range(5)],
        "prices": PRICES, "vehicleInfo_List": infos,
        "wings": c + "/Parts/Wings/Lock", "propeller": c + "/Parts/Propeller/Lock",
        "heli": c + "/Parts/Rotor/Lock"}])
    showroom = obj("Showroom", [], [
        mesh("Floor", "plane", (60, 1, 60), [0.22, 0.24, 0.3, 1]),
        mesh("Stage", "cylinder", (5, 0.2, 5), [0.35, 0.37, 0.45, 1], pos=(0, 0.1, 0)),
        mesh("BackWall", "box", (40, 12, 0.5), [0.18, 0.2, 0.26, 1], pos=(0, 6, 12)),
        # turns slowly on its own; a drag across the screen turns it by hand
        obj("Turntable", [{"type": "MeshRenderer", "mesh": "cylinder", "size": [4.4, 0.05, 4.4],
                           "color": [0.5, 0.52, 0.6, 1]}, idle(spinSpeed=24, dragTurn=360)],
            [bike_model(k, n, col) for k, (n, col, _) in enumerate(VEHICLES)], pos=(0, 0.2, 0)),
    ])
    out.write("scenes/garage.json", {"name": "Garage", "objects": camera_and_light() + [showroom, mgr, canvas, audio_root()]})


# ---------------------------------------------------------------------- Level Selection

def level_selection(out, count):
    ls = "LevelManager"
    c = "Canvas"
    grid = []
    for k in range(count):
        n = k + 1
        col, row = k % 5, k // 5
        p = c + "/Levels/Level%d" % n
        first = n == 1
        grid.append(obj("Level%d" % n, [
            rect((190, 160)),
            rounded(WHITE, st.RADIUS_SMALL, sprite="level_unlocked_bg" if first else "level_locked_bg"),
            {"type": "Button", "interactable": first, "onClick": calls((ls, "LevelSelection.levelSelected", n))},
            {"type": "BubbleFast", "enabled": False},
            {"type": "ButtonState", "unlockSprite": "level_unlocked", "lockedSprite": "level_locked",
             "newSprite": "level_new", "lockedLevelBg": "level_locked_bg", "unlocKedLevelBg": "level_unlocked_bg",
             "borderImage": p + "/Border", "unlockLockedNewLevel": p + "/Icon", "shine": p + "/Shine",
             "levelNumber": n},
            {"type": "LockedHint", "hint": p + "/Unlock", "icon": p + "/Icon", "lockedSprite": "level_locked"},
        ], [
            image("Border", size=(200, 170), color=[1, 1, 1, 0.15], radius=st.RADIUS_SMALL + 5),
            image("Shine", size=(190, 160), color=[1, 1, 1, 0.35], sprite="shine", active=False,
                  radius=st.RADIUS_SMALL),
            text("Number", str(n), pos=(0, 24), size=(150, 60), font=st.HEADING),
            # the level's best time, once it has one (our own line)
            obj("Best", [rect((180, 26)), {"type": "Text", "text": "", "fontSize": st.TINY, "color": list(GLOW)},
                         {"type": "BestTimeLabel", "levelNumber": n}], pos=(0, -22)),
            image("Icon", pos=(0, -58), size=(44, 44), sprite="level_unlocked" if first else "level_locked"),
            # what opens a locked level, shown only while it is locked
            text("Unlock", "Finish level %d" % (n - 1), pos=(0, 68), size=(190, 26), font=st.TINY,
                 color=(1, 0.85, 0.4, 1), active=False),
        ], pos=(-440 + col * 220, 175 - row * 175)))
    canvas = obj(c, [{"type": "Canvas", "sortingOrder": 0}, loading_manager(c)], [
        text("Title", "SELECT LEVEL", pos=(0, -40), size=(900, 100), font=st.TITLE, anchor=TOP, color=ACCENT,
             shadow=True),
        cash_label(),
        button("Back", "Back", [(ls, "LevelSelection.backPressed")], pos=(30, -30), size=(220, 90),
               anchor=TOP_LEFT, color=GREY),
        button("FreeCash", "Free Cash", [(ls, "LevelSelection.showWatchVideoPanel")], pos=(-30, -140),
               size=(260, 80), anchor=TOP_RIGHT, color=ACCENT, font=st.SMALL),
        obj("Levels", [rect((1120, 540))], grid, pos=(0, 95)),
        obj("Mission", [rect((1200, 130), BOTTOM), rounded(st.STRIP)],
            [text("Text", "", size=(1160, 110), font=st.BODY)], pos=(0, 200)),
        button("Play", "PLAY", [(ls, "LevelSelection.moveToGamePlay")], pos=(0, 40), size=(340, 120),
               anchor=BOTTOM, color=GREEN, font=st.ACTION, interactable=False,
               extra=[{"type": "BubbleFast", "enabled": False}]),
        dialog("WarningPanel", "WRONG PART", None,
               [button("Ok", "OK", [(ls, "LevelSelection.cancleWarning")], pos=(-190, -160), color=GREY),
                button("Garage", "To Garage", [(ls, "LevelSelection.BacktoGarage")], pos=(190, -160),
                       color=GREEN)],
               extra_children=[text("Text", "", pos=(0, 30), size=(820, 160), font=st.BODY)]),
        dialog("WatchVideoPanel", "FREE CASH", "Watch a short video and earn 100 XP.",
               [button("Watch", "Watch", [(ls, "LevelSelection.watchRewardVideo")], pos=(-180, -160),
                       color=GREEN),
                button("Close", "No Thanks", [(ls, "LevelSelection.closeWatchVideoPanel")], pos=(180, -160),
                       color=GREY)]),
        loading_panel(),
    ])
    mgr = obj(ls, [{
        "type": "LevelSelection", "warningText": c + "/WarningPanel/Box/Text", "warningPanel": c + "/WarningPanel",
        "LoadingPanel": c + "/LoadingPanel", "soundAudioSource": "Audio/Sound", "musicAudioSource": "Audio/Music",
        "PlayButton": c + "/Play", "watchVideoPanel": c + "/WatchVideoPanel",
        "levels": [c + "/Levels/Level%d" % (k + 1) for k in range(count)],
        "missionDescription": c + "/Mission/Text", "totalEarningTxt": c + "/Cash/Text", "letterPause": 0.2}])
    out.write("scenes/level_selection.json", {"name": "Level Selection", "objects": [mgr, canvas, audio_root()]})


# ------------------------------------------------------------------- Pause and Game Over

def ad_screen(out, filename, name, title, component, entries, color):
    h = "Buttons"
    buttons = [button(obj_name, label, [(h, component + "." + op)], pos=(0, 130 - 150 * k), size=(480, 120),
                      color=col, font=st.LARGE) for k, (obj_name, label, op, col) in enumerate(entries)]
    canvas = obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}], [
        obj("Background", [rect(None, stretch=True), {"type": "Image", "color": color}]),
        text("Title", title, pos=(0, -80), size=(1000, 140), font=st.TITLE, anchor=TOP, color=ACCENT, shadow=True),
        obj("Menu", [rect((600, 640))], buttons, pos=(0, -60)),
    ])
    out.write("scenes/" + filename, {"name": name, "objects": [obj(h, [{"type": component}]), canvas, audio_root(),
                                               obj("AdsManager", [{"type": "AdsLoader"}])]})


def pause_and_game_over(out):
    ad_screen(out, "pause.json", "Pause", "PAUSED", "PauseMenuScript", [
        ("Resume", "Resume", "PauseMenuPlay", GREEN),
        ("Restart", "Restart", "PauseMenu_RestartPlay", BUTTON),
        ("Next", "Next", "Next_Scene", ACCENT),
        ("Home", "Home", "PauseMenu_HomePlay", GREY),
    ], st.SCREEN)
    ad_screen(out, "game_over.json", "Game Over", "GAME OVER", "GameOverScript", [
        ("Next", "Next", "GO_NextPlay", GREEN),
        ("Restart", "Restart", "GO_RestartPlay", BUTTON),
        ("Home", "Home", "GOHome", GREY),
    ], [0.18, 0.06, 0.08, 1])


def generate(out, levels):
    main_menu(out)
    garage(out)
    level_selection(out, len(levels.career))
    pause_and_game_over(out)
