#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Where a widget of a Qt Designer form sits in its dialog's client area, as "X Y W H":
# the sum of its own geometry and its parents' (the top-level widget's left out). The
# end-to-end tests click a dialog's controls where the form puts them, so a form that moves
# a control moves the click with it. Fails for a widget placed by a layout (no geometry).
#
# With --tab, the widget's place in the form's tab order instead (0 the first, which has the
# keyboard when the dialog opens) and the number of places: "INDEX COUNT".
#
# Usage: form_geometry.py FORM.ui OBJECTNAME
#        form_geometry.py --tab FORM.ui OBJECTNAME
import sys
import xml.etree.ElementTree as ET


def rect_of(widget):
    for prop in widget.findall("property"):
        if prop.get("name") == "geometry":
            r = prop.find("rect")
            return [int(r.find(k).text) for k in ("x", "y", "width", "height")]
    return None


def find(widget, name, parents):
    if widget.get("name") == name:
        return parents + [widget]
    for child in widget.findall("widget"):
        found = find(child, name, parents + [widget])
        if found:
            return found
    return None


def tab_place(form, name):
    stops = [t.text for t in ET.parse(form).getroot().findall("tabstops/tabstop")]
    if name not in stops:
        sys.exit(f"{form}: {name} is not in the tab order")
    print(stops.index(name), len(stops))


def main():
    if sys.argv[1] == "--tab":
        tab_place(sys.argv[2], sys.argv[3])
        return
    form, name = sys.argv[1], sys.argv[2]
    top = ET.parse(form).getroot().find("widget")
    chain = find(top, name, [])
    if not chain:
        sys.exit(f"{form}: no widget named {name}")
    x = y = 0
    w = h = None
    for widget in chain[1:]:
        rect = rect_of(widget)
        if rect is None:
            sys.exit(f"{form}: {widget.get('name')} has no geometry of its own (a layout places it)")
        x, y, w, h = x + rect[0], y + rect[1], rect[2], rect[3]
    print(x, y, w, h)


main()
