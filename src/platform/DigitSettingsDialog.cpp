/*
 * Lays out a form whose input widgets hold the values being edited, and the getters read those
 * widgets directly. Out-of-range input is corrected while the form is built, so a getter may
 * return something other than what was passed in, even if the user touches nothing.
 */
#include "platform/DigitSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

DigitSettingsDialog::DigitSettingsDialog(QWidget *owner, int16_t keta, int16_t zeroMode, int16_t shift,
                                         int16_t fillZero)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("デジタル表示の設定"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("表示桁数："), new QLabel(QString::number(keta), this));

    m_zeroMode = new QComboBox(this);
    m_zeroMode->addItems({QStringLiteral("0と空白は表示しない"), QStringLiteral("0と空白は0を表示"),
                          QStringLiteral("-1は0を表示、0は表示しない"), QStringLiteral("-1、0、空白は0を表示")});
    // The index is the mode itself, so the order of the items above must not change; a mode
    // outside 0 to 3 shows as 0.
    m_zeroMode->setCurrentIndex(zeroMode >= 0 && zeroMode < 4 ? zeroMode : 0);
    form->addRow(QStringLiteral("ゼロの表示："), m_zeroMode);

    m_shift = new QSpinBox(this);
    // The range comes before the value, which is clamped to it: with 4 places the shift runs from
    // 0 to 3, and a 9 becomes 3.
    m_shift->setRange(0, std::max(0, keta - 1));
    m_shift->setValue(shift);
    m_shift->setSuffix(QStringLiteral(" 桁"));
    form->addRow(QStringLiteral("左へずらす："), m_shift);

    m_fillZero = new QSpinBox(this);
    // Unlike the shift, the fill may cover all places.
    m_fillZero->setRange(0, std::max<int>(0, keta));
    m_fillZero->setValue(fillZero);
    // Shown in place of the number at the minimum, 0.
    m_fillZero->setSpecialValueText(QStringLiteral("しない"));
    m_fillZero->setSuffix(QStringLiteral(" 桁"));
    form->addRow(QStringLiteral("頭に0を付ける："), m_fillZero);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int16_t DigitSettingsDialog::zeroMode() const { return int16_t(m_zeroMode->currentIndex()); }
int16_t DigitSettingsDialog::shift() const { return int16_t(m_shift->value()); }
int16_t DigitSettingsDialog::fillZero() const { return int16_t(m_fillZero->value()); }
