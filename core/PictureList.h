// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ordered picture list and its cursor. The cursor is the stored "CurrentIndex" setting,
// read and written at every use; storing the list is left to descendants.

#include <QStringList>
#include <functional>

class Config;

class PictureList {
public:
    // The settings hold the cursor and the order; they outlive the list.
    explicit PictureList(Config &settings) : m_settings(settings) {}
    virtual ~PictureList() = default;
    PictureList(const PictureList &) = delete;
    PictureList &operator=(const PictureList &) = delete;

    virtual QStringList loadPicList() = 0;
    // Stores list, then makes the held list the same.
    virtual void savePicList(const QStringList &list) = 0;
    virtual QStringList picList() = 0;
    virtual void reloadPicList() = 0;

    // The stored cursor, clamped from above to the last index (-1 for an empty list).
    qint32 currentIndex() const;
    void setCurrentIndex(qint32 index);
    void movePrior();
    void moveNext();
    // count steps back or forward, the cursor stored once, after the last; returns the
    // indexes stepped onto, in order (none for an empty list). In random order each step is a
    // draw, and the draws differ from each other while the list has entries not yet drawn.
    QList<qint32> movePrior(qint32 count);
    QList<qint32> moveNext(qint32 count);
    // The count entries ending at index, wrapping before the first; fewer when the list is
    // shorter, each entry once.
    QList<qint32> entriesEndingAt(qint32 index, qint32 count) const;
    // The cursor stays: it now names the entry that moved into the removed one's place.
    void deleteCurrent();
    // Removes the entry; the stored cursor stays as it is.
    void deleteEntry(qint32 index);

    // Draws an index in 0 .. bound - 1 for the random order; a fresh random draw unless set.
    using RandomDraw = std::function<qint32(qint32 bound)>;
    void setRandomDraw(RandomDraw draw) { m_randomDraw = std::move(draw); }

    qsizetype count() const { return m_picList.size(); }
    // Throws ListIndexError outside 0 .. count() - 1.
    const QString &item(qint64 index) const;

protected:
    QStringList m_picList;

private:
    Config &m_settings;
    RandomDraw m_randomDraw;
    QList<qint32> step(qint32 count, bool forward);
    qint32 randomIndex(qint32 bound) const;
};
