/*
 * Keeps the settings in "Wallpaper.ini" under one section, while the autostart entry and the run
 * counter go to the session store passed to the constructor. The free functions below decide which
 * folder holds that file. GetConfig ties them together on its first call: it finds the
 * executable's folder, picks the data folder, fills it if it is a separate one, then builds the
 * shared object that later calls return.
 */
#include "core/uConfig.h"

#include "platform/linux/XdgSessionStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("System");

// A function-local static, so it exists from the first call on, whichever source file asks first.
// It starts null, which GetConfig takes as "not built yet".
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

// FIniFile is built from FAppPath, not from the moved-from parameter, so FAppPath must stay
// declared before it in the class.
TConfig::TConfig(QString appPath, QString exePath, std::unique_ptr<TSessionStore> session)
    : FAppPath(withTrailingSlash(std::move(appPath)))
    , FExePath(std::move(exePath))
    , FIniFile(FAppPath + QStringLiteral("Wallpaper.ini"))
    , FRegistry(std::move(session))
{
}

// Defined here because the header only forward-declares TSessionStore, and unique_ptr needs the
// complete type to delete it.
TConfig::~TConfig() = default;

bool TConfig::GetChangePicRandom() const
{
    return FIniFile.ReadBool(kSection, QStringLiteral("ChangePicRandom"), false);
}

void TConfig::SetChangePicRandom(bool value)
{
    FIniFile.WriteBool(kSection, QStringLiteral("ChangePicRandom"), value);
}

// The number as stored, without a range check: a stored -5 comes back as -5, and
// TPicFile::GetCurrentIndex clamps it to -1.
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
    // The qint64 operand keeps the product in 64 bits: the default 60 gives 3,600,000, and 40,000
    // minutes give 2,400,000,000, too large for qint32.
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
    // Year first, then two digits each for month and day, so a later day is always the larger
    // number.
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

bool FolderIsWritable(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString AppFolderFor(const QString &exeFolder, const TFolderWritable &writable)
{
    if (writable(exeFolder))
        return withTrailingSlash(exeFolder);
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return withTrailingSlash(dataHome) + QStringLiteral("LumivaWallpaper/");
}

void PrepareAppFolder(const QString &appFolder, const QString &exeFolder)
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

TConfig &GetConfig()
{
    auto &config = globalConfig();
    if (!config) {
        const QString exeFolder = ExecutableFolder();
        const QString appFolder = AppFolderFor(exeFolder);
        // Both strings end in '/', so they are equal exactly when the program's own folder was
        // chosen; its pictures are already in place then.
        if (appFolder != exeFolder)
            PrepareAppFolder(appFolder, exeFolder);
        config = std::make_unique<TConfig>(appFolder, ExecutableFile(),
                                           std::make_unique<TXdgSessionStore>());
    }
    return *config;
}

void SetConfig(std::unique_ptr<TConfig> config)
{
    // Destroys the previous object, so references from GetConfig must not be kept across this
    // call. Null makes the next GetConfig build the default one.
    globalConfig() = std::move(config);
}
