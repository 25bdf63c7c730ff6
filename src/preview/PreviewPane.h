#pragma once
// The ticket preview pane: a white picture in pixels that keeps what is
// drawn into its image and shows it whole, scaled down when the pane is
// given less room than the ticket needs.
#include <QImage>
#include <QWidget>

class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);

    // The persistent image, always of the ticket's size (the pane's own
    // until a ticket size is set; also while the pane has never been
    // shown); draw into it, then update().
    QImage &Image();

    // Blank white.
    void Clear();

    // The ticket's size in pixels; the image starts blank and the pane
    // takes that size.
    void SetPaneSize(int width, int height);

    // The pane's size within most: the ticket's size when it fits, else the
    // ticket scaled down to fit, its proportions kept.
    void ShowWithin(QSize most);

signals:
    void MouseDown(Qt::MouseButton button, const QPoint &globalPos);
    // SetPaneSize gave a new ticket size.
    void PaneSizeChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void fitImage();

    QImage m_image;
    QSize m_ticket;  // invalid until SetPaneSize
};
