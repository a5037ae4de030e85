// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program speaks Simplified Chinese only, so Qt's own texts (standard buttons, the file
// dialog, the edit fields' context menus) must too, whatever the session's locale.

class QCoreApplication;

// Loads Qt's Simplified Chinese translation (qtbase_zh_CN from Qt's translations folder)
// into app, which owns it. False when the file is missing or unreadable: Qt's texts then
// stay English, and that is no error.
bool installQtTranslation(QCoreApplication &app);
