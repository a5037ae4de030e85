#include "uPicFile.h"

#include "uConfig.h"
#include "uStringList.h"

#include <QRandomGenerator>

#include <algorithm>

qint32 TPicFile::GetCurrentIndex() const
{
    // Clamped from above to the last entry (an empty list gives -1), and from below to -1,
    // the place before the first entry: a hand-edited -5 then steps forward to entry 0
    // instead of through four indexes that name no entry.
    const qint32 stored = GetConfig().GetCurrentIndex();
    const qint32 last = static_cast<qint32>(FPicList.size()) - 1;
    return std::max(-1, std::min(stored, last));
}

void TPicFile::SetCurrentIndex(qint32 index)
{
    GetConfig().SetCurrentIndex(index);
}

qint32 TPicFile::RandomIndex() const
{
    return static_cast<qint32>(QRandomGenerator::global()->bounded(static_cast<quint32>(FPicList.size())));
}

void TPicFile::Step(bool forward)
{
    if (FPicList.isEmpty())
        return;
    if (GetConfig().GetChangePicRandom()) {
        SetCurrentIndex(RandomIndex());   // the current entry may come again
        return;
    }
    // Wraps at both ends; from -1 or below a step back lands on the last entry.
    const qint32 current = GetCurrentIndex();
    const qint32 last = static_cast<qint32>(FPicList.size()) - 1;
    if (forward)
        SetCurrentIndex(current < last ? current + 1 : 0);
    else
        SetCurrentIndex(current > 0 ? current - 1 : last);
}

void TPicFile::MovePrior()
{
    Step(false);
}

void TPicFile::MoveNext()
{
    Step(true);
}

void TPicFile::DeleteCurrent()
{
    // The cursor stays: it now names the entry that moved into the removed one's place.
    // The held list changes only once the shorter list is stored, so a failed save
    // leaves list and file in agreement.
    QStringList shorter = FPicList;
    ListDelete(shorter, GetCurrentIndex());
    SavePicList(shorter);
}

const QString &TPicFile::Item(qint64 index) const
{
    return ListItem(FPicList, index);
}
