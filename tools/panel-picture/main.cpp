// panel-picture: draws the built-in panel picture, the face of the fare
// display the counters, labels and stop-name line are drawn over, into the
// file the program carries: its pixels as they lie in memory (32-bit RGB,
// rows from the top), which the program takes without decoding an image
// file.
//
//   panel-picture OUT.rgb32
// Run when the program is built, on the toolkit's offscreen platform.
#include "controls/SegmentFace.h"
#include "platform/Faces.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"
#include "preview/BuiltInPanel.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

QFont face(int pixelSize, bool bold)
{
    QFont f(Faces::gothic());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QImage draw()
{
    using BuiltInPanel::Height;
    using BuiltInPanel::Width;
    QImage img(Width, Height, QImage::Format_RGB32);
    img.fill(QColor(120, 120, 120));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The face: white, inside a light grey rounded border.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(0, 0, Width, Height), 8, 8);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 4, Width - 8, Height - 8), 6, 6);

    // The stop-name window between 次は and です (the line sits at 120, 38).
    p.setBrush(QColor(96, 96, 96));
    p.drawRoundedRect(QRectF(116, 34, 320, 47), 3, 3);
    p.setPen(Qt::black);
    p.setFont(face(22, true));
    p.drawText(QRectF(56, 34, 58, 47), Qt::AlignCenter, QStringLiteral("次は"));
    p.drawText(QRectF(438, 34, 70, 47), Qt::AlignCenter, QStringLiteral("です"));

    // The children's fare note under it.
    p.setFont(face(11, false));
    p.drawText(QRectF(116, 84, 320, 16), Qt::AlignCenter,
               QStringLiteral("小児運賃は半額です（5円の端数は10円に切り上げます）"));

    // 整理券 above 運 and 賃 on the left of the two rows.
    p.setFont(face(10, true));
    p.drawText(QRectF(8, 121, 44, 16), Qt::AlignCenter, QStringLiteral("整理券"));
    p.setFont(face(18, true));
    p.drawText(QRectF(8, 136, 44, 30), Qt::AlignCenter, QStringLiteral("運"));
    p.drawText(QRectF(8, 185, 44, 30), Qt::AlignCenter, QStringLiteral("賃"));

    // Two rows of eight unlit three-digit counter places.
    p.setRenderHint(QPainter::Antialiasing, false);
    const uint32_t unlit = Units::rgb(150, 150, 150);
    for (int i = 0; i < 16; ++i) {
        const int x = Units::px(795 + 855 * (i % 8));
        const int y = Units::px(i < 8 ? 2070 : 2805);
        p.fillRect(QRect(x - 2, y - 2, 51 + 4, 26 + 4), QColor(70, 70, 70));
        p.fillRect(QRect(x, y, 51, 26), QColor(128, 128, 128));
        for (int k = 0; k < 3; ++k)
            p.drawImage(x + 17 * k, y, SegmentFace::glyph(0, QLatin1Char('8'), 17, 26, true, unlit));
    }
    return img;
}

}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: panel-picture OUT.rgb32\n");
        return 2;
    }
    // Another face in its place would be carried by every build made here.
    const QString family = QFontInfo(face(22, true)).family();
    if (family != Faces::gothic()) {
        std::fprintf(stderr, "panel-picture: the face %s is not installed (%s is found in its place)\n",
                     qPrintable(Faces::gothic()), qPrintable(family));
        return 1;
    }
    const QImage picture = draw();
    try {
        WholeFile::Replace(QString::fromLocal8Bit(argv[1]),
                           QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()));
    } catch (const RunTimeError &e) {
        std::fprintf(stderr, "panel-picture: cannot write %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
