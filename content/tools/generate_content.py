# Regenerates the authored content (items, talents, tiers, maps and every vector sprite) as JSON.
# Run from anywhere: python3 content/tools/generate_content.py. It overwrites the files, so make
# lasting changes here rather than in the JSON.
import json, math, os
OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
os.makedirs(OUT + "/sprites", exist_ok=True)
INK = "#1b1b2a"
OW = 0.035   # outline width of world parts
OWI = 0.05   # outline width of icons

def circle(c, r, fill, outline=INK, ow=OW, tint=None):
    s = {"type": "circle", "center": c, "radius": r, "fill": fill}
    if outline: s["outline"] = outline; s["outlineWidth"] = ow
    if tint is not None: s["tint"] = tint
    return s
def ellipse(c, radii, fill, outline=INK, ow=OW, tint=None):
    s = {"type": "ellipse", "center": c, "radii": radii, "fill": fill}
    if outline: s["outline"] = outline; s["outlineWidth"] = ow
    if tint is not None: s["tint"] = tint
    return s
def rect(c, size, fill, corner=0, rot=0, outline=INK, ow=OW, tint=None):
    s = {"type": "rect", "center": c, "size": size, "fill": fill}
    if corner: s["corner"] = corner
    if rot: s["rotation"] = rot
    if outline: s["outline"] = outline; s["outlineWidth"] = ow
    if tint is not None: s["tint"] = tint
    return s
def poly(pts, fill, outline=INK, ow=OW, tint=None):
    s = {"type": "polygon", "points": pts, "fill": fill}
    if outline: s["outline"] = outline; s["outlineWidth"] = ow
    if tint is not None: s["tint"] = tint
    return s
def line(pts, width, fill, tint=None):
    s = {"type": "line", "points": pts, "width": width, "fill": fill}
    if tint is not None: s["tint"] = tint
    return s
def r2(v): return [round(v[0], 3), round(v[1], 3)]
def arc(cx, cy, r, a0, a1, n=10):
    return [r2([cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)), cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))]) for i in range(n + 1)]
def star(cx, cy, ro, ri, n=5, rot=90):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180 / n)
        pts.append(r2([cx + r * math.cos(a), cy + r * math.sin(a)]))
    return pts
def spr(size, shapes, pivot=None):
    d = {"size": size, "shapes": shapes}
    if pivot: d["pivot"] = pivot
    return d

SKIN = "#f6f1ec"   # white-ish, tinted by the character's skin colour

# ---------------------------------------------------------------- character parts (top-down, facing +y)
world = {}
ui = {}
def head_round():
    return spr([0.6, 0.6], [circle([0, 0], 0.27, SKIN, tint=True),
                            ellipse([0, 0.25], [0.05, 0.04], SKIN, tint=True)])
world["partHeadRound"] = head_round()
world["partHeadWide"] = spr([0.66, 0.6], [ellipse([0, 0], [0.3, 0.26], SKIN, tint=True),
                                          ellipse([0, 0.24], [0.05, 0.04], SKIN, tint=True)])
# The fighter rig's own parts: bare hands and the fallbacks of characters without a part.
world["rigHand"] = spr([0.24, 0.24], [circle([0, 0], 0.1, SKIN, tint=True)])
world["rigDefaultHead"] = spr([0.6, 0.6], [circle([0, 0], 0.27, SKIN, tint=True), ellipse([0, 0.25], [0.05, 0.04], SKIN, tint=True)])
world["rigDefaultShirt0"] = spr([0.4, 0.46], [rect([0.02, 0], [0.3, 0.36], "#adb5bd", corner=0.1), ellipse([0.14, 0], [0.08, 0.14], "#adb5bd")])
world["rigDefaultPants0"] = spr([0.24, 0.4], [rect([0, 0], [0.17, 0.32], "#495057", corner=0.07)])
world["rigDefaultShoe"] = spr([0.2, 0.3], [ellipse([0, 0.02], [0.075, 0.12], "#343a40"), rect([0, -0.08], [0.12, 0.04], INK, corner=0.02, outline=None)])

def hair(style, col):
    dark = INK
    if style == "short":
        return spr([0.6, 0.6], [poly(arc(0, 0, 0.285, 160, 380, 14) + arc(0, 0, 0.17, 20, 160, 8)[1:-1], col)])
    if style == "long":
        return spr([0.66, 0.7], [ellipse([0, -0.06], [0.3, 0.3], col), poly(arc(0, 0.04, 0.22, 30, 150, 6), col)])
    if style == "mohawk":
        return spr([0.3, 0.66], [rect([0, -0.02], [0.12, 0.6], col, corner=0.05)])
    if style == "ponytail":
        return spr([0.6, 0.8], [ellipse([0, -0.38], [0.09, 0.14], col), poly(arc(0, 0, 0.285, 160, 380, 14) + arc(0, 0, 0.17, 20, 160, 8)[1:-1], col)], pivot=[0, 0])
    if style == "spiky":
        pts = []
        for i in range(13):
            a = 200 + i * 140 / 12
            r = 0.33 if i % 2 == 0 else 0.25
            pts.append(r2([r * math.cos(math.radians(a)) * -1, r * math.sin(math.radians(a))]))
        return spr([0.7, 0.7], [circle([0, -0.03], 0.25, col, outline=None), poly(star(0, 0, 0.33, 0.24, 9, 90), col)])
    raise ValueError(style)

def hat(style, col, col2):
    if style == "cap":
        return spr([0.62, 0.8], [circle([0, 0], 0.27, col), rect([0, 0.3], [0.34, 0.16], col2, corner=0.07), circle([0, 0], 0.05, col2)])
    if style == "beanie":
        return spr([0.62, 0.62], [circle([0, 0], 0.28, col), line([[-0.26, 0.08], [0.26, 0.08]], 0.06, col2), circle([0, -0.04], 0.08, col2)])
    if style == "helmet":
        return spr([0.7, 0.7], [circle([0, 0], 0.31, col), rect([0, 0.18], [0.36, 0.09], col2, corner=0.03), line([[0, -0.28], [0, 0.1]], 0.05, col2)])
    if style == "bandana":
        return spr([0.66, 0.8], [poly(arc(0, 0, 0.29, 200, 340, 10), col), poly([[-0.1, -0.26], [0.1, -0.26], [0.16, -0.42], [-0.02, -0.33], [-0.16, -0.42]], col), circle([0.1, -0.1], 0.035, col2, outline=None), circle([-0.12, -0.02], 0.035, col2, outline=None), circle([0.0, -0.2], 0.03, col2, outline=None)])
    if style == "hood":
        return spr([0.7, 0.72], [circle([0, -0.02], 0.31, col), ellipse([0, 0.17], [0.2, 0.1], col2), rect([0, 0.17], [0.3, 0.05], "#f2f2f2", corner=0.02, outline=None, tint=False)])
    if style == "wizard":
        return spr([0.9, 0.9], [circle([0, 0], 0.4, col), poly(star(0, 0, 0.22, 0.09, 5), col2), circle([0, 0], 0.06, "#ffffff", outline=None)])
    if style == "crown":
        return spr([0.62, 0.62], [poly(star(0, 0, 0.27, 0.18, 6, 90), col), circle([0, 0], 0.12, col2), circle([0, 0.2], 0.03, "#e63946", outline=None), circle([0.17, -0.1], 0.03, "#3a86ff", outline=None), circle([-0.17, -0.1], 0.03, "#2ec4b6", outline=None)])
    if style == "bubble":
        return spr([0.8, 0.8], [circle([0, 0], 0.36, "#cdeffd"), ellipse([0.12, 0.14], [0.08, 0.05], "#ffffffcc", outline=None), rect([0, 0.28], [0.3, 0.08], col2, corner=0.03)])
    raise ValueError(style)

def beard(col):
    pts = arc(0, 0, 0.29, -10, 190, 12)
    return spr([0.62, 0.62], [poly(pts + [[-0.18, 0.1], [0, 0.17], [0.18, 0.1]], col)])

def shirt0(col):   # right half of the torso: a shoulder block, the arm side at +x
    return spr([0.4, 0.46], [rect([0.02, 0], [0.3, 0.36], col, corner=0.1), ellipse([0.14, 0], [0.08, 0.14], col)])
def shirt1(style, col):
    if style == "stripe":
        return spr([0.4, 0.46], [line([[-0.12, 0.1], [0.16, 0.1]], 0.05, col), line([[-0.12, -0.06], [0.16, -0.06]], 0.05, col)])
    if style == "vest":
        return spr([0.4, 0.46], [poly([[-0.13, 0.17], [0.02, 0.17], [0.12, -0.17], [-0.13, -0.17]], col)])
    if style == "cross":
        return spr([0.4, 0.46], [rect([-0.02, 0.04], [0.1, 0.04], col, outline=None), rect([-0.02, 0.04], [0.04, 0.1], col, outline=None)])
    if style == "pad":
        return spr([0.4, 0.46], [ellipse([0.12, 0.02], [0.11, 0.17], col), line([[0.06, -0.1], [0.06, 0.14]], 0.03, INK)])
    if style == "sash":
        return spr([0.4, 0.46], [line([[-0.14, -0.16], [0.14, 0.16]], 0.08, col)])
    if style == "robe":
        return spr([0.4, 0.5], [rect([0.02, -0.04], [0.32, 0.42], col, corner=0.12), star(0, 0, 0, 0, 1) and circle([0.0, 0.05], 0.04, "#ffd60a", outline=None)])
    raise ValueError(style)
def glove(col):
    return spr([0.24, 0.24], [circle([0, 0], 0.105, col), rect([0, -0.07], [0.16, 0.05], col, corner=0.02)])
def pants0(col):
    return spr([0.24, 0.4], [rect([0, 0], [0.17, 0.32], col, corner=0.07)])
def pants1(style, col):
    if style == "patch":
        return spr([0.24, 0.4], [rect([0.01, -0.04], [0.09, 0.09], col, corner=0.02)])
    if style == "stripe":
        return spr([0.24, 0.4], [line([[0.06, -0.14], [0.06, 0.14]], 0.035, col)])
    if style == "knee":
        return spr([0.24, 0.4], [ellipse([0, 0.02], [0.09, 0.06], col)])
    raise ValueError(style)
def shoe(col):
    return spr([0.2, 0.3], [ellipse([0, 0.02], [0.075, 0.12], col), rect([0, -0.08], [0.12, 0.04], INK, corner=0.02, outline=None)])
def back(style, col, col2):
    if style == "backpack":
        return spr([0.56, 0.4], [rect([0, -0.02], [0.42, 0.26], col, corner=0.08), rect([0, -0.08], [0.26, 0.1], col2, corner=0.04), line([[-0.14, 0.08], [-0.14, 0.14]], 0.04, INK), line([[0.14, 0.08], [0.14, 0.14]], 0.04, INK)])
    if style == "cape":
        return spr([0.8, 0.7], [poly([[-0.26, 0.12], [0.26, 0.12], [0.36, -0.5], [0.12, -0.44], [0, -0.52], [-0.12, -0.44], [-0.36, -0.5]], col), line([[-0.24, 0.1], [0.24, 0.1]], 0.05, col2)])
    if style == "tank":
        return spr([0.56, 0.44], [rect([-0.11, -0.04], [0.18, 0.34], col, corner=0.08), rect([0.11, -0.04], [0.18, 0.34], col, corner=0.08), rect([0, 0.1], [0.34, 0.06], col2, corner=0.02)])
    if style == "sword":
        return spr([0.7, 0.7], [line([[-0.26, -0.28], [0.26, 0.24]], 0.06, "#cfd8dc"), line([[-0.3, -0.32], [-0.2, -0.22]], 0.07, col), line([[-0.24, -0.16], [-0.1, -0.3]], 0.05, col2)])
    raise ValueError(style)

# menu (front view) parts, about 2 units tall in total; the menu places each part on its own spot
def ui_head(face_tint_free=True):
    return spr([0.9, 0.9], [circle([0, 0], 0.38, SKIN, tint=True), circle([-0.13, 0.03], 0.055, INK, outline=None, tint=False), circle([0.13, 0.03], 0.055, INK, outline=None, tint=False), circle([-0.115, 0.05], 0.018, "#ffffff", outline=None, tint=False), circle([0.145, 0.05], 0.018, "#ffffff", outline=None, tint=False), line(arc(0, -0.08, 0.13, 200, 340, 6), 0.035, INK, tint=False), ellipse([-0.25, -0.07], [0.05, 0.03], "#ff8fa3aa", outline=None, tint=False), ellipse([0.25, -0.07], [0.05, 0.03], "#ff8fa3aa", outline=None, tint=False)])
ui["uiPartHead"] = ui_head()
F = False
def ui_hair_shapes(style, col):
    cap = poly(arc(0, 0.0, 0.4, 8, 172, 14) + [[-0.34, 0.12], [-0.12, 0.21], [0.14, 0.18], [0.34, 0.12]], col, tint=F)
    if style == "short": return [cap]
    if style == "long": return [rect([-0.37, -0.1], [0.13, 0.46], col, corner=0.05, tint=F), rect([0.37, -0.1], [0.13, 0.46], col, corner=0.05, tint=F), cap]
    if style == "ponytail": return [ellipse([0.42, 0.02], [0.09, 0.18], col, tint=F), cap]
    if style == "mohawk": return [rect([0, 0.42], [0.11, 0.24], col, corner=0.04, tint=F)]
    if style == "spiky": return [poly([[-0.38, 0.1], [-0.36, 0.42], [-0.2, 0.3], [-0.08, 0.52], [0.04, 0.34], [0.2, 0.5], [0.24, 0.3], [0.4, 0.38], [0.38, 0.1], [0.12, 0.2], [-0.14, 0.22]], col, tint=F)]
    raise ValueError(style)
def ui_hat_shapes(style, col, col2):
    dome = lambda c, r=0.41, y=0.06: poly(arc(0, y, r, 0, 180, 14), c, tint=F)
    if style == "cap": return [dome(col), rect([0.22, 0.08], [0.46, 0.08], col2, corner=0.03, tint=F)]
    if style == "beanie": return [dome(col), rect([0, 0.1], [0.84, 0.1], col2, corner=0.04, tint=F), circle([0, 0.5], 0.07, col2, tint=F)]
    if style == "helmet": return [dome(col, 0.43), rect([0, 0.1], [0.88, 0.1], col2, corner=0.03, tint=F), line([[0, 0.16], [0, 0.46]], 0.05, col2, tint=F)]
    if style == "bandana": return [dome(col), circle([-0.14, 0.28], 0.035, col2, outline=None, tint=F), circle([0.1, 0.34], 0.035, col2, outline=None, tint=F), circle([0.2, 0.18], 0.03, col2, outline=None, tint=F), poly([[0.38, 0.12], [0.56, 0.2], [0.52, 0.0]], col, tint=F)]
    if style == "hood": return [rect([-0.4, -0.08], [0.12, 0.5], col, corner=0.05, tint=F), rect([0.4, -0.08], [0.12, 0.5], col, corner=0.05, tint=F), dome(col, 0.45, 0.08), rect([0, -0.2], [0.5, 0.16], col, corner=0.06, tint=F)]
    if style == "wizard": return [poly([[-0.34, 0.16], [0.34, 0.16], [0.12, 0.8]], col, tint=F), rect([0, 0.16], [0.92, 0.09], col, corner=0.04, tint=F), poly(star(0.04, 0.42, 0.09, 0.04), col2, outline=None, tint=F)]
    if style == "crown": return [poly([[-0.26, 0.24], [-0.3, 0.6], [-0.14, 0.44], [0, 0.64], [0.14, 0.44], [0.3, 0.6], [0.26, 0.24]], col, tint=F), circle([0, 0.34], 0.05, col2, outline=None, tint=F)]
    if style == "bubble": return [line(arc(0, 0, 0.5, 0, 360, 28), 0.04, "#90e0ef", tint=F), ellipse([0.24, 0.3], [0.09, 0.05], "#ffffff", outline=None, tint=F), rect([0, -0.5], [0.56, 0.1], col2, corner=0.03, tint=F)]
    raise ValueError(style)
def ui_head_for(hairs, hats, beardc):
    base = ui_head()["shapes"]
    extra = []
    if hairs: extra += ui_hair_shapes(*hairs)
    if beardc:
        extra += [poly(arc(0, 0, 0.39, 188, 352, 12) + [[0.3, -0.06], [0.12, -0.12], [-0.12, -0.12], [-0.3, -0.06]], beardc, tint=F), line(arc(0, -0.1, 0.09, 210, 330, 4), 0.03, "#ffffff", tint=F)]
    if hats: extra += ui_hat_shapes(*hats)
    return spr([1.0, 1.2] if hats and hats[0] == "wizard" else [1.0, 1.0], base + extra)
ui["uiPartBody"] = spr([0.8, 0.9], [rect([0, 0], [0.56, 0.7], SKIN, corner=0.2, tint=True), circle([-0.38, -0.1], 0.1, SKIN, tint=True), circle([0.38, -0.1], 0.1, SKIN, tint=True)])
def ui_shirt0(col):
    return spr([0.9, 0.8], [rect([0, 0.02], [0.6, 0.56], col, corner=0.16), rect([-0.35, 0.08], [0.16, 0.34], col, corner=0.07, rot=-12), rect([0.35, 0.08], [0.16, 0.34], col, corner=0.07, rot=12)])
def ui_shirt1(style, col):
    if style == "stripe":
        return spr([0.9, 0.8], [line([[-0.28, 0.1], [0.28, 0.1]], 0.07, col), line([[-0.28, -0.1], [0.28, -0.1]], 0.07, col)])
    if style == "vest":
        return spr([0.9, 0.8], [poly([[-0.3, 0.28], [-0.08, 0.28], [0, 0.0], [0.08, 0.28], [0.3, 0.28], [0.3, -0.26], [-0.3, -0.26]], col)])
    if style == "cross":
        return spr([0.9, 0.8], [rect([0, 0.04], [0.24, 0.08], col, outline=None), rect([0, 0.04], [0.08, 0.24], col, outline=None)])
    if style == "pad":
        return spr([0.9, 0.8], [ellipse([-0.3, 0.2], [0.13, 0.1], col), ellipse([0.3, 0.2], [0.13, 0.1], col), rect([0, 0], [0.2, 0.3], col, corner=0.04)])
    if style == "sash":
        return spr([0.9, 0.8], [line([[-0.28, 0.26], [0.28, -0.24]], 0.1, col)])
    if style == "robe":
        return spr([0.9, 1.0], [rect([0, -0.1], [0.64, 0.76], col, corner=0.16), circle([0, 0.04], 0.06, "#ffd60a", outline=None), circle([0, -0.22], 0.06, "#ffd60a", outline=None)])
    raise ValueError(style)
def ui_glove(col):
    return spr([0.3, 0.3], [circle([0, 0], 0.12, col), rect([0, 0.1], [0.2, 0.06], col, corner=0.02)])
def ui_pants0(col):
    return spr([0.6, 0.7], [rect([0, 0.2], [0.54, 0.18], col, corner=0.06), rect([-0.14, -0.06], [0.22, 0.5], col, corner=0.08), rect([0.14, -0.06], [0.22, 0.5], col, corner=0.08)])
def ui_pants1(style, col):
    if style == "patch":
        return spr([0.6, 0.7], [rect([0.14, -0.12], [0.12, 0.12], col, corner=0.02)])
    if style == "stripe":
        return spr([0.6, 0.7], [line([[-0.22, 0.2], [-0.22, -0.28]], 0.04, col), line([[0.22, 0.2], [0.22, -0.28]], 0.04, col)])
    if style == "knee":
        return spr([0.6, 0.7], [ellipse([-0.14, -0.08], [0.1, 0.07], col), ellipse([0.14, -0.08], [0.1, 0.07], col)])
    raise ValueError(style)
def ui_shoe(col):
    return spr([0.36, 0.2], [poly([[-0.14, -0.07], [0.16, -0.07], [0.16, 0.0], [0.04, 0.07], [-0.14, 0.07]], col), rect([0.01, -0.06], [0.32, 0.035], INK, outline=None)])
def ui_back(style, col, col2):
    if style == "backpack":
        return spr([0.9, 0.8], [rect([0, 0.04], [0.76, 0.62], col, corner=0.14), rect([0, -0.12], [0.4, 0.18], col2, corner=0.05)])
    if style == "cape":
        return spr([1.1, 1.2], [poly([[-0.34, 0.42], [0.34, 0.42], [0.5, -0.52], [-0.5, -0.52]], col), line([[-0.3, 0.42], [0.3, 0.42]], 0.06, col2)])
    if style == "tank":
        return spr([0.9, 0.8], [rect([-0.2, 0], [0.32, 0.7], col, corner=0.14), rect([0.2, 0], [0.32, 0.7], col, corner=0.14)])
    if style == "sword":
        return spr([1.0, 1.0], [line([[-0.36, 0.4], [0.36, -0.4]], 0.07, "#cfd8dc"), line([[-0.3, 0.18], [-0.14, 0.36]], 0.07, col2), line([[-0.44, 0.48], [-0.34, 0.38]], 0.08, col)])
    raise ValueError(style)
def ui_hair(style, col):
    if style in ("short", "spiky", "ponytail"):
        return spr([0.9, 0.9], [poly(arc(0, 0, 0.4, 0, 180, 12) + [[-0.36, 0.1], [-0.1, 0.2], [0.2, 0.16], [0.36, 0.08]][::-1][0:0], col)])
    if style == "long":
        return spr([0.9, 1.0], [poly(arc(0, 0, 0.41, -20, 200, 14) + [[-0.44, -0.3], [-0.3, -0.3], [0.3, -0.3], [0.44, -0.3]][0:0], col)])
    if style == "mohawk":
        return spr([0.3, 0.6], [rect([0, 0.1], [0.12, 0.4], col, corner=0.05)])
    raise ValueError(style)
def portrait(skin, shirtc, hairc=None, hairstyle=None, hatc=None, hatstyle=None, beardc=None, bg="#8ecae6"):
    sh = [circle([0, 0], 0.46, bg, ow=OWI), rect([0, -0.36], [0.56, 0.34], shirtc, corner=0.14, ow=OWI), circle([0, 0.06], 0.24, skin, ow=OWI)]
    if hairc:
        if hairstyle == "mohawk":
            sh.append(rect([0, 0.3], [0.08, 0.14], hairc, corner=0.03, ow=OWI))
        else:
            sh.append(poly(arc(0, 0.08, 0.25, 10, 170, 10), hairc, ow=OWI))
    if beardc:
        sh.append(poly(arc(0, 0.06, 0.24, 190, 350, 10), beardc, ow=OWI))
    sh += [circle([-0.08, 0.06], 0.03, INK, outline=None), circle([0.08, 0.06], 0.03, INK, outline=None)]
    if hatc:
        if hatstyle == "crown":
            sh.append(poly([[-0.2, 0.2], [-0.22, 0.4], [-0.11, 0.3], [0, 0.44], [0.11, 0.3], [0.22, 0.4], [0.2, 0.2]], hatc, ow=OWI))
        elif hatstyle == "wizard":
            sh.append(poly([[-0.3, 0.2], [0.3, 0.2], [0.04, 0.5]], hatc, ow=OWI))
        elif hatstyle in ("helmet", "bubble"):
            sh.append(poly(arc(0, 0.08, 0.28, 0, 180, 12), hatc, ow=OWI))
        else:
            sh.append(poly(arc(0, 0.12, 0.25, 0, 180, 10), hatc, ow=OWI))
    return spr([1, 1], sh)

# Every name and description the player reads is written in English and Finnish: the game shows
# the pair as [English, Finnish]. A text without its Finnish here stops the generator.
FI = {
 # characters
 "Rookie": "Keltanokka", "Fresh in the arena and eager to prove it.": "Areenalla ensi kertaa ja innokas näyttämään.",
 "Scout": "Tiedustelija", "Light on the feet, always first to the fight.": "Kevyt jaloistaan, aina ensimmäisenä kahakassa.",
 "Brawler": "Tappelija", "Hits first, asks later.": "Lyö ensin, kysyy sitten.",
 "Medic": "Ensihoitaja", "Patches you up, then takes you down.": "Paikkaa sinut kuntoon ja kaataa sitten.",
 "Hiker": "Retkeilijä", "Knows every shortcut of every map.": "Tuntee jokaisen kartan jokaisen oikotien.",
 "Punk": "Punkkari", "Loud hair, louder pellets.": "Äänekäs tukka, vielä äänekkäämmät kuulat.",
 "Knight": "Ritari", "Old armour, new tricks.": "Vanha haarniska, uudet temput.",
 "Pirate": "Merirosvo", "Sails the arena with a loyal parrot.": "Seilaa areenalla uskollisen papukaijansa kanssa.",
 "Ninja": "Ninja", "Silent steps, sharp aim.": "Äänettömät askeleet, tarkka tähtäys.",
 "Astronaut": "Astronautti", "Trained in zero gravity, deadly in full gravity.": "Koulutettu painottomuudessa, tappava painovoimassa.",
 "Wizard": "Velho", "Turns pellets into sparks and rivals into toads.": "Muuttaa kuulat kipinöiksi ja kilpailijat konniksi.",
 "Monarch": "Hallitsija", "Rules the arena from the top of the board.": "Hallitsee areenaa tulostaulun kärjestä.",
 "Club Legend": "Klubilegenda", "Only for club members: golden from head to toe.": "Vain klubin jäsenille: kultaa päästä varpaisiin.",
 "Mascot": "Maskotti", "Retired after the first season.": "Jäi eläkkeelle ensimmäisen kauden jälkeen.",
 # weapons
 "Pea Shooter": "Hernepyssy", "Popper": "Paukkuri", "Six Pack": "Kuutonen", "Zapper": "Kipinöijä",
 "Micro Buzz": "Minisurina", "Ray Pistol": "Sädepistooli", "Inferno": "Tulimyrsky", "Golden Pop": "Kultapaukku",
 "Buzzer": "Surisija", "Hornet": "Herhiläinen", "Repeater": "Sarjatuli", "Stinger": "Piikki",
 "Pulse Rifle": "Pulssikivääri", "Storm": "Myrsky", "Golden Buzz": "Kultasurina",
 "Scatter": "Sirottaja", "Boomstick": "Paukkukeppi", "Blunderbuss": "Tromboni", "Thunder": "Ukkonen",
 "Nova Burst": "Novaryöppy", "Hellfire": "Helvetintuli", "Golden Boom": "Kultajysäys",
 "Marksman": "Tarkka-ampuja", "Longbow": "Pitkäjousi", "Railgun": "Raidetykki", "Minigun": "Minitykki",
 "Sunbeam": "Auringonsäde", "Doombringer": "Tuomiontuoja", "Golden Rail": "Kultaraide",
 "Reliable and light.": "Luotettava ja kevyt.", "Slow, hard-hitting rounds.": "Hitaita, kovaa iskeviä laukauksia.",
 "Sprays pellets fast.": "Suihkuttaa kuulia nopeasti.", "Devastating up close.": "Tuhoisa lähietäisyydeltä.",
 "Reaches across the arena.": "Yltää areenan poikki.", "Fast beams of light.": "Nopeita valonsäteitä.",
 "Heavy, loud and relentless.": "Raskas, äänekäs ja armoton.",
 # talents
 "Quick Feet": "Nopeat jalat", "Run 1% faster per level.": "Juokset 1 % nopeammin joka tasolla.",
 "Trigger Finger": "Liipaisinsormi", "Shorten the time between shots by 1% per level.": "Laukausten väli lyhenee 1 % joka tasolla.",
 "Strong Arm": "Vahva käsi", "Pellets fly 2% faster per level.": "Kuulat lentävät 2 % nopeammin joka tasolla.",
 "Eagle Eye": "Kotkansilmä", "Pellets fly 2% farther per level.": "Kuulat lentävät 2 % pidemmälle joka tasolla.",
 "Scholar": "Oppinut", "Earn extra experience for every kill.": "Lisää kokemusta jokaisesta tapposta.",
 "Treasure Hunter": "Aarteenetsijä", "Earn extra coins for every kill.": "Lisää kolikoita jokaisesta tapposta.",
 "Sprinter": "Pikajuoksija", "Run 2% faster per level.": "Juokset 2 % nopeammin joka tasolla.",
 "Hair Trigger": "Herkkä liipaisin", "Shorten the time between shots by 2% per level.": "Laukausten väli lyhenee 2 % joka tasolla.",
 "Hot Loads": "Tulikuulat", "Pellets fly 3% faster per level.": "Kuulat lentävät 3 % nopeammin joka tasolla.",
 "Long Shot": "Kaukolaukaus", "Pellets fly 3% farther per level.": "Kuulat lentävät 3 % pidemmälle joka tasolla.",
 "Marathon": "Maraton", "Run 3% faster per level, for seasoned runners.": "Juokset 3 % nopeammin joka tasolla, konkareille.",
 "Lucky Streak": "Onnenputki", "Two extra coins per kill and level.": "Kaksi lisäkolikkoa tapolta joka tasolla.",
 "Veteran": "Veteraani", "Two extra experience per kill and level.": "Kaksi lisäkokemusta tapolta joka tasolla.",
 # maps
 "Warehouse": "Varasto", "Courtyard": "Sisäpiha", "Ruins": "Rauniot",
}
def tr(text):
    return [text, FI[text]]

def hexf(c):
    c = c.lstrip("#")
    return [round(int(c[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [1.0]

CHAR = [
 # id, name, desc, tier, req, skin, shirt, shirt1, pants, pants1, shoe, hair, hat, beard, glove, back, stats, extras, head
 ("characterDefault0", "Rookie", "Fresh in the arena and eager to prove it.", 0, 0, "#f1c27d", "#3a86ff", None, "#2b4c7e", None, "#5c4033", ("short", "#6b4226"), None, None, None, None, [("MovementSpeed", 2)], None, "partHeadRound"),
 ("characterDefault1", "Scout", "Light on the feet, always first to the fight.", 0, 0, "#8d5524", "#52b788", None, "#c2a878", "patch", "#3d2b1f", None, ("cap", "#2d6a4f", "#95d5b2"), None, None, None, [("MovementSpeed", 3)], None, "partHeadRound"),
 ("charBrawler", "Brawler", "Hits first, asks later.", 1, 2, "#e0ac69", "#e63946", "stripe", "#343a40", None, "#212529", None, None, "#4a2c17", ("#c1121f",), None, [("MovementSpeed", 3), ("FireRate", 1)], None, "partHeadWide"),
 ("charMedic", "Medic", "Patches you up, then takes you down.", 1, 3, "#ffdbac", "#f8f9fa", "cross", "#adb5bd", None, "#495057", ("ponytail", "#f4a261"), None, None, ("#90e0ef",), None, [("MovementSpeed", 3), ("BonusXp", 1)], None, "partHeadRound"),
 ("charHiker", "Hiker", "Knows every shortcut of every map.", 2, 5, "#c68642", "#f77f00", None, "#6c584c", "knee", "#432818", None, ("beanie", "#d62828", "#fcbf49"), "#7f5539", None, ("backpack", "#588157", "#a3b18a"), [("MovementSpeed", 5), ("BonusCoins", 1)], None, "partHeadRound"),
 ("charPunk", "Punk", "Loud hair, louder pellets.", 2, 6, "#ffe0bd", "#212529", "vest", "#3c096c", "stripe", "#e0aaff", ("mohawk", "#ff006e"), None, None, ("#212529",), None, [("MovementSpeed", 4), ("FireRate", 2)], None, "partHeadRound"),
 ("charKnight", "Knight", "Old armour, new tricks.", 3, 8, "#f1c27d", "#adb5bd", "pad", "#6c757d", "knee", "#495057", None, ("helmet", "#ced4da", "#343a40"), None, ("#6c757d",), ("cape", "#9d0208", "#ffba08"), [("MovementSpeed", 4), ("Range", 2)], None, "partHeadWide"),
 ("charPirate", "Pirate", "Sails the arena with a loyal parrot.", 3, 10, "#e0ac69", "#f8f9fa", "stripe", "#1d3557", "patch", "#3d2b1f", None, ("bandana", "#d00000", "#ffffff"), "#2b2d42", None, None, [("MovementSpeed", 5), ("BonusCoins", 2)], ["extraPirateParrot"], "partHeadRound"),
 ("charNinja", "Ninja", "Silent steps, sharp aim.", 4, 12, "#ffdbac", "#2b2d42", "sash", "#2b2d42", None, "#1b1b2a", None, ("hood", "#2b2d42", "#ffdbac"), None, ("#2b2d42",), ("sword", "#8d99ae", "#e63946"), [("MovementSpeed", 7), ("FireRate", 2)], ["extraNinjaBandTails"], "partHeadRound"),
 ("charAstronaut", "Astronaut", "Trained in zero gravity, deadly in full gravity.", 4, 14, "#c68642", "#f8f9fa", "pad", "#e9ecef", "knee", "#adb5bd", ("short", "#1b1b2a"), ("bubble", "#bfe9ff", "#ffb703"), None, ("#ffb703",), ("tank", "#e9ecef", "#3a86ff"), [("MovementSpeed", 6), ("Velocity", 2), ("BonusXp", 1)], None, "partHeadRound"),
 ("charWizard", "Wizard", "Turns pellets into sparks and rivals into toads.", 5, 17, "#ffe0bd", "#5a189a", "robe", "#3c096c", None, "#240046", None, ("wizard", "#7b2cbf", "#ffd60a"), "#e9ecef", None, None, [("MovementSpeed", 6), ("Range", 3), ("BonusXp", 2)], ["extraWizardOrb"], "partHeadRound"),
 ("charMonarch", "Monarch", "Rules the arena from the top of the board.", 5, 20, "#f1c27d", "#ffd60a", "sash", "#6a040f", "stripe", "#370617", ("long", "#8b5e34"), ("crown", "#ffd60a", "#9d0208"), None, ("#f8f9fa",), ("cape", "#6a040f", "#ffd60a"), [("MovementSpeed", 7), ("BonusCoins", 3)], None, "partHeadRound"),
 ("clubCharacter", "Club Legend", "Only for club members: golden from head to toe.", 6, 0, "#ffe0bd", "#ffc300", "pad", "#b8860b", "stripe", "#ffd60a", ("spiky", "#fff3b0"), None, None, ("#ffd60a",), ("cape", "#ffc300", "#1b1b2a"), [("MovementSpeed", 8), ("BonusCoins", 2), ("BonusXp", 2), ("MovementSpeedPercentage", 5)], ["extraClubHalo"], "partHeadRound"),
]
INACTIVE = ("charMascot", "Mascot", "Retired after the first season.", 1, 4, "#ffdbac", "#ff9f1c", None, "#2ec4b6", None, "#011627", ("short", "#ff9f1c"), None, None, None, None, [("MovementSpeed", 3)], None, "partHeadRound")

world["extraPirateParrot"] = spr([1, 1], [ellipse([0.3, 0.02], [0.09, 0.13], "#2dc653"), circle([0.3, 0.12], 0.06, "#ef233c"), poly([[0.3, 0.19], [0.34, 0.25], [0.27, 0.21]], "#ffb703"), line([[0.3, -0.1], [0.3, -0.2]], 0.05, "#3a86ff")])
world["extraNinjaBandTails"] = spr([1, 1.2], [line([[0.05, -0.24], [0.12, -0.44], [0.2, -0.5]], 0.05, "#e63946"), line([[-0.05, -0.24], [-0.08, -0.46], [-0.02, -0.55]], 0.05, "#e63946")])
world["extraWizardOrb"] = spr([1, 1], [circle([0.34, 0.24], 0.1, "#c77dff"), circle([0.31, 0.27], 0.03, "#ffffff", outline=None), circle([0.34, 0.24], 0.15, "#c77dff33", outline=None)])
world["extraClubHalo"] = spr([0.9, 0.9], [line(arc(0, 0, 0.4, 0, 360, 24), 0.05, "#ff9e00"), circle([0.0, 0.4], 0.04, "#fff3b0", outline=None), circle([0.35, -0.2], 0.03, "#fff3b0", outline=None), circle([-0.35, -0.2], 0.03, "#fff3b0", outline=None)])

def build_character(c, itemtype="Character"):
    (cid, name, desc, tier, req, skin, shirt, sh1, pants, p1, shoec, hairs, hats, beardc, glovec, backs, stats, extras, headname) = c
    k = "chr" + name.replace(" ", "")
    atlas = {"Head": headname}
    ui[k + "UiHead"] = ui_head_for(hairs, hats, beardc)
    uiat = {"Head": k + "UiHead", "Body": "uiPartBody"}
    world[k + "Shirt0"] = shirt0(shirt); atlas["Shirt0"] = k + "Shirt0"
    ui[k + "UiShirt0"] = ui_shirt0(shirt); uiat["Shirt0"] = k + "UiShirt0"
    accent = {"stripe": INK if shirt != INK else "#ffffff", "vest": "#343a40" if shirt != "#212529" else "#6c757d", "cross": "#e63946", "pad": "#6c757d" if tier < 6 else "#ffffff", "sash": "#e63946" if name != "Monarch" else "#9d0208", "robe": "#7b2cbf"}
    if name == "Pirate": accent["stripe"] = "#d00000"
    if name == "Brawler": accent["stripe"] = "#ffffff"
    if sh1:
        world[k + "Shirt1"] = shirt1(sh1, accent[sh1]); atlas["Shirt1"] = k + "Shirt1"
        ui[k + "UiShirt1"] = ui_shirt1(sh1, accent[sh1]); uiat["Shirt1"] = k + "UiShirt1"
    world[k + "Pants0"] = pants0(pants); atlas["Pants0"] = k + "Pants0"
    ui[k + "UiPants0"] = ui_pants0(pants); uiat["Pants0"] = k + "UiPants0"
    if p1:
        pc = {"patch": "#d4a373", "stripe": "#ffffff" if tier < 6 else INK, "knee": "#495057"}[p1]
        world[k + "Pants1"] = pants1(p1, pc); atlas["Pants1"] = k + "Pants1"
        ui[k + "UiPants1"] = ui_pants1(p1, pc); uiat["Pants1"] = k + "UiPants1"
    world[k + "Shoe"] = shoe(shoec); atlas["Shoe"] = k + "Shoe"
    ui[k + "UiShoe"] = ui_shoe(shoec); uiat["Shoe"] = k + "UiShoe"
    if glovec:
        world[k + "Glove"] = glove(glovec[0]); atlas["Glove"] = k + "Glove"
        ui[k + "UiGlove"] = ui_glove(glovec[0]); uiat["Glove"] = k + "UiGlove"
    if hairs:
        world[k + "Hair"] = hair(hairs[0], hairs[1]); atlas["Hair"] = k + "Hair"
    if hats:
        world[k + "Hat"] = hat(hats[0], hats[1], hats[2]); atlas["Hat"] = k + "Hat"
    if beardc:
        world[k + "Beard"] = beard(beardc); atlas["Beard"] = k + "Beard"
    if backs:
        world[k + "Back"] = back(backs[0], backs[1], backs[2]); atlas["Back"] = k + "Back"
        ui[k + "UiBack"] = ui_back(backs[0], backs[1], backs[2]); uiat["Back"] = k + "UiBack"
    bg = ["#ced4da", "#b7e4c7", "#a2d2ff", "#cdb4db", "#ffc97a", "#ff8f8f", "#ffe66d"][tier]
    ui[k + "Icon"] = portrait(skin, shirt, hairs[1] if hairs else None, hairs[0] if hairs else None, hats[1] if hats else None, hats[0] if hats else None, beardc, bg)
    item = {"itemId": cid, "itemType": itemtype, "tier": tier, "purchaseType": "FREE" if tier == 0 else ("SpecialCurrency" if tier < 6 else "FREE"),
            "purchaseCost": [0, 25, 100, 250, 500, 1000, 0][tier], "name": tr(name), "description": tr(desc),
            "stats": [{"statType": s, "statLevel": v} for s, v in stats], "upgradePrice": 0,
            "uiSprite": k + "Icon", "uiCharacterSprite": k + "Icon", "skinColor": hexf(skin),
            "connectedAtlas": atlas, "connectedUiAtlas": uiat, "customColor0": hexf(shirt),
            "unlockLevelRequirement": req, "eligibleForStoreOffer": 0 < tier < 6}
    if extras: item["extras"] = extras
    return item

characters = [build_character(c) for c in CHAR]
inactive = [build_character(INACTIVE)]

# ---------------------------------------------------------------- weapons
wtop = {}
def gun_top(kind, body, accent):
    # drawn on the fighter, barrel along +y, grip at the origin
    if kind == "pistol":
        return spr([0.3, 0.6], [rect([0, 0.16], [0.1, 0.3], body, corner=0.03), rect([0, 0.3], [0.05, 0.06], accent, outline=None), rect([0, 0.0], [0.12, 0.1], accent, corner=0.03)])
    if kind == "revolver":
        return spr([0.3, 0.6], [rect([0, 0.22], [0.07, 0.32], body, corner=0.02), circle([0, 0.06], 0.08, accent), rect([0, -0.05], [0.1, 0.08], body, corner=0.03)])
    if kind == "smg":
        return spr([0.3, 0.7], [rect([0, 0.16], [0.12, 0.42], body, corner=0.03), rect([0.09, 0.12], [0.06, 0.14], accent, corner=0.02), rect([0, 0.4], [0.05, 0.08], INK, outline=None)])
    if kind == "shotgun":
        return spr([0.3, 0.9], [rect([-0.03, 0.3], [0.06, 0.56], body, corner=0.02), rect([0.03, 0.3], [0.06, 0.56], body, corner=0.02), rect([0, 0.0], [0.14, 0.16], accent, corner=0.04), rect([0, 0.24], [0.16, 0.1], accent, corner=0.03)])
    if kind == "rifle":
        return spr([0.3, 1.0], [rect([0, 0.3], [0.08, 0.7], body, corner=0.02), rect([0, 0.02], [0.13, 0.2], accent, corner=0.04), rect([0, 0.3], [0.06, 0.18], INK, corner=0.02, outline=None), rect([0.0, 0.64], [0.1, 0.04], accent, outline=None)])
    if kind == "laser":
        return spr([0.34, 0.8], [poly([[-0.08, -0.04], [0.08, -0.04], [0.05, 0.5], [-0.05, 0.5]], body), rect([0, 0.5], [0.14, 0.06], accent, corner=0.02), circle([0, 0.12], 0.05, accent)])
    if kind == "heavy":
        return spr([0.44, 1.0], [rect([0, 0.3], [0.2, 0.64], body, corner=0.05), rect([-0.05, 0.66], [0.05, 0.1], INK, outline=None), rect([0.05, 0.66], [0.05, 0.1], INK, outline=None), rect([0, 0.06], [0.26, 0.16], accent, corner=0.05)])
    raise ValueError(kind)
def gun_icon(kind, body, accent, bg):
    # side view pointing right, for cards and slot icons
    sh = [rect([0, 0], [0.94, 0.94], bg, corner=0.18, ow=OWI)]
    if kind in ("pistol", "revolver"):
        sh += [rect([0.04, 0.1], [0.5, 0.16], body, corner=0.04, ow=OWI), poly([[-0.2, 0.04], [-0.04, 0.04], [-0.1, -0.24], [-0.24, -0.24]], accent, ow=OWI)]
        if kind == "revolver": sh.append(circle([-0.02, 0.08], 0.1, accent, ow=OWI))
    elif kind == "smg":
        sh += [rect([0.02, 0.1], [0.62, 0.18], body, corner=0.04, ow=OWI), rect([0.06, -0.12], [0.1, 0.26], accent, corner=0.02, ow=OWI), poly([[-0.26, 0.02], [-0.14, 0.02], [-0.18, -0.2], [-0.28, -0.2]], accent, ow=OWI), rect([0.38, 0.12], [0.1, 0.08], INK, outline=None)]
    elif kind == "shotgun":
        sh += [rect([0.1, 0.12], [0.64, 0.1], body, corner=0.03, ow=OWI), rect([0.1, 0.02], [0.64, 0.08], body, corner=0.03, ow=OWI), poly([[-0.22, 0.16], [-0.22, -0.04], [-0.42, -0.2], [-0.42, 0.06]], accent, ow=OWI), rect([0.14, -0.06], [0.2, 0.08], accent, corner=0.03, ow=OWI)]
    elif kind == "rifle":
        sh += [rect([0.1, 0.08], [0.7, 0.1], body, corner=0.03, ow=OWI), rect([0.04, 0.2], [0.24, 0.08], INK, corner=0.03, outline=None), poly([[-0.2, 0.12], [-0.2, -0.02], [-0.42, -0.14], [-0.42, 0.08]], accent, ow=OWI), rect([-0.06, -0.08], [0.08, 0.16], accent, corner=0.02, ow=OWI)]
    elif kind == "laser":
        sh += [poly([[-0.3, 0.0], [-0.3, 0.2], [0.36, 0.14], [0.36, 0.06]], body, ow=OWI), circle([-0.1, 0.1], 0.09, accent, ow=OWI), rect([0.38, 0.1], [0.06, 0.16], accent, corner=0.02, ow=OWI), poly([[-0.2, 0.0], [-0.08, 0.0], [-0.14, -0.22], [-0.26, -0.22]], body, ow=OWI)]
    elif kind == "heavy":
        sh += [rect([0.04, 0.06], [0.72, 0.26], body, corner=0.06, ow=OWI), rect([0.42, 0.1], [0.1, 0.08], INK, outline=None), rect([0.42, 0.0], [0.1, 0.08], INK, outline=None), rect([-0.14, -0.16], [0.22, 0.14], accent, corner=0.04, ow=OWI)]
    return spr([1, 1], sh)

TIER_BG = ["#ced4da", "#b7e4c7", "#a2d2ff", "#cdb4db", "#ffc97a", "#ff8f8f", "#ffe66d"]
HOLD = {"pistol": "OneHand", "revolver": "OneHand", "smg": "TwoHand", "shotgun": "TwoHand", "rifle": "TwoHand", "laser": "TwoHand", "heavy": "Heavy"}
SOUND = {"pistol": "gunPistol", "revolver": "gunPistol", "smg": "gunSmg", "shotgun": "gunShotgun", "rifle": "gunRifle", "laser": "gunLaser", "heavy": "gunRifle"}
WEAPONS = {
 0: [("w0PeaShooter", "Pea Shooter", "pistol", "#6c757d", "#343a40", 1), ("w0Popper", "Popper", "pistol", "#3a86ff", "#1d3557", 1),
     ("w0Revolver", "Six Pack", "revolver", "#8d99ae", "#6f4518", 4), ("w0Zapper", "Zapper", "laser", "#2ec4b6", "#cbf3f0", 9),
     ("w0MicroSmg", "Micro Buzz", "smg", "#7209b7", "#f72585", 16), ("w0Ray", "Ray Pistol", "laser", "#ff6d00", "#ffd166", 26), ("w0Inferno", "Inferno", "revolver", "#d00000", "#ffba08", 38),
     ("w0Club", "Golden Pop", "pistol", "#ffc300", "#b8860b", 1)],
 1: [("w1Buzzer", "Buzzer", "smg", "#6c757d", "#343a40", 1), ("w1Hornet", "Hornet", "smg", "#52b788", "#1b4332", 5),
     ("w1Repeater", "Repeater", "rifle", "#3a86ff", "#023e8a", 11), ("w1Stinger", "Stinger", "smg", "#9d4edd", "#3c096c", 18),
     ("w1Pulse", "Pulse Rifle", "laser", "#f77f00", "#fcbf49", 28), ("w1Storm", "Storm", "smg", "#e63946", "#1d3557", 40),
     ("w1Club", "Golden Buzz", "smg", "#ffc300", "#b8860b", 1)],
 2: [("w2Scatter", "Scatter", "shotgun", "#6c757d", "#6f4518", 1), ("w2Boomstick", "Boomstick", "shotgun", "#40916c", "#6f4518", 7),
     ("w2Blunder", "Blunderbuss", "shotgun", "#4361ee", "#3f37c9", 13), ("w2Thunder", "Thunder", "heavy", "#7b2cbf", "#240046", 21),
     ("w2Nova", "Nova Burst", "laser", "#fb8500", "#ffb703", 32), ("w2Hellfire", "Hellfire", "shotgun", "#d00000", "#370617", 45),
     ("w2Club", "Golden Boom", "shotgun", "#ffc300", "#b8860b", 1)],
 3: [("w3Marksman", "Marksman", "rifle", "#6c757d", "#495057", 1), ("w3Longbow", "Longbow", "rifle", "#2d6a4f", "#74c69d", 8),
     ("w3Railgun", "Railgun", "laser", "#0077b6", "#90e0ef", 15), ("w3Minigun", "Minigun", "heavy", "#5a189a", "#c77dff", 24),
     ("w3Sunbeam", "Sunbeam", "laser", "#ff9e00", "#fff3b0", 36), ("w3Doom", "Doombringer", "heavy", "#9d0208", "#ffba08", 50),
     ("w3Club", "Golden Rail", "laser", "#ffc300", "#b8860b", 1)],
}
TIERS_OF = {0: [0, 0, 1, 2, 3, 4, 5, 6], 1: [0, 1, 2, 3, 4, 5, 6], 2: [0, 1, 2, 3, 4, 5, 6], 3: [0, 1, 2, 3, 4, 5, 6]}
BASE = {"pistol": (6, 4, 2, 1), "revolver": (4, 7, 4, 0), "smg": (11, 3, 0, 1), "shotgun": (3, 3, -1, 0), "rifle": (5, 10, 8, 0), "laser": (8, 9, 6, 0), "heavy": (13, 6, 3, -1)}
weapons = {}
for slot, lst in WEAPONS.items():
    out = []
    for i, (wid, name, kind, body, accent, req) in enumerate(lst):
        tier = TIERS_OF[slot][i]
        fr, vel, rng, ms = BASE[kind]
        t = tier
        stats = [("FireRate", fr + t + slot), ("Velocity", vel + t + slot), ("Range", max(0, rng + t + slot))]
        if ms + (1 if t >= 3 else 0) > 0: stats.append(("MovementSpeed", ms + (1 if t >= 3 else 0)))
        if t == 6: stats.append(("BonusCoins", 1))
        topname = "gun" + wid[0].upper() + wid[1:] + "Top"
        iconname = "gun" + wid[0].upper() + wid[1:] + "Icon"
        wtop[topname] = gun_top(kind, body, accent)
        ui[iconname] = gun_icon(kind, body, accent, TIER_BG[tier])
        out.append({"itemId": wid, "itemType": "Weapon%d" % slot, "tier": tier,
                    "purchaseType": "FREE" if tier == 0 else "SpecialCurrency", "purchaseCost": [0, 25, 100, 250, 500, 1000, 0][tier],
                    "name": tr(name), "description": tr({"pistol": "Reliable and light.", "revolver": "Slow, hard-hitting rounds.", "smg": "Sprays pellets fast.", "shotgun": "Devastating up close.", "rifle": "Reaches across the arena.", "laser": "Fast beams of light.", "heavy": "Heavy, loud and relentless."}[kind]),
                    "stats": [{"statType": s, "statLevel": v} for s, v in stats], "upgradePrice": 0,
                    "uiSprite": iconname, "unlockLevelRequirement": req, "eligibleForStoreOffer": 0 < tier < 6,
                    "gunSound": "gunClub" if tier == 6 else SOUND[kind], "gunHoldAnim": HOLD[kind], "gunTopSprite": topname})
    weapons["weapons%d" % slot] = out

# ---------------------------------------------------------------- talents
icons = {}
def talent_icon(symbol, col):
    sh = [circle([0, 0], 0.46, col, ow=OWI)]
    W = "#ffffff"
    if symbol == "boot":
        sh += [poly([[-0.16, 0.26], [0.04, 0.26], [0.04, -0.06], [0.26, -0.12], [0.26, -0.24], [-0.16, -0.24]], W, ow=OWI), line([[-0.38, 0.06], [-0.24, 0.06]], 0.05, W), line([[-0.4, -0.08], [-0.24, -0.08]], 0.05, W)]
    elif symbol == "trigger":
        sh += [circle([0, 0], 0.24, col, outline=W, ow=0.06), line([[0, 0.34], [0, 0.14]], 0.06, W), line([[0, -0.34], [0, -0.14]], 0.06, W), line([[0.34, 0], [0.14, 0]], 0.06, W), line([[-0.34, 0], [-0.14, 0]], 0.06, W), circle([0, 0], 0.05, W, outline=None)]
    elif symbol == "arm":
        sh += [poly([[-0.3, -0.08], [0.1, -0.08], [0.1, -0.22], [0.34, 0], [0.1, 0.22], [0.1, 0.08], [-0.3, 0.08]], W, ow=OWI)]
    elif symbol == "eye":
        sh += [poly(arc(0, -0.18, 0.38, 40, 140, 8) + arc(0, 0.18, 0.38, 220, 320, 8), W, ow=OWI), circle([0, 0], 0.11, INK, outline=None)]
    elif symbol == "book":
        sh += [rect([-0.13, 0], [0.24, 0.4], W, corner=0.03, ow=OWI), rect([0.13, 0], [0.24, 0.4], W, corner=0.03, ow=OWI), line([[-0.2, 0.08], [-0.06, 0.08]], 0.03, INK), line([[0.06, 0.08], [0.2, 0.08]], 0.03, INK)]
    elif symbol == "bag":
        sh += [circle([0, -0.08], 0.24, "#ffd60a", ow=OWI), poly([[-0.1, 0.14], [0.1, 0.14], [0.16, 0.3], [-0.16, 0.3]], "#ffd60a", ow=OWI), line([[0, -0.2], [0, 0.04]], 0.05, INK)]
    elif symbol == "wind":
        sh += [line([[-0.32, 0.14], [0.2, 0.14]], 0.07, W), line([[-0.24, 0], [0.3, 0]], 0.07, W), line([[-0.32, -0.14], [0.16, -0.14]], 0.07, W)]
    elif symbol == "bolt":
        sh += [poly([[0.06, 0.36], [-0.2, -0.02], [-0.02, -0.02], [-0.08, -0.36], [0.2, 0.06], [0.02, 0.06]], "#ffd60a", ow=OWI)]
    elif symbol == "flame":
        sh += [poly([[0, 0.36], [0.2, 0.04], [0.16, -0.2], [0, -0.3], [-0.16, -0.2], [-0.2, 0.04], [-0.06, -0.02]], "#ff9e00", ow=OWI), circle([0, -0.14], 0.08, "#ffd60a", outline=None)]
    elif symbol == "target":
        sh += [circle([0, 0], 0.3, W, ow=OWI), circle([0, 0], 0.19, "#e63946", outline=None), circle([0, 0], 0.09, W, outline=None)]
    elif symbol == "road":
        sh += [poly([[-0.12, 0.34], [0.12, 0.34], [0.3, -0.34], [-0.3, -0.34]], "#495057", ow=OWI), line([[0, 0.3], [0, 0.16]], 0.04, W), line([[0, 0.06], [0, -0.1]], 0.04, W), line([[0, -0.2], [0, -0.32]], 0.04, W)]
    elif symbol == "clover":
        sh += [circle([0, 0.13], 0.13, "#52b788", ow=OWI), circle([0.13, 0], 0.13, "#52b788", ow=OWI), circle([-0.13, 0], 0.13, "#52b788", ow=OWI), circle([0, -0.13], 0.13, "#52b788", ow=OWI), line([[0, -0.1], [0.1, -0.34]], 0.05, "#2d6a4f")]
    elif symbol == "medal":
        sh += [poly([[-0.16, 0.36], [0, 0.08], [0.16, 0.36]], "#e63946", ow=OWI), circle([0, -0.08], 0.2, "#ffd60a", ow=OWI), poly(star(0, -0.08, 0.12, 0.05), "#fff3b0", outline=None)]
    return spr([1, 1], sh)
TAL = [
 ("talentQuickFeet", "Quick Feet", "Run 1% faster per level.", "boot", "#3a86ff", "MovementSpeedPercentage", 1, 5, 0),
 ("talentTriggerFinger", "Trigger Finger", "Shorten the time between shots by 1% per level.", "trigger", "#e63946", "FireRatePercentage", -1, 5, 0),
 ("talentStrongArm", "Strong Arm", "Pellets fly 2% faster per level.", "arm", "#f77f00", "VelocityPercentage", 2, 5, 0),
 ("talentEagleEye", "Eagle Eye", "Pellets fly 2% farther per level.", "eye", "#2a9d8f", "RangePercentage", 2, 5, 0),
 ("talentScholar", "Scholar", "Earn extra experience for every kill.", "book", "#7209b7", "BonusXp", 1, 3, 3),
 ("talentTreasureHunter", "Treasure Hunter", "Earn extra coins for every kill.", "bag", "#bc6c25", "BonusCoins", 1, 3, 3),
 ("talentSprinter", "Sprinter", "Run 2% faster per level.", "wind", "#4cc9f0", "MovementSpeedPercentage", 2, 5, 6),
 ("talentHairTrigger", "Hair Trigger", "Shorten the time between shots by 2% per level.", "bolt", "#ef476f", "FireRatePercentage", -2, 5, 6),
 ("talentHotLoads", "Hot Loads", "Pellets fly 3% faster per level.", "flame", "#d62828", "VelocityPercentage", 3, 5, 10),
 ("talentLongShot", "Long Shot", "Pellets fly 3% farther per level.", "target", "#06d6a0", "RangePercentage", 3, 5, 10),
 ("talentMarathon", "Marathon", "Run 3% faster per level, for seasoned runners.", "road", "#118ab2", "MovementSpeedPercentage", 3, 5, 15),
 ("talentLuckyStreak", "Lucky Streak", "Two extra coins per kill and level.", "clover", "#40916c", "BonusCoins", 2, 3, 20),
 ("talentVeteran", "Veteran", "Two extra experience per kill and level.", "medal", "#6a4c93", "BonusXp", 2, 3, 25),
]
talents = []
for (tid, name, desc, sym, col, stat, per, mx, req) in TAL:
    icn = tid + "Icon"
    icons[icn] = talent_icon(sym, col)
    talents.append({"talentId": tid, "name": tr(name), "desc": tr(desc), "talentImage": icn, "talentStat": stat,
                    "statsPerTalentLevel": per, "maxTalentLevel": mx, "talentColor": hexf(col), "talentCountRequirement": req})

# ---------------------------------------------------------------- tiers and currency icons
TIERS = [("Common", "#b0b7bf", "#5f666d"), ("Uncommon", "#57cc99", "#2d6a4f"), ("Rare", "#4ea8de", "#1e4e79"),
         ("Epic", "#b46ae0", "#5a189a"), ("Legendary", "#ff9f1c", "#9c4a00"), ("Mythic", "#ef233c", "#7a0b19"), ("Club", "#ffd60a", "#8a6d00")]
tiers = []
for i, (name, col, dark) in enumerate(TIERS):
    fn = "tierFrame%d" % i
    light = "#" + "".join("%02x" % int(int(col[k:k + 2], 16) * 0.55 + 255 * 0.45) for k in (1, 3, 5))
    sh = [rect([0, 0], [1.0, 1.2], col, corner=0.12, outline=INK, ow=0.05), rect([0, 0.06], [0.86, 0.92], light, corner=0.08, outline=dark, ow=0.03), rect([0, -0.52], [1.0, 0.16], dark, corner=0.06, outline=None)]
    if i == 6:
        sh += [poly(star(-0.38, 0.48, 0.1, 0.045), "#fff3b0", ow=0.02), poly(star(0.38, 0.48, 0.1, 0.045), "#fff3b0", ow=0.02)]
    elif i >= 3:
        sh += [circle([0.4, 0.5], 0.05, "#ffffff", outline=dark, ow=0.02)]
    icons[fn] = spr([1.0, 1.2], sh)
    tiers.append({"tier": i, "name": name, "color": col, "darkColor": dark, "frameSprite": fn})

icons["iconCoin"] = spr([1, 1], [circle([0, 0], 0.44, "#ffd60a", ow=OWI), circle([0, 0], 0.32, "#ffc300", outline="#b8860b", ow=0.04), rect([0, 0], [0.1, 0.34], "#fff3b0", corner=0.04, outline=None)])
icons["iconGem"] = spr([1, 1], [poly([[-0.42, 0.14], [-0.2, 0.38], [0.2, 0.38], [0.42, 0.14], [0, -0.42]], "#4cc9f0", ow=OWI), poly([[-0.2, 0.38], [0.2, 0.38], [0.12, 0.14], [-0.12, 0.14]], "#90e0ef", outline=None), line([[-0.42, 0.14], [0.42, 0.14]], 0.03, INK)])
icons["iconEnergy"] = spr([1, 1], [poly([[0.08, 0.46], [-0.3, -0.04], [-0.04, -0.04], [-0.12, -0.46], [0.3, 0.08], [0.04, 0.08]], "#80ed99", ow=OWI)])
icons["iconTrophy"] = spr([1, 1], [poly([[-0.3, 0.38], [0.3, 0.38], [0.22, 0.04], [0.06, -0.08], [-0.06, -0.08], [-0.22, 0.04]], "#ffd60a", ow=OWI), rect([0, -0.2], [0.08, 0.2], "#ffc300", outline=INK, ow=OWI), rect([0, -0.36], [0.36, 0.1], "#b8860b", corner=0.03, ow=OWI), line(arc(-0.3, 0.22, 0.12, 90, 270, 6), 0.05, "#ffd60a"), line(arc(0.3, 0.22, 0.12, 90, -90, 6), 0.05, "#ffd60a")])
icons["iconXpStar"] = spr([1, 1], [poly(star(0, 0, 0.46, 0.2), "#9b5de5", ow=OWI), poly(star(0, 0.02, 0.2, 0.09), "#f15bb5", outline=None)])
icons["empty"] = spr([1, 1], [circle([0, 0], 0.01, "#00000000", outline=None)])  # drawn as nothing
icons["statAgility"] = spr([1, 1], [circle([0, 0], 0.44, "#3a86ff", ow=OWI), poly([[-0.22, 0.22], [0.08, 0.0], [-0.22, -0.22], [-0.12, 0.0]], "#ffffff", ow=0.03), poly([[0.0, 0.22], [0.3, 0.0], [0.0, -0.22], [0.1, 0.0]], "#ffffff", ow=0.03)])
icons["statStamina"] = spr([1, 1], [circle([0, 0], 0.44, "#2a9d8f", ow=OWI), poly([[0, -0.28]] + arc(0.12, 0.06, 0.12, -40, 180, 10) + arc(-0.12, 0.06, 0.12, 0, 220, 10)[1:], "#ffffff", ow=0.03)])
icons["statPower"] = spr([1, 1], [circle([0, 0], 0.44, "#e63946", ow=OWI), poly([[0.06, 0.32], [-0.18, -0.02], [-0.02, -0.02], [-0.08, -0.32], [0.18, 0.04], [0.02, 0.04]], "#ffffff", ow=0.03)])
icons["statReach"] = spr([1, 1], [circle([0, 0], 0.44, "#f77f00", ow=OWI), circle([0, 0], 0.26, "#f77f00", outline="#ffffff", ow=0.06), circle([0, 0], 0.08, "#ffffff", outline=None), line([[-0.36, 0], [0.36, 0]], 0.04, "#ffffff"), line([[0, -0.36], [0, 0.36]], 0.04, "#ffffff")])
def coin_at(x, y, r=0.2):
    return [circle([x, y], r, "#ffd60a", ow=0.04), circle([x, y], r * 0.7, "#ffc300", outline="#b8860b", ow=0.025)]
icons["coinsPile"] = spr([1.4, 1], sum([coin_at(x, y) for x, y in [(-0.4, -0.25), (0.0, -0.28), (0.4, -0.24), (-0.2, 0.0), (0.2, 0.02), (0.0, 0.26)]], []))
def gem_at(x, y, s=0.22, col="#4cc9f0"):
    return [poly([[x - s, y + s * 0.3], [x - s * 0.5, y + s * 0.9], [x + s * 0.5, y + s * 0.9], [x + s, y + s * 0.3], [x, y - s]], col, ow=0.04)]
icons["gemsPile"] = spr([1.4, 1], gem_at(-0.36, -0.18) + gem_at(0.36, -0.18, col="#f15bb5") + gem_at(0, 0.06, 0.3) + gem_at(0.0, -0.3, 0.18, "#80ed99"))
icons["energyPack"] = spr([1.4, 1], [rect([-0.3, -0.05], [0.36, 0.7], "#80ed99", corner=0.06, ow=0.04), rect([-0.3, 0.34], [0.16, 0.08], INK, outline=None), rect([0.3, -0.05], [0.36, 0.7], "#80ed99", corner=0.06, ow=0.04), rect([0.3, 0.34], [0.16, 0.08], INK, outline=None), poly([[-0.28, 0.16], [-0.4, -0.06], [-0.3, -0.06], [-0.34, -0.26], [-0.2, 0.02], [-0.3, 0.02]], "#ffffff", outline=None), poly([[0.32, 0.16], [0.2, -0.06], [0.3, -0.06], [0.26, -0.26], [0.4, 0.02], [0.3, 0.02]], "#ffffff", outline=None)])

tiers_doc = {"version": 1, "tiers": tiers, "icons": {
    "coinsSingle": "iconCoin", "diamondSingle": "iconGem", "energySingle": "iconEnergy", "trophySingle": "iconTrophy",
    "xpSprite0": "iconXpStar", "emptySprite": "empty", "statSymbolAgility": "statAgility", "statSymbolStamina": "statStamina",
    "statSymbolPower": "statPower", "statSymbolReach": "statReach", "coinsSprite0": "coinsPile", "diamondsSprite0": "gemsPile",
    "energySprite0": "energyPack"}}

# ---------------------------------------------------------------- maps
def boundary(half=20.0, t=1.0):
    return [{"center": [0, half - t / 2], "size": [2 * half, t]}, {"center": [0, -half + t / 2], "size": [2 * half, t]},
            {"center": [half - t / 2, 0], "size": [t, 2 * half - 2 * t]}, {"center": [-half + t / 2, 0], "size": [t, 2 * half - 2 * t]}]
def W(x, y, w, h, a=0):
    d = {"center": [x, y], "size": [w, h]}
    if a: d["angle"] = a
    return d
maps = [
 {"name": "Warehouse", "title": tr("Warehouse"), "floor": {"center": [0, 0], "size": [40, 40]}, "floorColor": "#d9c7a7", "gridColor": "#c9b693", "wallColor": "#8d6e63",
  "walls": boundary() + [
     W(-12, 12, 6, 2), W(12, 12, 6, 2), W(-12, -12, 6, 2), W(12, -12, 6, 2),
     W(0, 0, 4, 4), W(0, 9, 2, 5), W(0, -9, 2, 5), W(9, 0, 5, 2), W(-9, 0, 5, 2),
     W(-15, 4, 2, 2), W(15, -4, 2, 2), W(-5, 15, 2, 3), W(5, -15, 2, 3), W(6, 6, 1.5, 1.5, 45), W(-6, -6, 1.5, 1.5, 45)],
  "spawnPoints": [[-16, 16], [16, 16], [-16, -16], [16, -16], [0, 16], [0, -16], [-16, 0], [16, 0], [-6, 6], [6, -6]]},
 {"name": "Courtyard", "title": tr("Courtyard"), "floor": {"center": [0, 0], "size": [40, 40]}, "floorColor": "#a7c957", "gridColor": "#97b84a", "wallColor": "#6c757d",
  "walls": boundary() + [
     W(-6, 6, 3, 3, 45), W(6, 6, 3, 3, 45), W(-6, -6, 3, 3, 45), W(6, -6, 3, 3, 45),
     W(-14, 10, 1.2, 8), W(14, -10, 1.2, 8), W(10, 14, 8, 1.2), W(-10, -14, 8, 1.2),
     W(0, 13, 3, 1.2), W(0, -13, 3, 1.2), W(13, 3, 1.2, 3), W(-13, -3, 1.2, 3), W(-3, 0, 1, 1), W(3, 0, 1, 1)],
  "spawnPoints": [[0, 0], [-17, 17], [17, 17], [-17, -17], [17, -17], [0, 17], [0, -17], [17, 0], [-17, 0], [9, -3]]},
 {"name": "Ruins", "title": tr("Ruins"), "floor": {"center": [0, 0], "size": [40, 40]}, "floorColor": "#b5a18f", "gridColor": "#a39080", "wallColor": "#5e503f",
  "walls": boundary() + [
     W(-8, 8, 10, 1.2, 30), W(8, -8, 10, 1.2, 30), W(8, 8, 1.2, 8, 20), W(-8, -8, 1.2, 8, 20),
     W(0, 0, 2.5, 2.5, 15), W(-15, 13, 3, 1.5), W(15, -13, 3, 1.5), W(-15, -13, 1.5, 3), W(15, 13, 1.5, 3),
     W(0, 14, 1.5, 1.5, 45), W(0, -14, 1.5, 1.5, 45), W(-14, 0, 2, 4), W(14, 0, 2, 4)],
  "spawnPoints": [[-17, 17], [17, 17], [-17, -17], [17, -17], [0, 17], [0, -17], [-17, 6], [17, -6], [4, 4], [-4, -4]]},
]

def dump(path, doc):
    with open(os.path.join(OUT, path), "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
dump("characters.json", {"version": 1, "characters": characters, "inactiveItems": inactive})
dump("weapons.json", dict({"version": 1}, **weapons))
dump("talents.json", {"version": 1, "talents": talents})
dump("tiers.json", tiers_doc)
dump("maps.json", {"version": 1, "maps": maps})
dump("sprites/characters.json", {"version": 1, "sprites": world})
dump("sprites/weapons.json", {"version": 1, "sprites": wtop})
dump("sprites/menu.json", {"version": 1, "sprites": ui})
dump("sprites/icons.json", {"version": 1, "sprites": icons})
print(len(world), len(wtop), len(ui), len(icons))
