#!/usr/bin/python3
"""Walks Velcrest's open windows as a screen reader does (AT-SPI) and counts,
per window, the controls a user acts on, those without a name, those named
only by a symbol, and the pictures with their description. Run by
scripts/screen-reader/run, which starts what it needs."""
import re

import pyatspi

INTERACTIVE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
               pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
               pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE,
               pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LINK,
               pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST_BOX}
WORD = re.compile(r"[^\W\d_]{2}")

def walk(node, out, depth=0):
    if node is None or depth > 40:
        return
    try:
        st = node.getState()
        if not st.contains(pyatspi.STATE_SHOWING):
            return
        role = node.getRole()
        out.append((role, node.name or "", node.description or "", st.contains(pyatspi.STATE_CHECKABLE) or st.contains(pyatspi.STATE_CHECKED)))
        if role in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU):
            return
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), out, depth + 1)
    except Exception:
        pass

desktop = pyatspi.Registry.getDesktop(0)
total = unnamed = symbols = 0
for app in desktop:
    if app is None or "velcrest" not in (app.name or "").lower():
        continue
    for win in app:
        out = []
        walk(win, out)
        inter = [o for o in out if o[0] in INTERACTIVE]
        no = [o for o in inter if not o[1].strip()]
        sym = [o for o in inter if o[1].strip() and not WORD.search(o[1])]
        pics = [o for o in out if o[0] in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_CANVAS) ]
        print(f"{win.name!r}: {len(inter)} controls, {len(no)} without a name, {len(sym)} named only by a symbol; pictures {len(pics)} ({sum(1 for p in pics if p[2] or WORD.search(p[1]))} described)")
        for o in no + sym:
            print("   ", o[0].value_nick, repr(o[1]))
        total += len(inter); unnamed += len(no); symbols += len(sym)
print(f"all: {total} controls, {unnamed} without a name, {symbols} named only by a symbol")
