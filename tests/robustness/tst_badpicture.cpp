// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and damaged pictures of the kinds decoded into the bitmap (PNG, GIF, TIFF, WebP,
// HEIC, AVIF): cut short, headers claiming sizes beyond the decoded-picture ceiling,
// a decompression bomb, garbage after a valid signature. Each must fail with a PictureError,
// without a crash, without taking the memory its header claims, and keep the old bitmap.
//
// Each conversion runs in a child process: a crash fails only its row, and the child's peak
// resident memory is its own. An address-space limit keeps a faulty decoder from taking the
// machine's memory; it is generous, so a decoder that allocates what a header claims is
// seen by its peak rather than hidden by a failed allocation.

#include "tests/support/TestBytes.h"
#include "tests/support/TestFiles.h"
#include "base/Errors.h"
#include "core/PictureToBmp.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const QString kFixtures = QStringLiteral(LUMIVA_PICTURE_FIXTURES);
const QByteArray kOldBitmap = "BM the previous wallpaper";
// Far above what a 37 x 23 picture needs, far below what the hostile headers claim.
constexpr qint64 kMostResidentKiB = 128 * 1024;

QByteArray fixture(const char *name)
{
    return readFile(kFixtures + QLatin1Char('/') + QLatin1String(name));
}

QByteArray halfOf(const QByteArray &data)
{
    return data.left(data.size() / 2);
}

// ---- PNG -----------------------------------------------------------------------------------

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += type + data;
    const QByteArray crcInput = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(crcInput.constData()), uInt(crcInput.size()));
    QByteArray crcBytes(4, '\0');
    qToBigEndian(quint32(crc), crcBytes.data());
    return chunk + crcBytes;
}

QByteArray pngHeader(quint32 width, quint32 height, quint8 bits, quint8 colourType)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = char(bits);
    ihdr[9] = char(colourType);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// The PNG with its IHDR claiming another size, its checksum right.
QByteArray pngWithSize(const QByteArray &png, quint32 width, quint32 height)
{
    const qsizetype ihdrEnd = 8 + 8 + 13 + 4;
    return pngHeader(width, height, quint8(png[24]), quint8(png[25])) + png.mid(ihdrEnd);
}

// A zlib stream of `size` zero bytes without holding them: after a full flush deflate starts
// afresh, so every further block of zeros compresses to the same bytes.
QByteArray zlibZeros(quint64 size)
{
    constexpr uInt kBlock = 1 << 20;
    const QByteArray zeros(kBlock, '\0');
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK)
        return {};
    auto deflateBlock = [&](uInt n, int flush) {
        QByteArray out(int(deflateBound(&z, n)) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = n;
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.truncate(out.size() - qsizetype(z.avail_out));
        return out;
    };
    QByteArray stream = deflateBlock(kBlock, Z_FULL_FLUSH);
    const QByteArray repeated = deflateBlock(kBlock, Z_FULL_FLUSH);
    quint64 left = size - 2 * quint64(kBlock);
    for (; left > kBlock; left -= kBlock)
        stream += repeated;
    stream += repeated + deflateBlock(uInt(left), Z_FINISH);
    deflateEnd(&z);
    // The Adler-32 of the whole: the sum of zeros stays 1, the sum of sums is the count.
    qToBigEndian(quint32(((size + 0) % 65521) << 16 | 1), stream.data() + stream.size() - 4);
    return stream;
}

// 20000 x 20000 RGBA of zeros: 1.6 GB of samples from 1.5 MB of file.
QByteArray pngBomb()
{
    constexpr quint32 side = 20000;
    const QByteArray data = zlibZeros(quint64(side) * (1 + 4 * side));
    QByteArray png = pngHeader(side, side, 8, 6);
    for (qsizetype at = 0; at < data.size(); at += 1 << 20)
        png += pngChunk("IDAT", data.mid(at, 1 << 20));
    return png + pngChunk("IEND", {});
}

// ---- the other formats -----------------------------------------------------------------------

// The GIF's logical screen (the canvas its frames are drawn on) set to another size.
QByteArray gifWithScreen(QByteArray gif, quint16 width, quint16 height)
{
    qToLittleEndian(width, gif.data() + 6);
    qToLittleEndian(height, gif.data() + 8);
    return gif;
}

// The TIFF's ImageWidth and ImageLength (SHORT values in the corpus's files) set to another size.
QByteArray tiffWithSize(QByteArray tiff, quint16 width, quint16 height)
{
    if (!tiff.startsWith("II*"))
        return {};
    const quint32 ifd = qFromLittleEndian<quint32>(tiff.constData() + 4);
    const quint16 count = qFromLittleEndian<quint16>(tiff.constData() + ifd);
    for (quint16 i = 0; i < count; ++i) {
        char *entry = tiff.data() + ifd + 2 + 12 * i;
        const quint16 tag = qFromLittleEndian<quint16>(entry);
        if ((tag == 256 || tag == 257) && qFromLittleEndian<quint16>(entry + 2) == 3)
            qToLittleEndian(tag == 256 ? width : height, entry + 8);
    }
    return tiff;
}

// The WebP's extended header (VP8X) claiming a canvas of 2^24 x 2^24.
QByteArray webpWithHugeCanvas(QByteArray webp)
{
    if (webp.mid(12, 4) != "VP8X")
        return {};
    webp.replace(24, 6, QByteArray(6, '\xff'));
    return webp;
}

// Every image's spatial extent (ispe) in a HEIF file set to another size.
QByteArray heifWithSize(QByteArray heif, quint32 width, quint32 height)
{
    qsizetype at = 0;
    bool found = false;
    while ((at = heif.indexOf("ispe", at)) >= 0) {
        qToBigEndian(width, heif.data() + at + 8);
        qToBigEndian(height, heif.data() + at + 12);
        at += 4;
        found = true;
    }
    return found ? heif : QByteArray();
}

QByteArray ftyp(const QByteArray &brand)
{
    return QByteArray("\0\0\0\x18" "ftyp", 8) + brand + QByteArray("\0\0\0\0", 4) + "mif1" + brand;
}

// ---- the child that converts ----------------------------------------------------------------

qint64 statusKiB(const char *field)
{
    const QByteArray status = readFile(QStringLiteral("/proc/self/status"));
    const qsizetype at = status.indexOf(field);
    if (at < 0)
        return -1;
    return status.mid(at + qstrlen(field), status.indexOf('\n', at) - at - qstrlen(field))
        .trimmed().split(' ').first().toLongLong();
}

struct Outcome {
    QByteArray error;     // "PictureError", "none", another exception's name; empty: died
    QString message;
    qint64 residentKiB = 0; // the child's peak resident memory beyond its start
    int status = 0;
};

[[noreturn]] void convertAndReport(const QString &source, const QString &dest, int fd)
{
    rlimit limit{};
    const rlim_t room = rlim_t(statusKiB("VmSize:") + 4 * 1024 * 1024) * 1024;
    limit.rlim_cur = limit.rlim_max = room;
    setrlimit(RLIMIT_AS, &limit);
    writeFile(QStringLiteral("/proc/self/clear_refs"), "5"); // peak resident memory from here
    const qint64 start = statusKiB("VmHWM:");
    QByteArray report;
    try {
        convertPictureToBitmapFile(source, dest);
        report = "none\n";
    } catch (const PictureError &e) {
        report = "PictureError\n" + e.message().toUtf8();
    } catch (const std::exception &e) {
        report = QByteArray("another exception\n") + e.what();
    }
    report = QByteArray::number(statusKiB("VmHWM:") - start) + '\n' + report;
    for (qsizetype done = 0; done < report.size();) {
        const ssize_t n = ::write(fd, report.constData() + done, size_t(report.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::_exit(0);
}

Outcome convertInChild(const QString &source, const QString &dest)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        convertAndReport(source, dest, fds[1]);
    }
    ::close(fds[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(fds[0]);
    Outcome out;
    ::waitpid(pid, &out.status, 0);
    const QList<QByteArray> lines = report.split('\n');
    if (lines.size() >= 2) {
        out.residentKiB = lines[0].toLongLong();
        out.error = lines[1];
        out.message = QString::fromUtf8(report.mid(lines[0].size() + lines[1].size() + 2));
    }
    return out;
}

} // namespace

class TstBadPicture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // part of the message; empty: any

        const QByteArray png = fixture("png-rgb8.png");
        const QString tooLarge = QStringLiteral("too large");
        QVERIFY(!png.isEmpty());
        QTest::newRow("PNG cut in half") << halfOf(png) << QString();
        QTest::newRow("PNG interlaced, cut in half") << halfOf(fixture("png-interlaced.png")) << QString();
        QTest::newRow("PNG IHDR claiming 100000 x 100000") << pngWithSize(png, 100000, 100000) << tooLarge;
        // Beyond libpng's own limit too, so the message may be libpng's; a row's size does not
        // fit 32 bits.
        QTest::newRow("PNG IHDR claiming 2^31-1 x 1") << pngWithSize(png, 0x7fffffff, 1) << QString();
        QTest::newRow("PNG bomb: 20000 x 20000 of zeros") << pngBomb() << tooLarge;
        QTest::newRow("PNG signature, then garbage") << QByteArray("\x89PNG\r\n\x1a\n", 8) + binaryJunk(4096, 1) << QString();

        const QByteArray gif = fixture("gif-single.gif");
        QTest::newRow("GIF cut in half") << halfOf(gif) << QString();
        QTest::newRow("GIF animated, cut in its first frame") << fixture("gif-animated.gif").left(gif.size() / 2) << QString();
        QTest::newRow("GIF screen of 65535 x 65535") << gifWithScreen(gif, 65535, 65535) << tooLarge;
        QTest::newRow("GIF signature, then garbage") << "GIF89a" + binaryJunk(4096, 2) << QString();

        const QByteArray tiff = fixture("tiff-rgb.tif");
        QTest::newRow("TIFF cut in half") << halfOf(tiff) << QString();
        QTest::newRow("TIFF claiming 65535 x 65535") << tiffWithSize(tiff, 65535, 65535) << tooLarge;
        QTest::newRow("TIFF signature (Intel), then garbage") << QByteArray("II*\0", 4) + binaryJunk(4096, 3) << QString();
        QTest::newRow("TIFF signature (Motorola), then garbage") << QByteArray("MM\0*", 4) + binaryJunk(4096, 4) << QString();

        QTest::newRow("WebP lossy, cut in half") << halfOf(fixture("webp-lossy.webp")) << QString();
        QTest::newRow("WebP lossless, cut in half") << halfOf(fixture("webp-lossless.webp")) << QString();
        QTest::newRow("WebP with alpha, cut in half") << halfOf(fixture("webp-lossy-alpha.webp")) << QString();
        QTest::newRow("WebP canvas of 2^24 x 2^24 (VP8X)") << webpWithHugeCanvas(fixture("webp-exif-orient6.webp")) << QString();
        // Found by fuzzing: 384 bytes whose animation canvas (1 GB) is just below the ceiling,
        // but Qt's reader holds it about three times over.
        QTest::newRow("WebP animation on a canvas of 16580375 x 16")
            << fixture("hostile/webp-animation-canvas-16580375x16.webp") << tooLarge;
        QTest::newRow("WebP signature, then garbage")
            << QByteArray("RIFF\x00\x10\x00\x00WEBPVP8 ", 16) + binaryJunk(4096, 5) << QString();

        const QByteArray heic = fixture("heic-8bit.heic"), avif = fixture("avif-8bit.avif");
        QTest::newRow("HEIC cut in half") << halfOf(heic) << QString();
        QTest::newRow("AVIF cut in half") << halfOf(avif) << QString();
        QTest::newRow("AVIF with alpha, cut in half") << halfOf(fixture("avif-alpha.avif")) << QString();
        // Within libheif's own limits (32768 a side): the program's ceiling has to refuse it.
        QTest::newRow("HEIC ispe of 30000 x 30000") << heifWithSize(heic, 30000, 30000) << tooLarge;
        QTest::newRow("AVIF ispe of 30000 x 30000") << heifWithSize(avif, 30000, 30000) << tooLarge;
        QTest::newRow("HEIC brand, then garbage") << ftyp("heic") + binaryJunk(4096, 6) << QString();
        QTest::newRow("AVIF brand, then garbage") << ftyp("avif") + binaryJunk(4096, 7) << QString();
    }

    void refused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QVERIFY2(!content.isEmpty(), "the corpus picture is missing or not as expected");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("picture"));
        const QString bitmap = dir.filePath(QStringLiteral("Wallpaper.bmp"));
        writeFile(source, content);
        writeFile(bitmap, kOldBitmap);

        const Outcome out = convertInChild(source, bitmap);

        QVERIFY2(WIFEXITED(out.status) && WEXITSTATUS(out.status) == 0 && !out.error.isEmpty(),
                 qPrintable(QStringLiteral("the conversion died (wait status %1)").arg(out.status)));
        QVERIFY2(out.error == "PictureError", qPrintable(out.error + ": " + out.message));
        QVERIFY2(out.residentKiB < kMostResidentKiB,
                 qPrintable(QStringLiteral("peak resident memory grew by %1 MiB").arg(out.residentKiB / 1024)));
        QVERIFY2(out.message.startsWith(source + QStringLiteral(": ")) && out.message.contains(reason),
                 qPrintable(out.message));
        QCOMPARE(readFile(bitmap), kOldBitmap);
        QCOMPARE(folderContents(dir.path()), (QStringList{QStringLiteral("Wallpaper.bmp"), QStringLiteral("picture")}));
    }
};

QTEST_GUILESS_MAIN(TstBadPicture)
#include "tst_badpicture.moc"
