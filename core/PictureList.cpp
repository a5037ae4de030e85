// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureList.h"

#include "core/Config.h"
#include "core/ListAccess.h"

#include <QRandomGenerator>

#include <algorithm>

qint32 PictureList::currentIndex() const
{
    // Clamped from above to the last entry (an empty list gives -1), and from below to -1,
    // the place before the first entry: a hand-edited -5 then steps forward to entry 0
    // instead of through four indexes that name no entry.
    const qint32 stored = m_settings.currentIndex();
    const qint32 last = static_cast<qint32>(m_picList.size()) - 1;
    return std::max(-1, std::min(stored, last));
}

void PictureList::setCurrentIndex(qint32 index)
{
    m_settings.setCurrentIndex(index);
}

qint32 PictureList::randomIndex(qint32 bound) const
{
    if (m_randomDraw)
        return m_randomDraw(bound);
    return static_cast<qint32>(QRandomGenerator::global()->bounded(static_cast<quint32>(bound)));
}

QList<qint32> PictureList::step(qint32 count, bool forward)
{
    QList<qint32> visited;
    if (m_picList.isEmpty() || count < 1)
        return visited;
    const auto size = static_cast<qint32>(m_picList.size());
    if (m_settings.changePicRandom()) {
        // The current entry may come again. A draw among the entries not drawn yet in this
        // step, so one change shows no picture twice while the list has enough.
        QList<qint32> left;
        for (qint32 i = 0; i < size; ++i)
            left << i;
        for (qint32 i = 0; i < count; ++i) {
            if (left.isEmpty()) {
                visited << randomIndex(size);
                continue;
            }
            visited << left.takeAt(randomIndex(static_cast<qint32>(left.size())));
        }
    } else {
        // Wraps at both ends; from -1 or below a step back lands on the last entry.
        qint32 current = currentIndex();
        const qint32 last = size - 1;
        for (qint32 i = 0; i < count; ++i) {
            if (forward)
                current = current < last ? current + 1 : 0;
            else
                current = current > 0 ? current - 1 : last;
            visited << current;
        }
    }
    setCurrentIndex(visited.last());
    return visited;
}

void PictureList::movePrior()
{
    step(1, false);
}

void PictureList::moveNext()
{
    step(1, true);
}

QList<qint32> PictureList::movePrior(qint32 count)
{
    return step(count, false);
}

QList<qint32> PictureList::moveNext(qint32 count)
{
    return step(count, true);
}

QList<qint32> PictureList::entriesEndingAt(qint32 index, qint32 count) const
{
    const auto size = static_cast<qint32>(m_picList.size());
    QList<qint32> entries;
    if (index < 0 || index >= size)
        return entries;
    const qint32 taken = std::min(count, size);
    for (qint32 i = taken - 1; i >= 0; --i)
        entries << (index - i + size) % size;
    return entries;
}

void PictureList::deleteCurrent()
{
    deleteEntry(currentIndex());
}

void PictureList::deleteEntry(qint32 index)
{
    // The held list changes only once the shorter list is stored, so a failed save
    // leaves list and file in agreement.
    QStringList shorter = m_picList;
    listDelete(shorter, index);
    savePicList(shorter);
}

const QString &PictureList::item(qint64 index) const
{
    return listItem(m_picList, index);
}
