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

qint32 PictureList::randomIndex() const
{
    const auto bound = static_cast<qint32>(m_picList.size());
    if (m_randomDraw)
        return m_randomDraw(bound);
    return static_cast<qint32>(QRandomGenerator::global()->bounded(static_cast<quint32>(bound)));
}

void PictureList::step(bool forward)
{
    if (m_picList.isEmpty())
        return;
    if (m_settings.changePicRandom()) {
        setCurrentIndex(randomIndex());   // the current entry may come again
        return;
    }
    // Wraps at both ends; from -1 or below a step back lands on the last entry.
    const qint32 current = currentIndex();
    const qint32 last = static_cast<qint32>(m_picList.size()) - 1;
    if (forward)
        setCurrentIndex(current < last ? current + 1 : 0);
    else
        setCurrentIndex(current > 0 ? current - 1 : last);
}

void PictureList::movePrior()
{
    step(false);
}

void PictureList::moveNext()
{
    step(true);
}

void PictureList::deleteCurrent()
{
    // The cursor stays: it now names the entry that moved into the removed one's place.
    // The held list changes only once the shorter list is stored, so a failed save
    // leaves list and file in agreement.
    QStringList shorter = m_picList;
    listDelete(shorter, currentIndex());
    savePicList(shorter);
}

const QString &PictureList::item(qint64 index) const
{
    return listItem(m_picList, index);
}
