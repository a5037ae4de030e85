#pragma once
// The picture preview of the picture settings dialog and of its open-picture dialog.

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Loads a picture for the preview. The kind follows the extension, compared without regard
// to case: "bmp", "ico", "jpg"/"jpeg", the Windows metafiles "emf"/"wmf", and a name without
// extension, whose kind is read from the content. Any other extension, a missing file, or
// one that cannot be decoded gives a null image. Never throws.
QImage LoadPreviewPicture(const QString &path);

// Shows one picture centred, as large as it fits while keeping its proportions (small
// pictures are enlarged too). Empty until the first picture is set.
class TPicturePreview : public QWidget {
    Q_OBJECT

public:
    explicit TPicturePreview(QWidget *parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &picture);
    void Clear();

    // Where a picture of the given size is drawn inside area.
    static QRect FitRect(const QSize &picture, const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FPicture;
    QPixmap FScaled;   // FPicture at its drawn size, made again when the size changes
};
