#pragma once
// The real program's console operated with the mouse: its controls are where
// the console built in the test has them.
#include "ProgramUnderX.h"

#include "app/frmCtl.h"

#include <QPushButton>

namespace ProgramConsole {

inline const QString Console = QStringLiteral("集中操作盤");

inline void click(ProgramUnderX &x, const frmCtl &c, const QWidget *w)
{
    x.click(x.window(Console), w->mapTo(&c, w->rect().center()));
}

// 系統, the route, 区間, the section and リセット on the keypad; returns once
// the lamp test is over.
inline void setRoute(ProgramUnderX &x, const frmCtl &c, const QString &route, const QString &section)
{
    click(x, c, c.CommandButton1[10]);
    for (QChar d : route)
        click(x, c, c.CommandButton1[size_t(d.digitValue())]);
    click(x, c, c.CommandButton1[11]);
    for (QChar d : section)
        click(x, c, c.CommandButton1[size_t(d.digitValue())]);
    click(x, c, c.Command1[1]);
    QTest::qWait(3500);
}

} // namespace ProgramConsole
