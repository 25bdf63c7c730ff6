// panel-picture: draws the built-in panel picture, the face of the fare
// display the counters, labels and stop-name line are drawn over, into the
// file the program carries: its pixels as they lie in memory (32-bit RGB,
// rows from the top), which the program takes without decoding an image
// file.
//
//   panel-picture OUT.rgb32
// Run when the program is built, on the toolkit's offscreen platform.
#include "controls/PanelFace.h"
#include "controls/PanelLayout.h"
#include "platform/Faces.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

QFont face(int pixelSize, bool bold)
{
    QFont f(Faces::gothic());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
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
    const QImage picture = PanelFace::draw(PanelLayout::led16());
    try {
        WholeFile::Replace(QString::fromLocal8Bit(argv[1]),
                           QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()));
    } catch (const RunTimeError &e) {
        std::fprintf(stderr, "panel-picture: cannot write %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
