/*
 * Measures and paints a radio button whose caption may take several lines. A layout asks
 * heightForWidth() for the height, which comes from textRect() wrapping the caption in the width
 * to the right of textLeft(). paintEvent() starts the caption at the same textLeft(), so that
 * measured and painted lines break alike. The style draws the indicator only; the caption and the
 * focus frame are drawn here.
 */
#include "settings/WrapRadioButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

WrapRadioButton::WrapRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrapRadioButton::textLeft() const
{
    return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this)
        + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
}

QRect WrapRadioButton::textRect(int width) const
{
    // At least one pixel, so that a width smaller than textLeft() does not give a zero or negative
    // width to wrap in. The height of 100000 only leaves room for the lines.
    const int w = std::max(1, width - textLeft());
    return fontMetrics().boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, text());
}

int WrapRadioButton::heightForWidth(int width) const
{
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    // One of the two extra pixels lies above the caption, which paintEvent() starts at y = 1: a
    // caption measuring 48 gives 50.
    return std::max(indicator, textRect(width).height()) + 2;
}

QSize WrapRadioButton::sizeHint() const
{
    const int width = 300;
    return {width, heightForWidth(width)};
}

QSize WrapRadioButton::minimumSizeHint() const
{
    // Narrow, one line: the layout asks heightForWidth for the real height.
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    return {textLeft() + fontMetrics().height() * 4, std::max(indicator, fontMetrics().height()) + 2};
}

void WrapRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    const int lineHeight = fontMetrics().height();
    const int indicatorHeight = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    // The indicator stands beside the first line.
    option.rect = QRect(0, 1 + (lineHeight - indicatorHeight) / 2, textLeft(), indicatorHeight);
    p.drawControl(QStyle::CE_RadioButton, option);

    const QRect area(textLeft(), 1, width() - textLeft(), height() - 1);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = p.boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text()).adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrapRadioButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
