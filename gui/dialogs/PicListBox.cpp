#include "gui/dialogs/PicListBox.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

// Every row the same height, whatever the font says, and at least as wide as the extent, so
// the list can be scrolled that far (a longer path makes its row, and the range, wider).
class TFixedHeightDelegate final : public QStyledItemDelegate {
public:
    explicit TFixedHeightDelegate(TPicListBox *listBox)
        : QStyledItemDelegate(listBox), FListBox(listBox) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int width = QStyledItemDelegate::sizeHint(option, index).width();
        return {qMax(width, FListBox->HorizontalExtent()), FListBox->ItemHeight()};
    }

private:
    const TPicListBox *FListBox;
};

} // namespace

TPicListBox::TPicListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setItemDelegate(new TFixedHeightDelegate(this));
    connect(this, &QAbstractItemView::clicked, this, &TPicListBox::Click);
}

void TPicListBox::SetHorizontalExtent(int pixels)
{
    FHorizontalExtent = pixels;
    doItemsLayout();
}

int TPicListBox::ItemHeight() const
{
    return qMax(FItemHeight, fontMetrics().height());
}

void TPicListBox::SetItemHeight(int pixels)
{
    FItemHeight = pixels;
    doItemsLayout();
}

QStringList TPicListBox::Items() const
{
    QStringList items;
    items.reserve(count());
    for (int row = 0; row < count(); ++row)
        items << item(row)->text();
    return items;
}

QString TPicListBox::CurrentText() const
{
    const QListWidgetItem *current = currentItem();
    return current ? current->text() : QString();
}

void TPicListBox::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    QListWidget::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        Q_EMIT Click();
}
