#pragma once
// Byte-wise string helpers on the code page 932 (Shift-JIS) form of a text.
// Characters without a CP932 form count as one byte ('?').
#include <QByteArray>
#include <QList>
#include <QString>

// Length of the text in CP932 bytes.
int LenB_ASCII(const QString &text);

// The text of the byte range [start, start + count) of the CP932 form, start
// counting from 1. A range that cuts a double-byte character keeps it with
// the range holding its lead byte: a character whose lead byte ends the
// range is returned whole, one whose trail byte begins the range is left
// out. So ranges side by side split a text with every character in exactly
// one piece, none broken into stray bytes. A start past the end, a start
// below 1 or a count below 1 give the empty text.
QString MidB_ASCII(const QString &text, int start, int count);

// A cell of the CP932 form: one double-byte character, or up to two
// consecutive single-byte characters, never one of each. text holds its
// characters as CP932 carries them ('?' for one without a CP932 form), code
// the CP932 code of the first: lead byte * 256 + trail byte, or the byte.
struct AnsiCell
{
    QString text;
    unsigned code = 0;
};

// The text cut into cells from its start, every character in exactly one
// cell: a run of single-byte characters pairs up, an odd one left alone
// before a double-byte character or the end. Time in proportion to length.
QList<AnsiCell> SplitAnsiCells(const QString &text);

// The same from the CP932 form itself: one conversion, to the cells' text.
QList<AnsiCell> SplitAnsiCells(const QByteArray &cp932);
