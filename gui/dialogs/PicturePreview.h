// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture preview of the picture settings dialog and of its open-picture dialog.

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Loads a picture for the preview. The kind follows the extension, compared without regard
// to case: "bmp", "ico", "jpg"/"jpeg", the Windows metafiles "emf"/"wmf", and a name without
// extension, whose kind is read from the content. Any other extension, a missing file, or
// one that cannot be decoded gives a null image. Never throws.
QImage loadPreviewPicture(const QString &path);

// Shows one picture centred, as large as it fits while keeping its proportions (small
// pictures are enlarged too). Empty until the first picture is set.
class PicturePreview : public QWidget {
    Q_OBJECT

public:
    explicit PicturePreview(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void clear();

    // Where a picture of the given size is drawn inside area.
    static QRect fitRect(const QSize &picture, const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QPixmap m_scaled;   // m_picture at its drawn size, made again when the size changes
};
