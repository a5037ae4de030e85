// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PictureFolderScan on a thread of its own, so the window stays responsive while a large
// folder tree is read. Its signals come on the thread that made the job.

#include "core/PictureFolderScan.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

class FolderScanJob : public QObject {
    Q_OBJECT

public:
    // Starts scanning paths (folders and files, see PictureFolderScan::scan) at once;
    // listed: the entries the list holds, which are not found again.
    FolderScanJob(const QStringList &paths, const QStringList &listed, Qt::CaseSensitivity pathCase,
                  QObject *parent = nullptr);
    // Stops the scan and waits for its thread: at most the reading of one folder entry.
    ~FolderScanJob() override;

    // Asks the scan to stop; finished still comes, with cancelled true.
    void cancel();

Q_SIGNALS:
    // At most every kProgressIntervalMs while the scan runs.
    void progressed(const PictureFolderScan::Progress &progress);
    void finished(const QStringList &found, bool cancelled);

private:
    static constexpr qint64 kProgressIntervalMs = 50;

    void run(const QStringList &paths, const QStringList &listed, Qt::CaseSensitivity pathCase);

    std::atomic<bool> m_cancel = false;
    std::unique_ptr<QThread> m_thread;
};
