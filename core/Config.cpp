// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Config.h"

#include "platform/SessionStore.h"

#include <QDate>

namespace {

const QString kSection = QStringLiteral("System");

std::unique_ptr<Config> &globalConfig()
{
    static std::unique_ptr<Config> config;
    return config;
}

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

Config::Config(QString appPath, QString exePath, std::unique_ptr<SessionStore> session)
    : m_appPath(withTrailingSlash(std::move(appPath)))
    , m_exePath(std::move(exePath))
    , m_iniFile(m_appPath + QStringLiteral("Wallpaper.ini"))
    , m_registry(std::move(session))
{
}

Config::~Config() = default;

bool Config::changePicRandom() const
{
    return m_iniFile.readBool(kSection, QStringLiteral("ChangePicRandom"), false);
}

void Config::setChangePicRandom(bool value)
{
    m_iniFile.writeBool(kSection, QStringLiteral("ChangePicRandom"), value);
}

qint32 Config::currentIndex() const
{
    return m_iniFile.readInteger(kSection, QStringLiteral("CurrentIndex"), 0);
}

void Config::setCurrentIndex(qint32 value)
{
    m_iniFile.writeInteger(kSection, QStringLiteral("CurrentIndex"), value);
}

qint32 Config::jpgCompressQuality() const
{
    return m_iniFile.readInteger(kSection, QStringLiteral("JpgCompressQuality"), 80);
}

qint64 Config::picChangeIntervalMs() const
{
    const qint64 minutes = m_iniFile.readInteger(kSection, QStringLiteral("PicChangeInterval"), 60);
    return minutes * 60 * 1000;
}

void Config::setPicChangeIntervalMinutes(qint64 minutes)
{
    m_iniFile.writeInteger(kSection, QStringLiteral("PicChangeInterval"), minutes);
}

qint32 Config::rightBottomDate() const
{
    return m_iniFile.readInteger(kSection, QStringLiteral("RightBottomDate"), 0);
}

void Config::setRightBottomDate(qint32 value)
{
    m_iniFile.writeInteger(kSection, QStringLiteral("RightBottomDate"), value);
}

qint32 Config::today()
{
    const QDate today = QDate::currentDate();
    return today.year() * 10000 + today.month() * 100 + today.day();
}

bool Config::autoRun()
{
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

Config &config()
{
    auto &config = globalConfig();
    // Installed by the program's composition root (or a tool or test) before any use.
    if (!config)
        qFatal("no settings store installed");
    return *config;
}

void setConfig(std::unique_ptr<Config> config)
{
    globalConfig() = std::move(config);
}
