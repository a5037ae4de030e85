// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every key of "Wallpaper.ini" in one table: its section, name, type and the value it reads as
// when it is missing or not a number. Config reads and writes through it, and the INI fuzz
// target, its dictionary and the settings tests take their keys from it: a new setting is a
// row here plus its getter and setter.
//
// Not in the file, so not here: the autostart flag and the start counter (Config::autoRun,
// Config::runTimes) are per-user state kept by the session store (platform/SessionStore.h):
// the XDG autostart entry and $XDG_CONFIG_HOME/LumivaWallpaper/RunTimes on Linux, the
// registry on Windows.

#include "core/IniFile.h"

#include <QString>
#include <array>
#include <string_view>
#include <type_traits>

// How a value is stored: Bool as "1" or "0" (any integer other than 0 reads as true),
// Integer as decimal text (read in the profile syntax IniFile::parseInteger takes), Text as
// it stands (a missing key reads as the empty text).
enum class SettingType { Bool, Integer, Text };

struct SettingRow {
    std::string_view section;
    std::string_view name;
    SettingType type;
    qint32 defaultValue;   // 0 or 1 for Bool; 0 for Text, whose default is empty
};

inline constexpr std::array kSettingRows{
    //         section   key                   type                  default
    SettingRow{"System", "ChangePicRandom",    SettingType::Bool,    0},
    SettingRow{"System", "CurrentIndex",       SettingType::Integer, 0},    // the picture list's cursor
    SettingRow{"System", "JpgCompressQuality", SettingType::Integer, 80},
    SettingRow{"System", "NextPictureHotkey",  SettingType::Text,    0},    // QKeySequence's portable text
    SettingRow{"System", "PauseOnBattery",     SettingType::Bool,    0},    // no automatic change on battery
    SettingRow{"System", "PauseWhenFullScreen", SettingType::Bool,   0},    // nor under a full-screen window
    SettingRow{"System", "PicChangeInterval",  SettingType::Integer, 60},   // minutes
    SettingRow{"System", "PicPerMonitor",      SettingType::Bool,    0},    // a picture of its own on each monitor
    SettingRow{"System", "PicPosition",        SettingType::Integer, -1},   // a PicturePosition; -1 the desktop's own
    SettingRow{"System", "RightBottomDate",    SettingType::Integer, 0},    // yyyymmdd the corner window last showed
};

namespace settingskeys_detail {

constexpr bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The file compares names without regard to case, and settingKey() looks keys up by name.
consteval bool namesAreUnique()
{
    for (std::size_t i = 0; i < kSettingRows.size(); ++i) {
        for (std::size_t j = i + 1; j < kSettingRows.size(); ++j) {
            if (sameNameIgnoringCase(kSettingRows[i].name, kSettingRows[j].name))
                return false;
        }
    }
    return true;
}
static_assert(namesAreUnique(), "two settings share a key name");

inline QString text(std::string_view latin1)
{
    return QString::fromLatin1(latin1.data(), qsizetype(latin1.size()));
}

} // namespace settingskeys_detail

// A key with the type of its value: bool or qint32.
template <typename T>
struct SettingKey {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, qint32>, "a setting is bool or qint32");
    static constexpr SettingType type = std::is_same_v<T, bool> ? SettingType::Bool : SettingType::Integer;

    std::string_view section;
    std::string_view name;
    T defaultValue;
};

// A key whose value is text, empty when missing.
struct TextSettingKey {
    std::string_view section;
    std::string_view name;
};

// The text key called name, looked up while compiling like settingKey().
consteval TextSettingKey textSettingKey(std::string_view name)
{
    for (const SettingRow &row : kSettingRows) {
        if (row.name != name)
            continue;
        if (row.type != SettingType::Text)
            throw "the setting has another type";
        return {row.section, row.name};
    }
    throw "no such setting";
}

// A row as a typed key; the row must be of T's type.
template <typename T>
constexpr SettingKey<T> settingKeyOf(const SettingRow &row)
{
    Q_ASSERT(row.type == SettingKey<T>::type);
    return {row.section, row.name, static_cast<T>(row.defaultValue)};
}

// The key called name, looked up while compiling: a name the table lacks, or a T other than
// its row's type, does not compile.
template <typename T>
consteval SettingKey<T> settingKey(std::string_view name)
{
    for (const SettingRow &row : kSettingRows) {
        if (row.name != name)
            continue;
        if (row.type != SettingKey<T>::type)
            throw "the setting has another type";
        return settingKeyOf<T>(row);
    }
    throw "no such setting";
}

inline bool readSetting(const IniFile &ini, const SettingKey<bool> &key)
{
    using settingskeys_detail::text;
    return ini.readBool(text(key.section), text(key.name), key.defaultValue);
}

inline qint32 readSetting(const IniFile &ini, const SettingKey<qint32> &key)
{
    using settingskeys_detail::text;
    return ini.readInteger(text(key.section), text(key.name), key.defaultValue);
}

inline QString readSetting(const IniFile &ini, const TextSettingKey &key)
{
    using settingskeys_detail::text;
    return ini.readString(text(key.section), text(key.name)).value_or(QString());
}

// Throws IniFileError, as IniFile's writes do.
inline void writeSetting(IniFile &ini, const TextSettingKey &key, const QString &value)
{
    using settingskeys_detail::text;
    ini.writeString(text(key.section), text(key.name), value);
}

inline void writeSetting(IniFile &ini, const SettingKey<bool> &key, bool value)
{
    using settingskeys_detail::text;
    ini.writeBool(text(key.section), text(key.name), value);
}

// All 64 bits are written, as IniFile writes them; a value past 32 bits then reads back as
// the key's default.
inline void writeSetting(IniFile &ini, const SettingKey<qint32> &key, qint64 value)
{
    using settingskeys_detail::text;
    ini.writeInteger(text(key.section), text(key.name), value);
}
