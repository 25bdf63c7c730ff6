#include "panel/mdlModel.h"

#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "platform/Dialogs.h"
#include "platform/Faces.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <new>

namespace {

// The word in place 1 of the schemes that set it apart.
QString placeOneWord(int s)
{
    // Each even scheme from 2 to 8 shares its word with the odd one after it; the two differ only
    // in the numbers that follow. Schemes 10 and 11 get an empty word, which blanks label 1.
    switch (s) {
    case 2: case 3: return QStringLiteral("な し");
    case 4: case 5: return QStringLiteral("無 券");
    case 6: case 7: return QStringLiteral("券なし");
    case 8: case 9: return QStringLiteral("券無し");
    default: return QString();
    }
}

void setFamily(QLabel *label, const QString &family)
{
    // Works on a copy of the label's font, so everything but the family stays as it was.
    QFont f = label->font();
    f.setFamilies({family});
    label->setFont(f);
}

}

QString mdlModel::numberText(int n, bool zeroFill)
{
    QString text = QString::number(n);
    if (zeroFill)
        text = text.rightJustified(2, QLatin1Char('0'));
    // With zero fill 7 becomes 07, then each digit moves up by 0xFEE0, so '0' goes from 0x30 to
    // 0xFF10. The full-width space lies outside that run and needs its own code.
    for (QChar &c : text) {
        if (c == QLatin1Char(' '))
            c = QChar(0x3000);
        else if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            c = QChar(char16_t(c.unicode() + 0xFEE0));
    }
    return text;
}

QString mdlModel::seirikenNumSetError(int number, const QString &description)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("エラーです！") + crlf + crlf + QStringLiteral("コード：") + QString::number(number) + crlf
        + crlf + QStringLiteral("内容：") + description + crlf + crlf
        + QStringLiteral("モジュール：IniIO-SeirikenNumSet( )");
}

void mdlModel::SeirikenNumSet(int16_t s, int16_t p)
{
    int number = 0;
    QString description;
    m_scheme = {s, p};
    try {
        writeLabels(s, p);
        return;
    } catch (const RunTimeError &e) {
        number = e.number();
        description = e.description();
    } catch (const std::bad_alloc &) {
        number = RunTimeError::OutOfMemory;
        description = RunTimeError::describe(number);
    }
    m_dialogs.MsgBox(&m_panel, seirikenNumSetError(number, description), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Critical, QStringLiteral("エラー！"));
}

void mdlModel::writeLabels(int16_t s, int16_t p)
{
    const auto &label = m_panel.lblSeiriNum;
    const DisplayModel &display = *m_panel.Display;
    const int places = int(label.size()) - 1;
    // Place 1 is set apart only while it shows ticket 1 (the first page).
    const QString word = placeOneWord(s);
    if (s < 2 || display.TicketAt(1) != 1) {
        setFamily(label[1], Faces::digitLabel());
    } else {
        setFamily(label[1], Faces::pGothic());
        label[1]->setText(word);
    }

    const bool zeroFill = p != 0;
    int first = 0, offset = 0;  // ticket t gets t - offset for t = first..
    if (s == 0) {
        first = 1;
        offset = 0;
    } else if (s == 1) {
        first = 1;
        offset = 1;
    } else if (s >= 2 && s <= 11) {
        first = 2;
        offset = s % 2 == 0 ? 1 : 0;
    } else {
        return;
    }
    for (int k = 1; k <= places; ++k) {
        const int ticket = display.TicketAt(k);
        if (display.BeyondLast(k))
            label[size_t(k)]->setText(QString());
        else if (ticket >= first)
            label[size_t(k)]->setText(numberText(ticket - offset, zeroFill));
    }
}

void mdlModel::Renumber()
{
    if (m_scheme)
        SeirikenNumSet(m_scheme->first, m_scheme->second);
}

void mdlModel::ApplyModelDefaults()
{
    m_options.TicketNumberAutoShow = 1;
    m_options.TicketNumberColorOff = Units::rgb(0, 128, 0);
    m_options.TicketNumberColorOn1 = Units::rgb(0, 192, 0);
    m_options.TicketNumberColorOn2 = Units::rgb(0, 192, 0);
    m_optionDialog.RefreshControls();

    m_panel.imgRes[1] = m_panel.imgRes[0];
    m_panel.imgRes[2] = m_panel.imgRes[0];
    m_panel.SetPicture(m_panel.imgRes[0]);

    m_optionDialog.SetProp();
}

void mdlModel::ResetCounters()
{
    m_panel.Display->Light(false);
}
