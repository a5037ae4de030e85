// SPDX-License-Identifier: GPL-3.0-or-later
// The wallpaper call read back two ways: from the system (SPI_GETDESKWALLPAPER) and from the
// user's profile, where SPIF_UPDATEINIFILE keeps it (HKCU\Control Panel\Desktop "Wallpaper").

#include "platform/windows/SystemParametersWallpaper.h"
#include "platform/windows/WinHandle.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 2 x 2 picture as a 24-bit bitmap file.
QByteArray smallBitmap()
{
    QByteArray bmp(54 + 2 * 8, '\0');
    const auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);       // pixels after both headers
    put32(14, 40);       // BITMAPINFOHEADER
    put32(18, 2);        // width
    put32(22, 2);        // height
    bmp[26] = 1;         // planes
    bmp[28] = 24;        // bits per pixel
    put32(34, 2 * 8);    // rows of 6 bytes padded to 8
    for (int i = 54; i < bmp.size(); ++i)
        bmp[i] = char(0x80);
    return bmp;
}

QString profileWallpaper()
{
    wchar_t value[MAX_PATH + 1] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"Wallpaper", RRF_RT_REG_SZ, nullptr,
                       value, &size) != ERROR_SUCCESS)
        return QStringLiteral("(unreadable)");
    return QString::fromWCharArray(value);
}

} // namespace

class TstWinWallpaper : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_before;

private Q_SLOTS:
    void initTestCase()
    {
        m_before = SystemParametersWallpaper::currentWallpaper();
    }

    void cleanupTestCase()
    {
        // Whatever was there before (Wine's prefix is shared with the other tests).
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t *>(win::wide(m_before)), SPIF_UPDATEINIFILE);
    }

    void setAndReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("plain") << QStringLiteral("Wallpaper.bmp") << false;
        QTest::newRow("blanks") << QStringLiteral("My Pictures/Wallpaper.bmp") << false;
        // Outside the ANSI code page: only the wide call can name it.
        QTest::newRow("chinese") << QStringLiteral("壁纸/Wallpaper.bmp") << false;
        QTest::newRow("relative") << QStringLiteral("Wallpaper.bmp") << true;
    }
    void setAndReadBack()
    {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        const QString file = m_dir.path() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(smallBitmap());
        f.close();

        const QString expected = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
        const QString savedCurrent = QDir::currentPath();
        if (relative)
            QDir::setCurrent(m_dir.path());
        SystemParametersWallpaper wallpaper;
        const bool set = wallpaper.setWallpaper(relative ? name : file);
        QDir::setCurrent(savedCurrent);
        QVERIFY(set);
        QCOMPARE(SystemParametersWallpaper::currentWallpaper(), expected);
        QCOMPARE(profileWallpaper(), expected);
    }
};

QTEST_GUILESS_MAIN(TstWinWallpaper)
#include "tst_winwallpaper.moc"
