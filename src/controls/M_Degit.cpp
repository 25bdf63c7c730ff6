/*
 * Turns a value into a row of seven-segment digits and keeps the result in an image. A value or
 * setting enters through a setter, displayText() makes the text from it, and RedrawDegit() paints
 * unlit 8s and then that text into m_image, which paintEvent() copies to the widget. The setters
 * for FillZero, ZeroMode and Shift only store and announce their setting, so its effect appears at
 * the next redraw. The constructors and ReadProperties() leave nothing but the background in the
 * image.
 */
#include "controls/M_Degit.h"

#include "controls/SegmentFace.h"
#include "platform/Units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace {

constexpr uint32_t DefaultBaseFore = Units::rgb(150, 150, 150);
constexpr uint32_t DefaultDegitFore = Units::rgb(248, 210, 114);
constexpr uint32_t DefaultBack = Units::rgb(128, 128, 128);

// Besides an unset value only a string of length zero counts as empty; a single space does not.
bool isEmptyText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

bool equalsNumber(const QVariant &v, double n)
{
    double d;
    // The && keeps d from being compared while it is unset, since readsAsNumber() fills it only on
    // success.
    return M_Degit::readsAsNumber(v, &d) && d == n;
}

QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 comes out as
        // 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

}

M_Degit::M_Degit(QWidget *parent) : QWidget(parent)
{
    // create() draws while m_keta is still 0, so it paints neither 8s nor digits; they come with
    // the first setter that redraws.
    create();
    // A new instance: the defaults of the property table.
    m_keta = 4;
    m_degitSize = 0;
    m_value = 0;
    m_baseForeColor = DefaultBaseFore;
    m_degitForeColor = DefaultDegitFore;
    m_backColor = DefaultBack;
    resizeToKeta();
}

M_Degit::M_Degit(const QVariantMap &saved, QWidget *parent) : QWidget(parent)
{
    create();
    ReadProperties(saved);
}

void M_Degit::create()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Not the Windows 95 family: no extra spacing, bold face.
    m_charExtra = 0;
    m_degitBold = true;
    m_value = QStringLiteral("0");
    RedrawDegit();
    m_value = 0;
}

// The size classes are not in order of size: 3 is the smallest, then 0, 1 and 2. A class outside 1
// to 3 counts as 0, here and in placeHeight().
int M_Degit::placeWidth(int16_t degitSize)
{
    switch (degitSize) {
    case 1: return 17;
    case 2: return 19;
    case 3: return 11;
    default: return 13;
    }
}

int M_Degit::placeHeight(int16_t degitSize)
{
    switch (degitSize) {
    case 1: return 26;
    case 2: return 29;
    case 3: return 15;
    default: return 20;
    }
}

// Leaves *number untouched when the answer is false. A Bool does not read as a number, so textOf()
// shows it as a word and zero filling passes it by.
bool M_Degit::readsAsNumber(const QVariant &v, double *number)
{
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::ULong:
        if (number)
            *number = v.toDouble();
        return true;
    case QMetaType::QString: {
        // Takes plain decimals with an optional sign and outer spaces, such as "12", "12." or
        // ".5", but no exponent, no thousands separator and no empty string.
        static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
        const QString s = v.toString();
        if (!re.match(s).hasMatch())
            return false;
        if (number)
            *number = s.trimmed().toDouble();
        return true;
    }
    default:
        return false;
    }
}

QString M_Degit::displayText() const
{
    QVariant v = m_value;
    // Mode 0 blanks zero and empty, and mode 1 shows both as 0. Mode 2 shows -1 as 0 and blanks a
    // real zero, so the two can be told apart, and mode 3 shows -1, zero and empty all as 0.
    switch (m_zeroMode) {
    case 0:
        if (equalsNumber(v, 0) || isEmptyText(v))
            v = QString();
        break;
    case 1:
        if (equalsNumber(v, 0) || isEmptyText(v))
            v = 0;
        break;
    case 2:
        if (equalsNumber(v, -1))
            v = 0;
        else if (equalsNumber(v, 0))
            v = QString();
        break;
    case 3:
        if (equalsNumber(v, -1) || equalsNumber(v, 0) || isEmptyText(v))
            v = 0;
        break;
    default:
        break;
    }

    QString text;
    double n;
    // A value blanked by the zero rule no longer reads as a number, so it stays blank instead of
    // becoming a row of zeros.
    if (m_fillZero != 0 && readsAsNumber(v, &n)) {
        // A "000"-style pattern: whole number, at least FillZero digits.
        const double r = std::round(n);
        // With FillZero 3, 7.6 becomes 008 and -5 becomes -005, the sign coming on top of the
        // padding. The sign is taken from the rounded number, so -0.4 shows no minus.
        const QString digits = QString::number(std::fabs(r), 'f', 0).rightJustified(std::max<int>(0, m_fillZero), QLatin1Char('0'));
        text = (r < 0 ? QStringLiteral("-") : QString()) + digits;
    } else {
        text = textOf(v);
    }
    if (m_shift >= 1)
        text += QString(m_shift, QLatin1Char(' '));
    // The cut comes after the shift and drops characters from the left: 12345 with Shift 1 and
    // Keta 4 ends as "345" and one space.
    if (m_keta > 0 && text.size() > m_keta)
        text = text.right(m_keta);
    else if (m_keta <= 0)
        text = text.right(0);
    return text;
}

// A character without segments, such as a space or a point, draws nothing but still takes its
// place, which is how the trailing spaces of Shift move the digits left.
void M_Degit::drawText(QPainter &p, const QString &t, int x, uint32_t colour) const
{
    const int w = placeWidth(m_degitSize);
    const int h = height();
    const int advance = w + m_charExtra;
    for (const QChar c : t) {
        if (SegmentFace::segments(c))
            p.drawImage(x, 0, SegmentFace::glyph(m_degitStyle, c, w, h, m_degitBold, colour));
        x += advance;
    }
}

void M_Degit::clearSurface()
{
    // The image is made anew only when the widget's size has changed. It is at least 1 x 1 because
    // a QPainter cannot open on a null image.
    if (m_image.size() != size())
        m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(Units::toQColor(m_backColor));
}

// The 8s start at the left edge and the text ends at the right edge, so they cover each other only
// when the width is Keta times the place width. With Keta 4 and size 0 the width is 52, and "25"
// starts at 52 - 26 = 26, the third place.
void M_Degit::RedrawDegit()
{
    const QString t = displayText();
    clearSurface();
    QPainter p(&m_image);
    const int advance = placeWidth(m_degitSize) + m_charExtra;
    const int w = int(t.size()) * advance;
    drawText(p, QString(std::max<int>(0, m_keta), QLatin1Char('8')), 0, m_baseForeColor);
    drawText(p, t, width() - w, m_degitForeColor);
    p.end();
    update();
}

void M_Degit::resizeToKeta()
{
    resize(m_keta * placeWidth(m_degitSize), placeHeight(m_degitSize));
}

void M_Degit::SetValue(const QVariant &v)
{
    m_value = v;
    // The signal goes out before the redraw, so a directly connected slot sees the new value but
    // still the old picture.
    emit PropertyChanged(QStringLiteral("Value"));
    RedrawDegit();
}

// A count outside 1 to 15 becomes 4, not the nearest limit. Set Keta before Shift and FillZero,
// which are capped by the Keta in force when they are set.
void M_Degit::SetKeta(int16_t v)
{
    m_keta = (v <= 0 || v >= 16) ? 4 : v;
    emit PropertyChanged(QStringLiteral("Keta"));
    resizeToKeta();
    RedrawDegit();
}

void M_Degit::SetDegitSize(int16_t v)
{
    m_degitSize = (v == 1 || v == 2 || v == 3) ? v : 0;
    emit PropertyChanged(QStringLiteral("DegitSize"));
    resizeToKeta();
    RedrawDegit();
}

void M_Degit::SetDegitStyle(int16_t v)
{
    m_degitStyle = v;
    emit PropertyChanged(QStringLiteral("DegitStyle"));
    RedrawDegit();
}

void M_Degit::SetFillZero(int16_t v)
{
    m_fillZero = v > m_keta ? m_keta : v;
    emit PropertyChanged(QStringLiteral("FillZero"));
}

void M_Degit::SetZeroMode(int16_t v)
{
    m_zeroMode = v >= 4 ? 0 : v;
    emit PropertyChanged(QStringLiteral("ZeroMode"));
}

void M_Degit::SetShift(int16_t v)
{
    // At least one place is left for a digit: with Keta 4, a shift of 9 becomes 3. The inner max
    // keeps the upper limit from falling below the lower one, which std::clamp requires, when a
    // loaded Keta is 0.
    m_shift = std::clamp<int16_t>(v, 0, int16_t(std::max(0, m_keta - 1)));
    emit PropertyChanged(QStringLiteral("Shift"));
}

void M_Degit::SetBaseForeColor(uint32_t c)
{
    m_baseForeColor = c;
    emit PropertyChanged(QStringLiteral("BaseForeColor"));
    RedrawDegit();
}

void M_Degit::SetDegitForeColor(uint32_t c)
{
    m_degitForeColor = c;
    emit PropertyChanged(QStringLiteral("DegitForeColor"));
    RedrawDegit();
}

void M_Degit::SetBackColor(uint32_t c)
{
    m_backColor = c;
    emit PropertyChanged(QStringLiteral("BackColor"));
    RedrawDegit();
}

void M_Degit::SetUserSet(bool v)
{
    m_userSet = v;
    emit PropertyChanged(QStringLiteral("UserSet"));
}

// The settings are neutral only while SetValue() draws, so the 8s or the blank appear unaltered.
// Putting them back does not redraw, and the picture stays until the next redraw, when ZeroMode 1
// would turn the empty value into a 0. The former value is not kept.
void M_Degit::ResetDegit(bool nMode)
{
    const int16_t shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    SetShift(0);
    SetZeroMode(0);
    SetFillZero(0);
    SetValue(nMode ? QVariant(QString(std::max<int>(0, m_keta), QLatin1Char('8'))) : QVariant(QString()));
    SetShift(shift);
    SetZeroMode(zeroMode);
    SetFillZero(fillZero);
}

// The dialog works on copies passed by reference, and the results go straight into the fields,
// past the setters' limits and signals. With no dialog set the answer is 0 and the settings stay
// the same.
int32_t M_Degit::ShowSetDlg()
{
    int16_t zeroMode = m_zeroMode, shift = m_shift, fillZero = m_fillZero;
    const int32_t result = m_setDlg ? m_setDlg(this, m_keta, zeroMode, shift, fillZero) : 0;
    // The dialog's values are taken back as they are, whatever it returned.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    RedrawDegit();
    return result;
}

QVariantMap M_Degit::WriteProperties() const
{
    QVariantMap bag;
    auto put = [&bag](const char *name, const QVariant &v, const QVariant &def) {
        if (v != def)
            bag.insert(QString::fromLatin1(name), v);
    };
    put("BaseForeColor", m_baseForeColor, DefaultBaseFore);
    put("DegitForeColor", m_degitForeColor, DefaultDegitFore);
    put("FillZero", m_fillZero, int16_t(0));
    put("ZeroMode", m_zeroMode, int16_t(0));
    put("Shift", m_shift, int16_t(0));
    put("Keta", m_keta, int16_t(4));
    put("DegitSize", m_degitSize, int16_t(0));
    put("DegitStyle", m_degitStyle, int16_t(0));
    // Only an Int 0 is left out. A string "0" or a Double 0 is stored, so that it comes back with
    // its own type.
    if (!(m_value.typeId() == QMetaType::Int && m_value.toInt() == 0))
        bag.insert(QStringLiteral("Value"), m_value);
    put("UserSet", m_userSet, true);
    put("BackColor", m_backColor, DefaultBack);
    return bag;
}

// A name absent from the map is reset to its default, so the defaults here must match those
// WriteProperties() leaves out. The caller has to set the size and trigger a redraw.
void M_Degit::ReadProperties(const QVariantMap &bag)
{
    // Stored as they are: no range rules, no resizing, nothing drawn.
    auto get16 = [&bag](const char *name, int16_t def) {
        return int16_t(bag.value(QString::fromLatin1(name), def).toInt());
    };
    m_baseForeColor = bag.value(QStringLiteral("BaseForeColor"), DefaultBaseFore).toUInt();
    m_degitForeColor = bag.value(QStringLiteral("DegitForeColor"), DefaultDegitFore).toUInt();
    m_fillZero = get16("FillZero", 0);
    m_zeroMode = get16("ZeroMode", 0);
    m_shift = get16("Shift", 0);
    m_keta = get16("Keta", 4);
    m_degitSize = get16("DegitSize", 0);
    m_degitStyle = get16("DegitStyle", 0);
    m_value = bag.value(QStringLiteral("Value"), 0);
    m_userSet = bag.value(QStringLiteral("UserSet"), true).toBool();
    m_backColor = bag.value(QStringLiteral("BackColor"), DefaultBack).toUInt();
    clearSurface();
    update();
}

void M_Degit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The image can be smaller than the widget after a resize, and the widget is marked opaque, so
    // the whole area has to be filled first.
    p.fillRect(rect(), Units::toQColor(m_backColor));
    p.drawImage(0, 0, m_image);
}

void M_Degit::mousePressEvent(QMouseEvent *e)
{
    // A press on a counter is the counter's: it never drags the panel.
    e->accept();
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    emit DblClick();
}
