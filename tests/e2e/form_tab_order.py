#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Where widgets of a Qt Designer form are in its dialog's tab order, as "NAME PLACE COUNT" a
# line: PLACE 0 is the first, which has the keyboard when the dialog opens, and COUNT the
# number of places. The end-to-end tests reach a dialog's controls with Tab, as a user of
# the keyboard does, so a form whose order changes moves the keys with it. The order is the
# form's <tabstops>; a form without one has Qt's, the order the widgets that take the
# keyboard come in the form. A widget not in the order is named on standard error, and the
# exit status is 1.
#
# Usage: form_tab_order.py FORM.ui OBJECTNAME...
import sys
import xml.etree.ElementTree as ET

TAKES_KEYBOARD = {"QCheckBox", "QRadioButton", "QComboBox", "QSpinBox", "QLineEdit", "QPushButton",
                  "QListWidget", "QTreeWidget", "QTableWidget", "QPlainTextEdit", "QTextEdit"}


def main():
    form = sys.argv[1]
    root = ET.parse(form).getroot()
    stops = [t.text for t in root.findall("tabstops/tabstop")]
    if not stops:
        bases = {c.findtext("class"): c.findtext("extends") for c in root.findall("customwidgets/customwidget")}
        stops = [w.get("name") for w in root.find("widget").iter("widget")
                 if bases.get(w.get("class"), w.get("class")) in TAKES_KEYBOARD]
    ok = True
    for name in sys.argv[2:]:
        if name in stops:
            print(name, stops.index(name), len(stops))
        else:
            print(f"{form}: {name} is not in the tab order", file=sys.stderr)
            ok = False
    sys.exit(0 if ok else 1)


main()
