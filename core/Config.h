// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one store of every persistent setting. Nothing is cached: each getter reads the store
// when it is called and each setter writes through at once.

#include "core/IniFile.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QString>
#include <memory>
#include <optional>

class SessionStore;

class Config {
public:
    // appPath: the folder the program keeps its files in (a trailing '/' is added when missing).
    // exePath: the executable's full path, which the autostart entry names.
    Config(QString appPath, QString exePath, std::unique_ptr<SessionStore> session);
    ~Config();
    Config(const Config &) = delete;
    Config &operator=(const Config &) = delete;

    // The program's folder, ending in '/', and the executable the autostart entry names.
    const QString &appPath() const { return m_appPath; }
    const QString &exePath() const { return m_exePath; }

    bool changePicRandom() const;
    void setChangePicRandom(bool value);
    qint32 currentIndex() const;
    void setCurrentIndex(qint32 value);
    qint32 jpgCompressQuality() const;
    // Exactly minutes x 60000, in 64 bits: every interval the settings dialog accepts survives.
    qint64 picChangeIntervalMs() const;
    void setPicChangeIntervalMinutes(qint64 minutes);
    bool picPerMonitor() const;
    void setPicPerMonitor(bool value);
    // nullopt: the desktop places the picture its own way. A stored number that names no
    // position reads as nullopt too.
    std::optional<PicturePosition> picPosition() const;
    void setPicPosition(std::optional<PicturePosition> position);
    // The key combination that shows the next picture from anywhere on the desktop, in
    // QKeySequence's portable text ("Ctrl+Alt+N"); empty for none.
    QString nextPictureHotkey() const;
    void setNextPictureHotkey(const QString &key);
    // No automatic change while a full-screen window is in front, or while on battery.
    bool pauseWhenFullScreen() const;
    void setPauseWhenFullScreen(bool value);
    bool pauseOnBattery() const;
    void setPauseOnBattery(bool value);
    qint32 rightBottomDate() const;
    void setRightBottomDate(qint32 value);
    static qint32 today();

    bool autoRun();
    void setAutoRun(bool value);
    int runTimes();
    void setRunTimes(int value);

    IniFile &iniFile() { return m_iniFile; }

private:
    const QString m_appPath;
    const QString m_exePath;
    IniFile m_iniFile;
    std::unique_ptr<SessionStore> m_registry;
};

