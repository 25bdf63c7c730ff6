#include "platform/Dialogs.h"

#include "platform/DigitSettingsDialog.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"

#include <QAbstractButton>
#include <algorithm>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QDir>
#include <QMessageBox>

void Dialogs::ShowError(QWidget *owner, const RunTimeError &error)
{
    QString prompt = QStringLiteral("エラー Code:%1\r\n内容:%2").arg(error.number()).arg(error.description());
    if (!error.file().isEmpty())
        prompt += QStringLiteral("\r\nファイル:") + QDir::toNativeSeparators(error.file());
    MsgBox(owner, prompt, Buttons::Ok);
}

Dialogs::Answer Dialogs::MsgBox(QWidget *owner, const QString &prompt, Buttons buttons, Icon icon,
                                const QString &title)
{
    QMessageBox box(owner);
    box.setWindowTitle(title);
    // Lines given with CR LF show as lines.
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    QMessageBox::StandardButtons standard;
    switch (buttons) {
    case Buttons::Ok: standard = QMessageBox::Ok; break;
    case Buttons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    // The buttons exist only from here on; button() gives null for one outside the chosen set,
    // hence the test before each caption.
    box.setStandardButtons(standard);
    // Japanese captions on the buttons.
    if (auto *b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("OK"));
    if (auto *b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("キャンセル"));
    if (auto *b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("はい(&Y)"));
    if (auto *b = box.button(QMessageBox::No)) b->setText(QStringLiteral("いいえ(&N)"));
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // OK ends up here, as does any result not named above; a yes/no box then counts as No, so
    // nothing goes ahead without a clear Yes.
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

int32_t Dialogs::Call_dlg100(QWidget *owner, int16_t keta, int16_t &zeroMode, int16_t &shift, int16_t &fillZero)
{
    DigitSettingsDialog dialog(owner, keta, zeroMode, shift, fillZero);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        zeroMode = dialog.zeroMode();
        shift = dialog.shift();
        fillZero = dialog.fillZero();
    }
    return accepted ? 1 : 0;
}

// The kind number has no influence here: the box has the information icon and a single OK button.
void Dialogs::Call_dlg110(QWidget *owner, int32_t, const QString &text)
{
    MsgBox(owner, text, Buttons::Ok, Icon::Information);
}

bool Dialogs::Call_dlg111(QWidget *owner, QDate &date)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("日付の選択"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *calendar = new QCalendarWidget(&dialog);
    // The locale first: its first day of the week moves the days, and the
    // highlighted cell would not move with them.
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // An invalid date opens the calendar on today, so there is a day to accept from the start.
    calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    layout->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a day, by double click or the Enter key, confirms it just as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after acceptance; on cancel the caller's date stays as it was.
    date = calendar->selectedDate();
    return true;
}

QString Dialogs::Nr3FileDlg(QWidget *owner, int32_t, const QStringList &filter, const QString &initialName,
                            const QString &title)
{
    // Each description and its patterns become one filter line; a description
    // that already ends with its patterns in brackets is shown as it is.
    QStringList filters;
    // Items are taken two at a time, and a description left without a pattern at the end is passed
    // over.
    for (qsizetype i = 0; i + 1 < filter.size(); i += 2) {
        // Qt separates the patterns of one filter by spaces: "画像" with "*.bmp;*.jpg" becomes "画像
        // (*.bmp *.jpg)", while "ビットマップ(*.bmp)" with "*.bmp" already ends in its brackets and
        // stays unchanged.
        const QString patterns = QString(filter[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString &description = filter[i];
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    // The initial name goes in as the starting place; when it includes a file name, Qt selects
    // that file in its folder.
    return QFileDialog::getOpenFileName(owner, title, initialName, filters.join(QStringLiteral(";;")));
}

QString Dialogs::Nr3FolderDlg(QWidget *owner, const QString &prompt)
{
    return QFileDialog::getExistingDirectory(owner, prompt);
}

bool Dialogs::Nr3ChooseColor(QWidget *owner, uint32_t &colour, CustomColours &custom)
{
    QColorDialog dialog(Units::toQColor(colour), owner);
    dialog.setWindowTitle(QStringLiteral("色の設定"));
    // Qt keeps 16 custom colours and the caller's table has 17, so the last entry is neither shown
    // nor changed; taking the smaller count keeps both loops inside both tables.
    const int shown = std::min<int>(QColorDialog::customCount(), int(custom.size()));
    for (int i = 0; i < shown; ++i)
        QColorDialog::setCustomColor(i, Units::toQColor(custom[size_t(i)]));
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Read back even after a cancel, since the user may have edited the custom colours before
    // closing. Qt holds them for the whole process, so the caller's table is loaded into it before
    // each showing.
    for (int i = 0; i < shown; ++i)
        custom[size_t(i)] = Units::fromQColor(QColorDialog::customColor(i));
    if (chosen)
        colour = Units::fromQColor(dialog.selectedColor());
    return chosen;
}
