#include "preview/PreviewPane.h"

#include <QMouseEvent>
#include <QPainter>

PreviewPane::PreviewPane(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage &PreviewPane::Image()
{
    fitImage();
    return m_image;
}

void PreviewPane::Clear()
{
    fitImage();
    m_image.fill(Qt::white);
    update();
}

void PreviewPane::SetPaneSize(int width, int height)
{
    resize(width, height);
    fitImage();
}

void PreviewPane::resizeEvent(QResizeEvent *)
{
    fitImage();
}

void PreviewPane::fitImage()
{
    if (m_image.size() == size())
        return;
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    update();
}

void PreviewPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void PreviewPane::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(e->button(), e->globalPosition().toPoint());
}
