#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Where widgets of a Qt Designer form sit in their dialog's client area, and where in its
# tab order, as "NAME X Y W H TAB COUNT" a line: X Y W H the sum of the widget's own
# geometry and its parents' (the top-level widget's left out); TAB its place in the tab
# order (0 the first, which has the keyboard when the dialog opens, -1 none) of COUNT.
# The end-to-end tests press a dialog's controls where the form puts them, so a form that
# moves a control moves the click with it. A widget missing, or placed by a layout (no
# geometry), is named on standard error, and the exit status is 1.
#
# Usage: form_geometry.py FORM.ui OBJECTNAME...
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


def place(form, top, stops, name):
    chain = find(top, name, [])
    if not chain:
        print(f"{form}: no widget named {name}", file=sys.stderr)
        return False
    x = y = w = h = 0
    for widget in chain[1:]:
        rect = rect_of(widget)
        if rect is None:
            print(f"{form}: {widget.get('name')} has no geometry of its own (a layout places it)", file=sys.stderr)
            return False
        x, y, w, h = x + rect[0], y + rect[1], rect[2], rect[3]
    print(name, x, y, w, h, stops.index(name) if name in stops else -1, len(stops))
    return True


def main():
    form = sys.argv[1]
    root = ET.parse(form).getroot()
    stops = [t.text for t in root.findall("tabstops/tabstop")]
    found = [place(form, root.find("widget"), stops, name) for name in sys.argv[2:]]
    sys.exit(0 if all(found) else 1)


main()
