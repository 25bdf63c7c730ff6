#pragma once
// One group of seven-segment digit places: an unlit 8 in every place and the
// value drawn over it, right-aligned. The picture lives in a persistent image
// redrawn inside the setters; paintEvent only shows it.
#include <QImage>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <functional>

class M_Degit : public QWidget
{
    Q_OBJECT
public:
    // A new instance placed for the first time gets the defaults of a new
    // instance; one built from a saved configuration loads it instead.
    explicit M_Degit(QWidget *parent = nullptr);
    M_Degit(const QVariantMap &saved, QWidget *parent);

    QVariant Value() const { return m_value; }
    void SetValue(const QVariant &v);
    int16_t Keta() const { return m_keta; }
    void SetKeta(int16_t v);
    int16_t DegitSize() const { return m_degitSize; }
    void SetDegitSize(int16_t v);
    int16_t DegitStyle() const { return m_degitStyle; }
    void SetDegitStyle(int16_t v);
    int16_t FillZero() const { return m_fillZero; }
    void SetFillZero(int16_t v);
    int16_t ZeroMode() const { return m_zeroMode; }
    void SetZeroMode(int16_t v);
    int16_t Shift() const { return m_shift; }
    void SetShift(int16_t v);
    uint32_t BaseForeColor() const { return m_baseForeColor; }
    void SetBaseForeColor(uint32_t c);
    uint32_t DegitForeColor() const { return m_degitForeColor; }
    void SetDegitForeColor(uint32_t c);
    uint32_t BackColor() const { return m_backColor; }
    void SetBackColor(uint32_t c);
    bool UserSet() const { return m_userSet; }
    void SetUserSet(bool v);

    void ResetDegit(bool nMode);
    void RedrawDegit();

    // The settings dialog: given Keta and the three settings (in/out),
    // returns 1 when the user confirmed. Set by the owner of the dialogs.
    using SetDlg = std::function<int32_t(QWidget *owner, int16_t keta, int16_t &zeroMode, int16_t &shift, int16_t &fillZero)>;
    void SetSettingsDialog(SetDlg dlg) { m_setDlg = std::move(dlg); }
    int32_t ShowSetDlg();

    // Saved configuration: named properties, defaults not stored.
    QVariantMap WriteProperties() const;
    void ReadProperties(const QVariantMap &bag);

    // Width of one place and height of the control for a size class, in pixels.
    static int placeWidth(int16_t degitSize);
    static int placeHeight(int16_t degitSize);

    // The text the counter draws for its value: zero rule, zero fill, shift
    // and the last Keta characters.
    QString displayText() const;

    const QImage &image() const { return m_image; }

    // Whether a value reads as a number, and its numeric value.
    static bool readsAsNumber(const QVariant &v, double *number = nullptr);

signals:
    void DblClick();
    void PropertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void create();
    void resizeToKeta();
    void clearSurface();
    void drawText(QPainter &p, const QString &t, int x, uint32_t colour) const;

    QVariant m_value;
    int16_t m_keta = 0;
    int16_t m_degitSize = 0;
    int16_t m_degitStyle = 0;
    int16_t m_fillZero = 0;
    int16_t m_zeroMode = 0;
    int16_t m_shift = 0;
    uint32_t m_baseForeColor = 0;
    uint32_t m_degitForeColor = 0;
    uint32_t m_backColor = 0x808080;
    bool m_userSet = true;

    int32_t m_charExtra = 0;
    bool m_degitBold = true;

    QImage m_image;
    SetDlg m_setDlg;
};
