#include "controls/PanelFace.h"

#include "controls/PanelLayout.h"
#include "controls/SegmentFace.h"
#include "platform/Faces.h"
#include "platform/Units.h"

#include <QFont>
#include <QPainter>

namespace {

QFont face(int pixelSize, bool bold)
{
    QFont f(Faces::gothic());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

}

namespace PanelFace {

QImage draw(const PanelLayout &layout)
{
    const int width = layout.size.width();
    const int height = layout.size.height();
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(120, 120, 120));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The face: white, inside a light grey rounded border.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(0, 0, width, height), 8, 8);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 4, width - 8, height - 8), 6, 6);

    // The stop-name window between 次は and です, 4 pixels around the line.
    p.setBrush(QColor(96, 96, 96));
    p.drawRoundedRect(QRectF(layout.stopLine.adjusted(-4, -4, 4, 4)), 3, 3);
    p.setPen(Qt::black);
    p.setFont(face(22, true));
    p.drawText(QRectF(layout.nextWord), Qt::AlignCenter, QStringLiteral("次は"));
    p.drawText(QRectF(layout.copulaWord), Qt::AlignCenter, QStringLiteral("です"));

    // The children's fare note under it.
    p.setFont(face(11, false));
    p.drawText(QRectF(layout.note), Qt::AlignCenter,
               QStringLiteral("小児運賃は半額です（5円の端数は10円に切り上げます）"));

    // 整理券 above 運 and 賃 on the left: 運 beside the first row, 賃 beside
    // the last.
    const int firstRow = layout.counter(1).top();
    const int lastRow = layout.counter(layout.places).top();
    p.setFont(face(10, true));
    p.drawText(QRectF(8, firstRow - 17, 44, 16), Qt::AlignCenter, QStringLiteral("整理券"));
    p.setFont(face(18, true));
    p.drawText(QRectF(8, firstRow - 2, 44, 30), Qt::AlignCenter, QStringLiteral("運"));
    p.drawText(QRectF(8, lastRow - 2, 44, 30), Qt::AlignCenter, QStringLiteral("賃"));

    // Every place's unlit counter digits.
    p.setRenderHint(QPainter::Antialiasing, false);
    const uint32_t unlit = Units::rgb(150, 150, 150);
    for (int place = 1; place <= layout.places; ++place) {
        const QRect c = layout.counter(place);
        p.fillRect(c.adjusted(-2, -2, 2, 2), QColor(70, 70, 70));
        p.fillRect(c, QColor(128, 128, 128));
        for (int k = 0; k < layout.keta; ++k)
            p.drawImage(c.x() + 17 * k, c.y(), SegmentFace::glyph(0, QLatin1Char('8'), 17, 26, true, unlit));
    }
    return img;
}

}
