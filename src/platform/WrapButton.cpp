/*
 * Has the style draw the button without its caption, then breaks the caption into lines with a
 * text layout and paints them centred on top.
 */
#include "platform/WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

WrapButton::WrapButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
}

void WrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With the caption left in, the style would draw it too, beneath the wrapped lines.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);

    // Half the style's button margin and one pixel more on each side: a margin of 6 keeps the text
    // 4 pixels from the edges.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2 + 1;
    QRect area = rect().adjusted(margin, margin, -margin, -margin);
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));

    // Break the caption into lines of the button's width; each line is
    // centred without the blanks at its ends, which only guide the breaks.
    const QString caption = text();
    QTextLayout layout(caption, font());
    QTextOption wrap(Qt::AlignCenter);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        // A line of nothing but blanks is dropped, as an empty row would push the others off
        // centre.
        const QString part = caption.mid(line.textStart(), line.textLength()).trimmed();
        if (!part.isEmpty())
            lines << part;
    }
    layout.endLayout();

    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter, lines.join(QLatin1Char('\n')));
}
