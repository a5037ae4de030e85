#pragma once
// The ordered picture list and its cursor. The cursor is the stored "CurrentIndex" setting,
// read and written at every use; storing the list is left to descendants.

#include <QStringList>

class TPicFile {
public:
    TPicFile() = default;
    virtual ~TPicFile() = default;
    TPicFile(const TPicFile &) = delete;
    TPicFile &operator=(const TPicFile &) = delete;

    virtual QStringList LoadPicList() = 0;
    // Stores list, then makes the held list the same.
    virtual void SavePicList(const QStringList &list) = 0;
    virtual QStringList GetPicList() = 0;
    virtual void ReloadPicList() = 0;

    // The stored cursor, clamped from above to the last index (-1 for an empty list).
    qint32 GetCurrentIndex() const;
    void SetCurrentIndex(qint32 index);
    void MovePrior();
    void MoveNext();
    void DeleteCurrent();

    qsizetype Count() const { return FPicList.size(); }
    // Throws EListError outside 0 .. Count() - 1.
    const QString &Item(qint64 index) const;

protected:
    QStringList FPicList;

private:
    void Step(bool forward);
    qint32 RandomIndex() const;
};
