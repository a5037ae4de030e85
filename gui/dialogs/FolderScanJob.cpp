// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/FolderScanJob.h"

#include <QElapsedTimer>
#include <QThread>

FolderScanJob::FolderScanJob(const QStringList &paths, const QStringList &listed,
                             Qt::CaseSensitivity pathCase, QObject *parent)
    : QObject(parent)
{
    // The list is handed over as it is (shared, not copied); the scan builds its index of
    // the listed entries on its own thread.
    m_thread.reset(QThread::create([this, paths, listed, pathCase] { run(paths, listed, pathCase); }));
    m_thread->setObjectName(QStringLiteral("FolderScanJob"));
    m_thread->start(QThread::LowPriority);
}

FolderScanJob::~FolderScanJob()
{
    cancel();
    m_thread->wait();
}

void FolderScanJob::cancel()
{
    m_cancel = true;
}

void FolderScanJob::run(const QStringList &paths, const QStringList &listed, Qt::CaseSensitivity pathCase)
{
    PictureFolderScan scan(listed, pathCase);
    scan.setCancelFlag(&m_cancel);
    QElapsedTimer sinceReport;
    sinceReport.start();
    // Emitted from this object's own thread: a queued call, dropped with the object if it
    // goes first.
    scan.setProgressReport([this, &sinceReport](const PictureFolderScan::Progress &progress) {
        if (sinceReport.elapsed() < kProgressIntervalMs)
            return;
        sinceReport.restart();
        QMetaObject::invokeMethod(this, [this, progress] { Q_EMIT progressed(progress); }, Qt::QueuedConnection);
    });
    const QStringList found = scan.scan(paths);
    const bool cancelled = scan.wasCancelled();
    QMetaObject::invokeMethod(this, [this, found, cancelled] { Q_EMIT finished(found, cancelled); },
                              Qt::QueuedConnection);
}
