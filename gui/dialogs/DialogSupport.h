// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the three dialogs share: their window frame and place, their fonts, and the way their
// event handlers run.

#include <QFont>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class UserPrompts;

namespace dialogs {

// The CJK faces that come with the desktop, tried in this order after the wanted face, so
// Chinese text renders whatever font the layout asks for.
QStringList cjkFallbacks();

// Windows faces and the installed look-alikes that stand in for them.
QStringList arialFaces();
QStringList msSansSerifFaces();

// "宋体" at the given pixel size: SimSun where installed, else the CJK fallbacks.
QFont songTiFont(int pixelSize);
// A face by its Windows name, then its look-alikes, then the CJK fallbacks.
QFont faceFont(const QStringList &families, int pixelSize);

// The layouts give labels the height of their Windows fonts; a stand-in face may be taller.
// Such a label grows downwards to the font's height, so no descender is cut off.
void fitLabelsToFonts(QWidget *form);

// A fixed window of the given client size with a title and a close button only, centred on
// the primary screen.
void fixWindow(QDialog *dialog, int clientWidth, int clientHeight);

// Registers the button pictures and the program icon (both kept in static libraries).
void initResources();

// Runs an event handler through the error box: nothing a handler throws may reach Qt's
// event loop.
void guard(UserPrompts &prompts, const std::function<void()> &handler);

} // namespace dialogs
