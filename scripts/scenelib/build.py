"""Objects, components and the writer shared by every generator."""
import json
import os


def r3(v):
    """A vector as the scene files hold it: three numbers, rounded to millimetres."""
    out = [round(float(x), 3) for x in v]
    if len(out) == 2:
        out.append(0.0)
    return out


def obj(name, comps=None, children=None, *, tag=None, active=None, pos=None, rot=None, scale=None):
    """A scene object; None components are skipped, so optional parts read inline."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    comps = [c for c in (comps or []) if c]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def place(template, name, comps=None, children=None, **kw):
    """An instance of a template; its own components and children add to the template's."""
    return {"template": template, **obj(name, comps, children, **kw)}


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def mesh(shape, color, size=None, **extra):
    c = {"type": "MeshRenderer", "mesh": shape, "color": list(color)}
    if size is not None:
        c["size"] = r3(size)
    c.update(extra)
    return c


def box_collider(size, trigger=False, center=None):
    c = {"type": "BoxCollider", "size": r3(size)}
    if trigger:
        c["isTrigger"] = True
    if center is not None:
        c["center"] = r3(center)
    return c


def calls(*actions):
    """Click actions from (target, call) or (target, call, arg) tuples."""
    out = []
    for a in actions:
        act = {"target": a[0], "call": a[1]}
        if len(a) > 2 and a[2] is not None:
            act["arg"] = a[2]
        out.append(act)
    return out


class Output:
    """Writes generated files under one folder with the same relative paths as under assets/."""

    def __init__(self, root):
        self.root = root
        self.written = []

    def write(self, rel, doc):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        self.written.append(rel)


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


MODEL_TINT = (1, 1, 1, 1)


def model(name, shape="box", size=None, **extra):
    """A MeshRenderer drawing assets/models/NAME.gltf (written by scripts/gen_models.py) in
    its own colours; the primitive stands in only when the file cannot be read."""
    return mesh(shape, MODEL_TINT, size, model=name + ".gltf", **extra)


def idle(**fields):
    """The spin, pulse or drift that keeps an object moving (engine IdleMotion)."""
    return comp("IdleMotion", **fields)
