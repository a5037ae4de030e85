#pragma once
// The one store of every persistent setting. Nothing is cached: each getter reads the store
// when it is called and each setter writes through at once.

#include "core/uIniFile.h"

#include <QString>
#include <functional>
#include <memory>

class TSessionStore;

class TConfig {
public:
    // appPath: the folder the program keeps its files in (a trailing '/' is added when missing).
    // exePath: the executable's full path, which the autostart entry names.
    TConfig(QString appPath, QString exePath, std::unique_ptr<TSessionStore> session);
    ~TConfig();
    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

    const QString FAppPath;   // ends in '/'
    const QString FExePath;

    bool GetChangePicRandom() const;
    void SetChangePicRandom(bool value);
    qint32 GetCurrentIndex() const;
    void SetCurrentIndex(qint32 value);
    qint32 GetJpgCompressQuality() const;
    // Exactly minutes x 60000, in 64 bits: every interval the settings dialog accepts survives.
    qint64 GetPicChangeIntervalMs() const;
    void SetPicChangeIntervalMinutes(qint64 minutes);
    qint32 GetRightBottomDate() const;
    void SetRightBottomDate(qint32 value);
    static qint32 GetToday();

    bool GetAutoRun();
    void SetAutoRun(bool value);
    int GetRunTimes();
    void SetRunTimes(int value);

    TIniFile &IniFile() { return FIniFile; }

private:
    TIniFile FIniFile;
    std::unique_ptr<TSessionStore> FRegistry;
};

// The process-wide store, created on first use beside the running executable.
TConfig &GetConfig();
// Replaces the process-wide store (tests and tools run on a folder of their own).
void SetConfig(std::unique_ptr<TConfig> config);
// Full path of the real executable (/proc/self/exe), links resolved.
QString ExecutableFile();
// Its folder, ending in '/'.
QString ExecutableFolder();

// Whether the program may create and replace files in a folder.
using TFolderWritable = std::function<bool(const QString &folder)>;
bool FolderIsWritable(const QString &folder);
// The folder the program keeps its files in, ending in '/': the executable's folder when the
// program may write there (a build tree, a per-user install), else
// $XDG_DATA_HOME/LumivaWallpaper/ (~/.local/share/LumivaWallpaper/ without it), as under a
// system-wide install whose program folder is read-only.
QString AppFolderFor(const QString &exeFolder, const TFolderWritable &writable = FolderIsWritable);
// Makes a data folder ready: creates it and, on its first use (no picture list yet), copies
// the first-start pictures missing from exeFolder's "Wallpaper/". Never overwrites a picture.
void PrepareAppFolder(const QString &appFolder, const QString &exeFolder);
