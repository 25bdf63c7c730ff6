#include "controls/GlyphSampler.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QtDebug>

QString GlyphSampler::family(Face face)
{
    return face == Face::Mincho ? QStringLiteral("IPAMincho") : QStringLiteral("IPAGothic");
}

QFont GlyphSampler::font(Face face, int pixelSize, bool bold)
{
    QFont f(family(face));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Crisp, identical on every run: no smoothing, no other face's glyphs.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

bool GlyphSampler::faceInstalled(Face face)
{
    return QFontInfo(font(face, 13, false)).family() == family(face);
}

const GlyphSampler::Sample &GlyphSampler::sample(const QString &text, Face face, int pixelSize, bool bold, int top)
{
    Key key{text, face, pixelSize, bold, top};
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd())
        it = m_cache.insert(key, draw(key));
    return *it;
}

GlyphSampler::Sample GlyphSampler::draw(const Key &key)
{
    bool &checked = m_checked[key.face == Face::Mincho ? 1 : 0];
    if (!checked && !faceInstalled(key.face))
        qWarning("GlyphSampler: face %s is not installed; the stop names use a fallback face",
                 qPrintable(family(key.face)));
    checked = true;
    m_image.fill(Qt::white);
    {
        const QFont f = font(key.face, key.pixelSize, key.bold);
        QPainter p(&m_image);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(0, key.top + QFontMetrics(f).ascent()), key.text);
    }
    Sample s{};
    for (int j = 0; j < Size; ++j) {
        const auto *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(j));
        for (int i = 0; i < Size; ++i)
            if (line[i] == qRgb(0, 0, 0))
                s[size_t(j)] |= uint16_t(1u << i);
    }
    return s;
}
