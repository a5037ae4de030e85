#pragma once
// The list box of picture paths: several items selectable, a fixed item height, and a
// sideways scroll range of at least a given width, so long paths can be read to the end.

#include <QListWidget>

class TPicListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TPicListBox(QWidget *parent = nullptr);

    // Width in pixels the contents can be scrolled across, at least; a longer path widens it.
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return FHorizontalExtent; }
    // The set height, or the font's when a stand-in face is taller (descenders stay whole).
    int ItemHeight() const;
    void SetItemHeight(int pixels);

    QStringList Items() const;
    // The focus item's text (the item last clicked, selected or not); empty when none.
    QString CurrentText() const;

Q_SIGNALS:
    // A click on an item, or the keyboard moving the focus item: time to show its picture.
    void Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int FHorizontalExtent = 0;
    int FItemHeight = 16;
};
