// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Config.h"

#include "base/FolderPath.h"

#include "core/SettingsKeys.h"
#include "platform/SessionStore.h"

#include <QDate>

// Gives typed access to settings kept in two places: most go through readSetting and writeSetting
// to Wallpaper.ini, while autostart and the run count go to the SessionStore handed in here.
// Config keeps no copy of a value, so getters ask the store on each call. The ini path is built
// from m_appPath, because the parameter has already been moved from; m_appPath must therefore be
// declared before m_iniFile. The session must not be null, as it is used unchecked.
Config::Config(QString appPath, QString exePath, std::unique_ptr<SessionStore> session)
    : m_appPath(withTrailingSlash(std::move(appPath)))
    , m_exePath(std::move(exePath))
    , m_iniFile(m_appPath + QStringLiteral("Wallpaper.ini"))
    , m_registry(std::move(session))
{
}

// Defined here because deleting the SessionStore through its unique_ptr needs the complete type,
// which this file includes.
Config::~Config() = default;

namespace {

// These strings are the names the values are stored under, so renaming one loses what users have
// already saved. The template argument fixes the type a value is read as.
constexpr auto kChangePicRandom = settingKey<bool>("ChangePicRandom");
constexpr auto kCurrentIndex = settingKey<qint32>("CurrentIndex");
constexpr auto kJpgCompressQuality = settingKey<qint32>("JpgCompressQuality");
constexpr auto kNextPictureHotkey = textSettingKey("NextPictureHotkey");
constexpr auto kPauseOnBattery = settingKey<bool>("PauseOnBattery");
constexpr auto kPauseWhenFullScreen = settingKey<bool>("PauseWhenFullScreen");
constexpr auto kPicChangeInterval = settingKey<qint32>("PicChangeInterval");
constexpr auto kPicPerMonitor = settingKey<bool>("PicPerMonitor");
constexpr auto kPicPosition = settingKey<qint32>("PicPosition");
constexpr auto kRightBottomDate = settingKey<qint32>("RightBottomDate");

} // namespace

bool Config::changePicRandom() const
{
    return readSetting(m_iniFile, kChangePicRandom);
}

void Config::setChangePicRandom(bool value)
{
    writeSetting(m_iniFile, kChangePicRandom, value);
}

qint32 Config::currentIndex() const
{
    return readSetting(m_iniFile, kCurrentIndex);
}

void Config::setCurrentIndex(qint32 value)
{
    writeSetting(m_iniFile, kCurrentIndex, value);
}

qint32 Config::jpgCompressQuality() const
{
    return readSetting(m_iniFile, kJpgCompressQuality);
}

qint64 Config::picChangeIntervalMs() const
{
    // Widened to 64 bits before multiplying: 35,792 minutes are already 2,147,520,000 ms, more
    // than a qint32 can hold.
    const qint64 minutes = readSetting(m_iniFile, kPicChangeInterval);
    return minutes * 60 * 1000;
}

void Config::setPicChangeIntervalMinutes(qint64 minutes)
{
    writeSetting(m_iniFile, kPicChangeInterval, minutes);
}

bool Config::picPerMonitor() const
{
    return readSetting(m_iniFile, kPicPerMonitor);
}

void Config::setPicPerMonitor(bool value)
{
    writeSetting(m_iniFile, kPicPerMonitor, value);
}

std::optional<PicturePosition> Config::picPosition() const
{
    const qint32 stored = readSetting(m_iniFile, kPicPosition);
    // A number outside the enum, for instance from a hand-edited file, counts as no position. The
    // test relies on Fill being the lowest and Tile the highest value, with no gaps between.
    if (stored < qint32(PicturePosition::Fill) || stored > qint32(PicturePosition::Tile))
        return std::nullopt;
    return PicturePosition(stored);
}

void Config::setPicPosition(std::optional<PicturePosition> position)
{
    // No position is saved as the key's default, which must stay outside Fill to Tile for
    // picPosition() to return nullopt again.
    writeSetting(m_iniFile, kPicPosition, position ? qint32(*position) : kPicPosition.defaultValue);
}

QString Config::nextPictureHotkey() const
{
    return readSetting(m_iniFile, kNextPictureHotkey);
}

void Config::setNextPictureHotkey(const QString &key)
{
    writeSetting(m_iniFile, kNextPictureHotkey, key);
}

bool Config::pauseWhenFullScreen() const
{
    return readSetting(m_iniFile, kPauseWhenFullScreen);
}

void Config::setPauseWhenFullScreen(bool value)
{
    writeSetting(m_iniFile, kPauseWhenFullScreen, value);
}

bool Config::pauseOnBattery() const
{
    return readSetting(m_iniFile, kPauseOnBattery);
}

void Config::setPauseOnBattery(bool value)
{
    writeSetting(m_iniFile, kPauseOnBattery, value);
}

qint32 Config::rightBottomDate() const
{
    return readSetting(m_iniFile, kRightBottomDate);
}

void Config::setRightBottomDate(qint32 value)
{
    writeSetting(m_iniFile, kRightBottomDate, value);
}

qint32 Config::today()
{
    const QDate today = QDate::currentDate();
    // Packs the date into one decimal number, two digits each for month and day, so 7 March ends
    // in 0307. A later day always gives a larger number.
    return today.year() * 10000 + today.month() * 100 + today.day();
}

bool Config::autoRun()
{
    // The executable's path goes along with both autostart calls, so the store can tell which
    // program is meant.
    return m_registry->autoRun(m_exePath);
}

void Config::setAutoRun(bool value)
{
    m_registry->setAutoRun(value, m_exePath);
}

int Config::runTimes()
{
    return m_registry->runTimes();
}

void Config::setRunTimes(int value)
{
    m_registry->setRunTimes(value);
}
