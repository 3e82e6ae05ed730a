"""Screen-space builders on the engine's 1920 x 1080 reference canvas.

Sizes and offsets are reference pixels, scaled by the window's fit to the reference.
An item is anchored to a point of its parent (its pivot is the same point, so an offset
is a margin from that corner or edge); a full-screen item stretches to its parent, so it
covers any window shape.
"""
from . import style
from .build import calls, comp, obj

CENTER = (0.5, 0.5)
TOP = (0.5, 1)
BOTTOM = (0.5, 0)
LEFT = (0, 0.5)
RIGHT = (1, 0.5)
TOP_LEFT = (0, 1)
TOP_RIGHT = (1, 1)
BOTTOM_LEFT = (0, 0)
BOTTOM_RIGHT = (1, 0)

WHITE = style.TEXT


def rect(size=None, anchor=CENTER, stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(anchor),
            "sizeDelta": list(size)}


def inward(anchor, margin):
    """The offset that keeps an item `margin` (x, y) inside the corner or edge it is anchored to."""
    mx, my = margin
    sx = 1 if anchor[0] == 0 else -1 if anchor[0] == 1 else 0
    sy = 1 if anchor[1] == 0 else -1 if anchor[1] == 1 else 0
    return (sx * mx, sy * my)


def ui(name, size=None, pos=(0, 0), anchor=CENTER, comps=None, children=None, *, stretch=False, active=None,
       tag=None):
    return obj(name, [rect(size, anchor, stretch)] + list(comps or []), children,
               pos=None if stretch else pos, active=active, tag=tag)


def full_screen(name, comps=None, children=None, *, active=None, tag=None):
    """Covers its parent (a canvas: the whole window)."""
    return ui(name, comps=comps, children=children, stretch=True, active=active, tag=tag)


def text(name, label, pos=(0, 0), size=(600, 60), font=style.BODY, anchor=CENTER, color=WHITE, active=None,
         shadow=False):
    """A label; `shadow`: with the drop shadow of titles and of labels over the world."""
    t = comp("Text", text=label, fontSize=font, color=list(color))
    if shadow:
        t["shadow"] = list(style.SHADOW)
    return ui(name, size, pos, anchor, [t], active=active)


def image(name, pos=(0, 0), size=(100, 100), color=WHITE, sprite=None, anchor=CENTER, active=None, fill=None,
          children=None, tag=None, comps=None, radius=0, edge=False):
    img = style.rounded(color, radius, edge, sprite) if radius or edge else {"type": "Image", "color": list(color)}
    if sprite:
        img["sprite"] = sprite
    if fill is not None:
        img["fillAmount"] = fill
    return ui(name, size, pos, anchor, [img] + list(comps or []), children, active=active, tag=tag)


def button(name, label, actions, pos=(0, 0), size=(320, 100), color=style.PRIMARY, anchor=CENTER, font=style.BODY,
           interactable=True, extra=None, children=None, active=None, sprite=None, text_color=WHITE,
           inset=(20, 10), radius=style.RADIUS):
    """A coloured button with round corners; its label (inset from the edges) is its last child."""
    img = style.rounded(color, min(radius, min(size) / 2), sprite=sprite)
    comps = [img, {"type": "Button", "interactable": interactable, "onClick": calls(*actions)}] + list(extra or [])
    kids = list(children or [])
    if label:
        kids.append(text("Label", label, size=(size[0] - inset[0], size[1] - inset[1]), font=font,
                         color=text_color))
    return ui(name, size, pos, anchor, comps, kids, active=active)


def dialog(name, title, body, buttons, box=(900, 520), active=False, extra_children=None, components=None,
           dim=style.DIM, box_color=style.BOX, title_color=style.ACCENT):
    """A dimmed full-screen layer; its first child is the centred, rounded box."""
    kids = [text("Title", title, pos=(0, box[1] / 2 - 70), size=(box[0] - 60, 80), font=style.HEADING,
                 color=title_color)]
    if body is not None:
        kids.append(text("Body", body, pos=(0, 30), size=(box[0] - 80, 200), font=style.BODY))
    kids += extra_children or []
    kids += buttons
    box_obj = ui("Box", box, comps=[style.rounded(box_color, edge=True)], children=kids)
    return full_screen(name, [comp("Image", color=list(dim))] + list(components or []), [box_obj], active=active)
