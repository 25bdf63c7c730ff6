#pragma once
// Comparing two pictures pixel for pixel, with where and how they differ.
#include <QImage>
#include <QString>
#include <QTest>

// Empty when the pictures are equal, else where and how they first differ.
inline QString difference(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height());
    qsizetype count = 0;
    QString first;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y) && count++ == 0)
                first = QStringLiteral("(%1, %2) %3, expected %4").arg(x).arg(y)
                            .arg(shown.pixel(x, y), 8, 16).arg(expected.pixel(x, y), 8, 16);
    return count == 0 ? QString() : QStringLiteral("%1 pixels differ, first at %2").arg(count).arg(first);
}

#define COMPARE_PICTURES(shown, expected) \
    do { \
        const QString d = difference((shown), (expected)); \
        QVERIFY2(d.isEmpty(), qPrintable(d)); \
    } while (false)
