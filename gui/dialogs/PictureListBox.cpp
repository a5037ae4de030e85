// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/PictureListBox.h"

#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QStyledItemDelegate>

namespace {

// Every row the same height, whatever the font says, and at least as wide as the extent, so
// the list can be scrolled that far (a longer path makes its row, and the range, wider).
class FixedHeightDelegate final : public QStyledItemDelegate {
public:
    explicit FixedHeightDelegate(PictureListBox *listBox)
        : QStyledItemDelegate(listBox), m_listBox(listBox) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int width = QStyledItemDelegate::sizeHint(option, index).width();
        // Both values are read from the list box at each call, so a setter there needs a new
        // layout to show. With an extent of 500, a path 320 wide gives a row of 500 and one 700
        // wide gives 700.
        return {qMax(width, m_listBox->horizontalExtent()), m_listBox->itemHeight()};
    }

private:
    const PictureListBox *m_listBox;
};

} // namespace

PictureListBox::PictureListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    // The view does not own its delegate; the list box passed as parent is what deletes it.
    setItemDelegate(new FixedHeightDelegate(this));
    // Rows are laid out 1000 at a time with the event loop running in between, so a very long list
    // does not block the window.
    setLayoutMode(QListView::Batched);
    setBatchSize(1000);
    connect(this, &QAbstractItemView::clicked, this, &PictureListBox::pictureClicked);
    // Drops from outside only: the list's own items are not dragged about.
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setAcceptDrops(true);
}

void PictureListBox::setHorizontalExtent(int pixels)
{
    m_horizontalExtent = pixels;
    // Row sizes come from the delegate, which sees the new extent only when the items are laid out
    // again.
    doItemsLayout();
}

int PictureListBox::itemHeight() const
{
    // With 16 set and a font 19 high, rows are 19.
    return qMax(m_itemHeight, fontMetrics().height());
}

void PictureListBox::setItemHeight(int pixels)
{
    m_itemHeight = pixels;
    doItemsLayout();
}

QStringList PictureListBox::items() const
{
    QStringList items;
    items.reserve(count());
    for (int row = 0; row < count(); ++row)
        items << item(row)->text();
    return items;
}

QString PictureListBox::currentText() const
{
    const QListWidgetItem *current = currentItem();
    return current ? current->text() : QString();
}

void PictureListBox::keyPressEvent(QKeyEvent *event)
{
    // Taken before the base class handles the key, which may move the focus item. A key that
    // leaves it in place, or leaves none, emits nothing.
    const QModelIndex before = currentIndex();
    QListWidget::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        Q_EMIT pictureClicked();
}

QStringList PictureListBox::droppedPaths(const QMimeData *mime) const
{
    QStringList paths;
    // An empty result is how the drag handlers learn to refuse.
    if (!m_dropsEnabled || !mime || !mime->hasUrls())
        return paths;
    // Web links are skipped, so a mixed drag yields just its local paths.
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    return paths;
}

void PictureListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PictureListBox::dragMoveEvent(QDragMoveEvent *event)
{
    // Anywhere on the list: the pictures go to its end.
    if (droppedPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PictureListBox::dropEvent(QDropEvent *event)
{
    // Checked anew, as drops may have been disabled since the drag entered.
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The base class is not called and no row is added here; that is left to the receiver.
    Q_EMIT pathsDropped(paths);
}
