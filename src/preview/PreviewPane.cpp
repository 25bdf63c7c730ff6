/*
 * Keeps the drawing in an image of the ticket's size, apart from the widget's own size. Every path
 * to the image goes through fitImage, which replaces it only when the wanted size changes, so
 * shrinking the pane with ShowWithin loses nothing.
 */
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
    // Set before resize, whose resizeEvent may call fitImage at once and needs the new size.
    m_ticket = QSize(width, height);
    resize(m_ticket);
    fitImage();
    emit PaneSizeChanged();
}

void PreviewPane::ShowWithin(QSize most)
{
    const QSize ticket = m_ticket.isValid() ? m_ticket : size();
    // A ticket of 800 x 400 within 400 x 400 becomes 400 x 200; a very flat one keeps at least one
    // pixel each way.
    resize(ticket.width() <= most.width() && ticket.height() <= most.height()
               ? ticket
               : ticket.scaled(most, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}

void PreviewPane::resizeEvent(QResizeEvent *)
{
    fitImage();
}

void PreviewPane::fitImage()
{
    const QSize wanted = m_ticket.isValid() ? m_ticket : size();
    if (m_image.size() == wanted)
        return;
    m_image = QImage(wanted, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    update();
}

void PreviewPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.size() == size())
        p.drawImage(0, 0, m_image);
    else
        p.drawImage(0, 0, m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void PreviewPane::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(e->button(), e->globalPosition().toPoint());
}
