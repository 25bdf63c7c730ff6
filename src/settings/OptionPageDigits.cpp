// The page "デジタル部品と情報用数字": the digit parts' colours with a
// preview counter, and which information the digit slots show.
#include "controls/M_Degit.h"
#include "settings/OptionBinder.h"
#include "settings/OptionColours.h"
#include "settings/OptionLayout.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace OptionLayout;

namespace {

// The three colour buttons and the counter that shows them.
QGroupBox *digitColours(frmOption &d, OptionBinder &binder, QWidget *page)
{
    auto *digits = new QGroupBox(QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page);
    auto *digitsRow = new QHBoxLayout(digits);
    digitsRow->setContentsMargins(Margin, Margin, Margin, Margin);
    auto *grid = new QGridLayout;
    grid->setSpacing(Spacing);
    // In the order of OptionColours::Digit (back, unlit, lit): the one index i picks the caption,
    // the button, the option and the argument of Command8_Click.
    static const std::array<QString, 3> colourLabels{QStringLiteral("背景色："), QStringLiteral("未発光時の文字色："),
                                                     QStringLiteral("発光時の文字色：")};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(colourLabels[size_t(i)], digits), i, 0, Qt::AlignRight);
        d.Command8[size_t(i)] = colourButton(digits);
        grid->addWidget(d.Command8[size_t(i)], i, 1);
        // This only lets Refresh paint the button. A click changes nothing in the store by itself;
        // that is left to Command8_Click.
        binder.bind(d.Command8[size_t(i)], OptionColours::Digit[size_t(i)]);
        // i is captured by value, since the loop variable is gone when the click comes.
        QObject::connect(d.Command8[size_t(i)], &QPushButton::clicked, &d, [&d, i] { d.Command8_Click(i); });
    }
    digitsRow->addLayout(grid);
    digitsRow->addSpacing(40);
    auto *preview = new QVBoxLayout;
    // With the stretch below the counter, this keeps caption and counter in the middle of the
    // height.
    preview->addStretch();
    preview->addWidget(label(QStringLiteral("プレビュー"), digits));
    d.M_Degit1 = new M_Degit(QVariantMap{{QStringLiteral("Value"), QStringLiteral("123")},
                                         {QStringLiteral("UserSet"), false}},
                             digits);
    preview->addWidget(d.M_Degit1);
    preview->addStretch();
    digitsRow->addLayout(preview);
    digitsRow->addStretch();
    return digits;
}

// One sentence of the information frame: Check3[k] with its head, then
// each list followed by its words.
QHBoxLayout *sentence(frmOption &d, QWidget *info, int k, const QString &head,
                      std::initializer_list<std::pair<QWidget *, QString>> rest)
{
    // The line is returned without a closing stretch, so that the caller can still append to it,
    // as the first sentence does with Check3[4]; each caller then adds the stretch that packs the
    // line to the left.
    auto *line = row();
    d.Check3[size_t(k)] = new QCheckBox(head, info);
    line->addWidget(d.Check3[size_t(k)]);
    for (const auto &[choice, tail] : rest) {
        line->addWidget(choice);
        line->addWidget(label(tail, info));
    }
    return line;
}

// Four sentences use five checks and five lists: the first sentence has a second check, the fourth
// a second list. The lists and checks are only made and placed here; bindDigitPage ties them to
// the store.
QGroupBox *infoDigits(frmOption &d, QWidget *page)
{
    auto *info = new QGroupBox(QStringLiteral("情報用数字の設定"), page);
    auto *lines = column(info);
    // The lists must exist before the first sentence is built, because each call below copies the
    // pointers as they are at that moment.
    for (int k = 0; k < 5; ++k)
        d.Combo4[size_t(k)] = list(info);
    const QString shown = QStringLiteral("コマ目に表示する。");
    QHBoxLayout *first = sentence(d, info, 0, QStringLiteral("停留所の順番（区間・個数）を、"), {{d.Combo4[0], shown}});
    // Index 4 is no sentence of its own: this check belongs to the stop order of Check3[0] and
    // stands on the same line.
    d.Check3[4] = new QCheckBox(QStringLiteral("0から数える"), info);
    first->addSpacing(10);
    first->addWidget(d.Check3[4]);
    first->addStretch();
    lines->addLayout(first);
    QHBoxLayout *second = sentence(d, info, 1, QStringLiteral("整理券番号を、"), {{d.Combo4[1], shown}});
    second->addStretch();
    lines->addLayout(second);
    QHBoxLayout *third = sentence(d, info, 2, QStringLiteral("系統番号を、"), {{d.Combo4[2], shown}});
    third->addStretch();
    lines->addLayout(third);
    // The words ask for the data column first and the slot second, so Combo4[4] comes before
    // Combo4[3] here.
    QHBoxLayout *fourth = sentence(d, info, 3, QStringLiteral("データの"),
                                   {{d.Combo4[4], QStringLiteral("列目の値を、")}, {d.Combo4[3], shown}});
    fourth->addStretch();
    lines->addLayout(fourth);
    return info;
}

// Needs the checks and lists of infoDigits. The order here is also the order in which Refresh sets
// them, each check before its list.
void bindDigitPage(frmOption &d, OptionBinder &binder)
{
    binder.bind(d.Check3[0], &OptionStore::InfoDigitStopOrderOn);
    binder.bind(d.Combo4[0], &OptionStore::InfoDigitStopOrderSlot);
    binder.bind(d.Check3[4], &OptionStore::InfoDigitStopOrderFromZero);
    binder.bind(d.Check3[1], &OptionStore::InfoDigitTicketNumberOn);
    binder.bind(d.Combo4[1], &OptionStore::InfoDigitTicketNumberSlot);
    binder.bind(d.Check3[2], &OptionStore::InfoDigitRouteOn);
    binder.bind(d.Combo4[2], &OptionStore::InfoDigitRouteSlot);
    binder.bind(d.Check3[3], &OptionStore::InfoDigitColumnOn);
    // The indexes cross over: Combo4[4] is the data column and Combo4[3] the slot that shows it.
    // Exchanged, each choice would land in the other's option.
    binder.bind(d.Combo4[4], &OptionStore::InfoDigitColumnIndex);
    binder.bind(d.Combo4[3], &OptionStore::InfoDigitColumnSlot);
}

}

void frmOption::buildPage2()
{
    // The frame must already exist and have no layout, since column installs one in it.
    QGroupBox *page = Frame1[2];
    auto *layout = column(page);
    layout->addWidget(digitColours(*this, m_binder, page));
    layout->addWidget(infoDigits(*this, page));
    layout->addWidget(label(QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"),
                            page, true));
    layout->addStretch();

    // Bound before the handlers are connected: Qt calls the slots of a signal in the order of
    // connection, so the store already holds the new check value when Check3_Click runs.
    bindDigitPage(*this, m_binder);
    for (int k = 0; k < 5; ++k)
        connect(Check3[size_t(k)], &QCheckBox::toggled, this, [this, k] { Check3_Click(k); });
}
