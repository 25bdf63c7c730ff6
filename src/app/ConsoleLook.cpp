/*
 * Small helpers that the console's parts build their widgets with: fonts in point sizes, geometry
 * converted from twips to pixels, and palette colours. The colour functions copy the widget's
 * palette, change one role and set it back, so earlier colours survive; setFace and label are
 * built on them.
 */
#include "app/ConsoleLook.h"

#include "platform/Faces.h"
#include "platform/Units.h"

#include <QLabel>
#include <QWidget>

namespace ConsoleLook {

QFont propFont(qreal pt, bool bold)
{
    QFont f(Faces::pGothic());
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

QFont fixedFont(qreal pt)
{
    QFont f(Faces::gothic());
    f.setPointSizeF(pt);
    return f;
}

void place(QWidget *w, int x, int y, int width, int height)
{
    using Units::px;
    w->setGeometry(px(x), px(y), px(width), px(height));
}

void setColour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

void setEnabledTextColour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette pal = w->palette();
    // The Disabled group is left out on purpose, so it keeps its own colour.
    pal.setColor(QPalette::Active, role, c);
    pal.setColor(QPalette::Inactive, role, c);
    w->setPalette(pal);
}

void setFace(QWidget *w, const QColor &face, const QColor &text)
{
    setColour(w, QPalette::Button, face);
    // The default argument is an invalid colour, which leaves the text as it was.
    if (text.isValid())
        setEnabledTextColour(w, QPalette::ButtonText, text);
}

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w, int h, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    place(l, x, y, w, h);
    l->setAlignment(align | Qt::AlignVCenter);
    setColour(l, QPalette::WindowText, White);
    return l;
}

} // namespace ConsoleLook
