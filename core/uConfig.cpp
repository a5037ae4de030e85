#include "uConfig.h"

#include "settings/XdgSessionStore.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("System");

std::unique_ptr<TConfig> &globalConfig()
{
    static std::unique_ptr<TConfig> config;
    return config;
}

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

TConfig::TConfig(QString appPath, QString exePath, std::unique_ptr<TSessionStore> session)
    : FAppPath(withTrailingSlash(std::move(appPath)))
    , FExePath(std::move(exePath))
    , FIniFile(FAppPath + QStringLiteral("Wallpaper.ini"))
    , FRegistry(std::move(session))
{
}

TConfig::~TConfig() = default;

bool TConfig::GetChangePicRandom() const
{
    return FIniFile.ReadBool(kSection, QStringLiteral("ChangePicRandom"), false);
}

void TConfig::SetChangePicRandom(bool value)
{
    FIniFile.WriteBool(kSection, QStringLiteral("ChangePicRandom"), value);
}

qint32 TConfig::GetCurrentIndex() const
{
    return FIniFile.ReadInteger(kSection, QStringLiteral("CurrentIndex"), 0);
}

void TConfig::SetCurrentIndex(qint32 value)
{
    FIniFile.WriteInteger(kSection, QStringLiteral("CurrentIndex"), value);
}

qint32 TConfig::GetJpgCompressQuality() const
{
    return FIniFile.ReadInteger(kSection, QStringLiteral("JpgCompressQuality"), 80);
}

qint64 TConfig::GetPicChangeIntervalMs() const
{
    const qint64 minutes = FIniFile.ReadInteger(kSection, QStringLiteral("PicChangeInterval"), 60);
    return minutes * 60 * 1000;
}

void TConfig::SetPicChangeIntervalMinutes(qint64 minutes)
{
    FIniFile.WriteInteger(kSection, QStringLiteral("PicChangeInterval"), minutes);
}

qint32 TConfig::GetRightBottomDate() const
{
    return FIniFile.ReadInteger(kSection, QStringLiteral("RightBottomDate"), 0);
}

void TConfig::SetRightBottomDate(qint32 value)
{
    FIniFile.WriteInteger(kSection, QStringLiteral("RightBottomDate"), value);
}

qint32 TConfig::GetToday()
{
    const QDate today = QDate::currentDate();
    return today.year() * 10000 + today.month() * 100 + today.day();
}

bool TConfig::GetAutoRun()
{
    return FRegistry->GetAutoRun(FExePath);
}

void TConfig::SetAutoRun(bool value)
{
    FRegistry->SetAutoRun(value, FExePath);
}

int TConfig::GetRunTimes()
{
    return FRegistry->GetRunTimes();
}

void TConfig::SetRunTimes(int value)
{
    FRegistry->SetRunTimes(value);
}

QString ExecutableFile()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ExecutableFolder()
{
    return withTrailingSlash(QFileInfo(ExecutableFile()).absolutePath());
}

TConfig &GetConfig()
{
    auto &config = globalConfig();
    if (!config)
        config = std::make_unique<TConfig>(ExecutableFolder(), ExecutableFile(),
                                           std::make_unique<TXdgSessionStore>());
    return *config;
}

void SetConfig(std::unique_ptr<TConfig> config)
{
    globalConfig() = std::move(config);
}
