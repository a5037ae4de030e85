// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmaps the conversion writes for a few fixed JPEGs, compared byte for byte (by their
// SHA-256) with the ones the Linux build wrote when the list was made. The same test runs in
// the Windows build under Wine: a Windows program must put the very same wallpaper on the
// desktop. The pictures cover both colour layouts of the bitmap (24-bit colour, 8-bit grey
// with its colour table), chroma subsampling, progressive and arithmetic coding with restart
// markers, and a picture turned upright from its EXIF orientation.
//
// After a deliberate change to the conversion, tests/fixtures/jpeg/make-reference writes the
// list again from the Linux build.

#include "base/Errors.h"
#include "core/JpegToBmp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// On Windows under Wine a path from the root names the drive of the current folder, Z:, which
// Wine maps to the root of the Linux file system.
const QString kFixtures = QStringLiteral(LUMIVA_JPEG_FIXTURES);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TstJpegReference : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameBitmapAsTheLinuxBuild_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QByteArray>("expectedSha256");
        const QByteArray list = readAll(kFixtures + QStringLiteral("/reference.sha256"));
        QVERIFY2(!list.isEmpty(), qPrintable(kFixtures + QStringLiteral("/reference.sha256 is missing")));
        for (const QByteArray &line : list.split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() != 2)
                continue;
            QTest::newRow(fields[1].constData()) << QString::fromUtf8(fields[1]) << fields[0];
        }
    }
    void sameBitmapAsTheLinuxBuild()
    {
        QFETCH(QString, picture);
        QFETCH(QByteArray, expectedSha256);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bitmap = dir.filePath(QStringLiteral("Wallpaper.bmp"));
        try {
            convertJpegToBitmapFile(kFixtures + QLatin1Char('/') + picture, bitmap);
        } catch (const AppError &e) {
            QFAIL(e.what());
        }
        const QByteArray bytes = readAll(bitmap);
        QVERIFY(bytes.startsWith("BM"));
        QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), expectedSha256);
    }
};

QTEST_GUILESS_MAIN(TstJpegReference)
#include "tst_jpegreference.moc"
