#pragma once
// The ticket preview pane: a white picture in pixels that keeps what is
// drawn into its image and shows it.
#include <QImage>
#include <QWidget>

class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);

    // The persistent image, always of the pane's size (also while the pane
    // has never been shown); draw into it, then update().
    QImage &Image();

    // Blank white.
    void Clear();

    // A new size in pixels; the image starts blank.
    void SetPaneSize(int width, int height);

signals:
    void MouseDown(Qt::MouseButton button, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void fitImage();

    QImage m_image;
};
