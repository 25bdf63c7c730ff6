#pragma once
// Whether the stop-name line shows a given name: its strip equals the strip
// of a line with the same look that was given that name.
#include "controls/ChimeiCtl_MX.h"

inline bool showsName(const ChimeiCtl_MX &line, const QString &name)
{
    ChimeiCtl_MX same(line.WriteProperties(), nullptr);
    same.SetTsugiwaMode(line.TsugiwaMode());
    same.SetChimei(name);
    return same.strip() == line.strip();
}
