"""The one look of every screen: the menus, their dialogs and the level's HUD.

A small palette, a type scale and the corner radii, in reference pixels of the 1920 x 1080
canvas. Builders take their colours and sizes from here, so a screen that wants a new
shade or size adds it here first, where the others can see it.
"""

# ---------------------------------------------------------------- palette

TEXT = [1, 1, 1, 1]
INK = [0.1, 0.1, 0.12, 1]  # labels on the bright orange buttons
ACCENT = [0.98, 0.62, 0.12, 1]  # titles, free cash, the level's own buttons
GLOW = [1, 0.85, 0.2, 1]  # money, chosen values, highlights
PRIMARY = [0.16, 0.45, 0.85, 1]  # an ordinary button
GO = [0.2, 0.7, 0.35, 1]  # play, accept, done
STOP = [0.8, 0.25, 0.25, 1]  # exit, yes to leaving
QUIET = [0.3, 0.32, 0.38, 1]  # back, cancel, no thanks
BOX = [0.12, 0.15, 0.24, 1]  # a dialog over a menu
GLASS = [0.07, 0.09, 0.16, 0.9]  # a panel over the world, which shows through
ALARM = [0.3, 0.06, 0.07, 0.92]  # level failed, a penalty
STRIP = [0, 0, 0, 0.5]  # counters and captions over anything
DIM = [0, 0, 0, 0.65]  # the layer behind a dialog
SCREEN = [0.06, 0.1, 0.2, 1]  # a full screen of its own
EDGE = [1, 1, 1, 0.16]  # the thin light edge of a panel
TRACK = [0.2, 0.22, 0.3, 1]  # the empty part of a bar
SHADOW = [0, 0, 0, 0.6]  # under titles and the labels that stand on the world


def alpha(colour, a):
    """The colour at another cover."""
    return list(colour[:3]) + [a]


# ---------------------------------------------------------------- type scale

DISPLAY = 110  # the game's name
TITLE = 76  # a screen's title
ACTION = 60  # the big PLAY buttons, the stunt banner, level numbers
HEADING = 56  # a dialog's or panel's title, the mode tiles
LARGE = 44  # counters and cash, big menu buttons, messages over play
BODY = 34  # buttons, dialog text, values
SMALL = 28  # corner buttons, stats, prices
TINY = 20  # captions
GLYPH = 80  # arrows drawn as text

# ---------------------------------------------------------------- shapes

RADIUS = 24  # panels and buttons
RADIUS_SMALL = 12  # bars, tiles, small labels
BORDER = 3  # a panel's edge


def rounded(colour, radius=RADIUS, edge=False, sprite=None):
    """An Image component with round corners (and the light edge of a panel)."""
    img = {"type": "Image", "color": list(colour), "cornerRadius": radius}
    if edge:
        img["borderWidth"] = BORDER
        img["borderColor"] = list(EDGE)
    if sprite:
        img["sprite"] = sprite
    return img
