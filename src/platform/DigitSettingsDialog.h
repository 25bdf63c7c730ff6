#pragma once
// The digit settings dialog of a counter: zero mode, shift and zero fill.
#include <QDialog>
#include <cstdint>

class QComboBox;
class QSpinBox;

class DigitSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    DigitSettingsDialog(QWidget *owner, int16_t keta, int16_t zeroMode, int16_t shift, int16_t fillZero);

    int16_t zeroMode() const;
    int16_t shift() const;
    int16_t fillZero() const;

private:
    QComboBox *m_zeroMode;
    QSpinBox *m_shift;
    QSpinBox *m_fillZero;
};
