#pragma once
// The console's look shared by its parts: its colours and faces, and
// widgets placed in twips relative to their parent.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

namespace ConsoleLook {

inline const QColor White(255, 255, 255);
inline const QColor Yellow(255, 255, 0);

// The stand-ins for the console's faces: "ＭＳ Ｐゴシック" and "ＭＳ ゴシック".
QFont propFont(qreal pt, bool bold = false);
QFont fixedFont(qreal pt);

// Position and size in twips, relative to the parent.
void place(QWidget *w, int x, int y, int width, int height);

void setColour(QWidget *w, QPalette::ColorRole role, const QColor &c);
// A text colour for the enabled look only: disabled, the platform's greyed
// text shows that the control does not react.
void setEnabledTextColour(QWidget *w, QPalette::ColorRole role, const QColor &c);
// A button's face colour and, when given, its text colour.
void setFace(QWidget *w, const QColor &face, const QColor &text = QColor());

// A white caption placed in twips.
QLabel *label(QWidget *parent, const QString &text, int x, int y, int w, int h, Qt::Alignment align = Qt::AlignLeft);

} // namespace ConsoleLook
