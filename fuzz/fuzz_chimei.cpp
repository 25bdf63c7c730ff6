// Any stop name, as CP932 bytes the fare data reader decodes or as raw
// UTF-16 text, lays out on the stop-name line: the CP932 conversions agree
// with each other, the cells split the name whole (one full-width character
// or up to two half-width ones a cell), and SetChimei makes a strip as wide
// as its cells with the line scrolling exactly when they pass eight.
// The first byte picks the form and the 次は prefix.
#include "FuzzCheck.h"

#include "controls/ChimeiCtl_MX.h"
#include "platform/AnsiString.h"
#include "platform/Cp932.h"

#include <QApplication>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto *line = new ChimeiCtl_MX(QVariantMap{}, nullptr);
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString name = mode & 1 ? QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2)
                                  : Cp932::decodeLossy(rest);

    // The lenient encoding is the strict one wherever that succeeds, and
    // decodes back to the name with every character it lacks as '?'.
    const QByteArray bytes = Cp932::encodeLossy(name);
    if (const auto strict = Cp932::encode(name))
        check(*strict == bytes);
    check(LenB_ASCII(name) == bytes.size());
    const QString shown = Cp932::decodeLossy(bytes);
    check(Cp932::decode(bytes) == shown);

    // The cells hold the name whole, in order, each of one kind.
    const QList<AnsiCell> cells = SplitAnsiCells(name);
    QString joined;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const AnsiCell &c = cells[i];
        joined += c.text;
        const QByteArray b = Cp932::encodeLossy(c.text);
        const bool full = c.code > 0xFF;
        check(full ? b.size() == 2 && c.text.size() == 1 && c.code == (unsigned(uchar(b[0])) << 8 | uchar(b[1]))
                   : (b.size() == 1 || b.size() == 2) && b.size() == c.text.size() && c.code == uchar(b[0]));
        // A lone half-width character only before a full-width one or at the end.
        if (!full && b.size() == 1 && i + 1 < cells.size())
            check(cells[i + 1].code > 0xFF);
    }
    check(joined == shown);

    // The line: a strip of the cells, scrolling from nine in all.
    line->SetTsugiwaMode(int16_t(mode >> 1 & 3));
    line->SetChimei(name);
    const int total = cells.isEmpty() ? 0 : int(cells.size()) + (line->TsugiwaMode() ? 2 : 0);
    if (!cells.isEmpty())
        check(line->stripWidth() == std::max(ChimeiCtl_MX::LineWidth, total * ChimeiCtl_MX::CellWidth));
    check(line->isScrolling() == (total >= 9));
    const QImage start = line->strip(0, ChimeiCtl_MX::LineWidth);
    const QImage end = line->strip(line->stripWidth() - ChimeiCtl_MX::LineWidth, ChimeiCtl_MX::LineWidth);
    check(start.width() == ChimeiCtl_MX::LineWidth && end.width() == ChimeiCtl_MX::LineWidth);
    line->SetChimei(QString());
    check(!line->isScrolling());
    return 0;
}
