#pragma once
// The values of one group of a file in the INI form that QSettings reads
// and writes, read from the file's bytes (so the file is opened once, by
// the file gate), as QSettings reads them: UTF-8 text; "[group]" lines (the
// keys before any group and those of "[General]" are the group "", those of
// "[%General]" the group "General"); "key=value" lines, a key's "%XX" and
// "%UXXXX" escapes undone and a backslash in it standing for "/"; a value's quotes and backslash
// escapes undone, its blanks at both ends dropped, a line ended early by a
// ";" outside quotes and continued by a backslash at its end; commas
// outside quotes make a list of strings; a doubled "@" at the start stands
// for one, "@String(...)" and "@ByteArray(...)" for their text. Lines of
// another kind are passed over; a key set twice keeps its last value. The
// other typed values ("@Size(...)", "@Variant(...)", ...), which this
// program never writes, read as no value.
#include <QByteArray>
#include <QString>
#include <QVariantHash>

namespace IniText {

// The keys of group (not those of groups within it) with their values: a
// QString each, or a QStringList where the value was a list.
QVariantHash GroupValues(const QByteArray &file, const QString &group);

}
