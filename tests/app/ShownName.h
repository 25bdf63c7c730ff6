#pragma once
// Whether the stop-name line shows a given name: its strip equals the strip
// of a line with the same look that was given that name (its cells side by
// side, as English is shown).
#include "controls/ChimeiCtl_MX.h"
#include "platform/AnsiString.h"

inline bool showsName(const ChimeiCtl_MX &line, const QString &name, bool sideBySide = false)
{
    ChimeiCtl_MX same(line.WriteProperties(), nullptr);
    same.SetTsugiwaMode(line.TsugiwaMode());
    if (sideBySide)
        same.SetChimeiCells(SplitAnsiCells(name), true);
    else
        same.SetChimei(name);
    return same.strip() == line.strip();
}
