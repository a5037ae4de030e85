// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Config.h"

#include "core/SettingsKeys.h"
#include "platform/SessionStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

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

namespace {

constexpr auto kChangePicRandom = settingKey<bool>("ChangePicRandom");
constexpr auto kCurrentIndex = settingKey<qint32>("CurrentIndex");
constexpr auto kJpgCompressQuality = settingKey<qint32>("JpgCompressQuality");
constexpr auto kPicChangeInterval = settingKey<qint32>("PicChangeInterval");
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
    const qint64 minutes = readSetting(m_iniFile, kPicChangeInterval);
    return minutes * 60 * 1000;
}

void Config::setPicChangeIntervalMinutes(qint64 minutes)
{
    writeSetting(m_iniFile, kPicChangeInterval, minutes);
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

QString executableFile()
{
#ifdef Q_OS_WIN
    // Usable before the application object exists, unlike QCoreApplication's.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), length))).absoluteFilePath();
        buffer.resize(buffer.size() * 2);
    }
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}

QString executableFolder()
{
    return withTrailingSlash(QFileInfo(executableFile()).absolutePath());
}

bool folderIsWritable(const QString &folder)
{
#ifdef Q_OS_WIN
    // Access rights on Windows come from the folder's ACL (and, for old programs, UAC's file
    // virtualisation), which no permission check shows: try it. The file is gone again when
    // the object is.
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(withTrailingSlash(folder) + QStringLiteral("lumiva-write-test-XXXXXX.tmp"));
    return probe.open();
#else
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
#endif
}

QString appFolderFor(const QString &exeFolder, const FolderWritable &writable)
{
    if (writable(exeFolder))
        return withTrailingSlash(exeFolder);
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%: the per-user, per-machine data folder; relative or unset, the
    // profile's AppData\Local.
    QString localAppData = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    if (localAppData.isEmpty() || !QDir::isAbsolutePath(localAppData))
        localAppData = QDir::homePath() + QStringLiteral("/AppData/Local");
    return withTrailingSlash(localAppData) + QStringLiteral("LumivaWallpaper/");
#else
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return withTrailingSlash(dataHome) + QStringLiteral("LumivaWallpaper/");
#endif
}

void prepareAppFolder(const QString &appFolder, const QString &exeFolder)
{
    const QString pictures = withTrailingSlash(appFolder) + QStringLiteral("Wallpaper/");
    const bool firstUse = !QFileInfo::exists(withTrailingSlash(appFolder) + QStringLiteral("PictureList.xml"));
    QDir().mkpath(pictures);
    if (!firstUse)
        return;   // the user may have deleted some on purpose
    // A picture that cannot be copied shows up later as a missing file in the list.
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("%1.JPG").arg(n);
        if (!QFileInfo::exists(pictures + name))
            QFile::copy(withTrailingSlash(exeFolder) + QStringLiteral("Wallpaper/") + name, pictures + name);
    }
}
