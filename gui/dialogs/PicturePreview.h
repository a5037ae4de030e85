// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture preview of the picture settings dialog and of its open-picture dialog.

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Loads a picture for the preview, turned upright as the wallpaper will be. The extension,
// compared without regard to case, decides: "bmp", "ico" and "jpg"/"jpeg" must hold that
// kind; the Windows metafiles "emf"/"wmf" are refused; "png", "gif", "tif"/"tiff", "webp",
// "heic"/"heif" and "avif" are read by their content, as the wallpaper conversion reads them
// (the first frame of an animation, alpha over black). A name without extension is read by
// its content too. Any other extension, a missing file, or one that cannot be decoded gives
// a null image. Never throws.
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
