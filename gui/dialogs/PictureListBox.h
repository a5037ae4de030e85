// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list box of picture paths: several items selectable, a fixed item height, and a
// sideways scroll range of at least a given width, so long paths can be read to the end.
// Files and folders dragged from a file manager can be dropped onto it.

#include <QListWidget>

class PictureListBox : public QListWidget {
    Q_OBJECT

public:
    explicit PictureListBox(QWidget *parent = nullptr);

    // Width in pixels the contents can be scrolled across, at least; a longer path widens it.
    void setHorizontalExtent(int pixels);
    int horizontalExtent() const { return m_horizontalExtent; }
    // The set height, or the font's when a stand-in face is taller (descenders stay whole).
    int itemHeight() const;
    void setItemHeight(int pixels);

    QStringList items() const;
    // The focus item's text (the item last clicked, selected or not); empty when none.
    QString currentText() const;

    // Whether files dropped onto the list are taken (on by default).
    void setDropsEnabled(bool enabled) { m_dropsEnabled = enabled; }

Q_SIGNALS:
    // A click on an item, or the keyboard moving the focus item: time to show its picture.
    void pictureClicked();
    // Local files and folders dropped onto the list, in the order the drag carried them.
    void pathsDropped(const QStringList &paths);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QStringList droppedPaths(const QMimeData *mime) const;

    bool m_dropsEnabled = true;
    int m_horizontalExtent = 0;
    int m_itemHeight = 16;
};
