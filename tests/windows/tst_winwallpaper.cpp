// The wallpaper call read back two ways: from the system (SPI_GETDESKWALLPAPER) and from the
// user's profile, where SPIF_UPDATEINIFILE keeps it (HKCU\Control Panel\Desktop "Wallpaper").

#include "platform/windows/SystemParametersWallpaper.h"
#include "platform/windows/WinHandle.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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
        QImage image(8, 6, QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(file, "BMP"));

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
