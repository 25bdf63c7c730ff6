// The page "停名の設定": the stop name's colours, face and weight, and how
// 「次は」 is shown before it.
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

// Creates the box for the name itself. The colour buttons get their click handlers later, in
// buildPage3, together with the third one from nextStop.
QGroupBox *stopName(frmOption &d, QWidget *page)
{
    auto *name = new QGroupBox(QStringLiteral("停名部分の設定"), page);
    auto *nameLines = column(name);
    auto *colours = row();
    d.Command9[0] = colourButton(name);
    d.Command9[1] = colourButton(name);
    colours->addWidget(label(QStringLiteral("背景色："), name));
    colours->addWidget(d.Command9[0]);
    colours->addSpacing(20);
    colours->addWidget(label(QStringLiteral("文字色："), name));
    colours->addWidget(d.Command9[1]);
    colours->addStretch();
    nameLines->addLayout(colours);
    auto *font = row();
    d.Combo3 = list(name);
    // The position in this list is what the store and the settings file keep, so new entries
    // belong at the end. Moving one would give saved settings another meaning: 1 is the Mincho
    // face only while it stands second.
    d.Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                        QStringLiteral("漢字はゴシック、それ以外は明朝"), QStringLiteral("漢字は明朝、それ以外はゴシック"),
                        QStringLiteral("英数字はゴシック、それ以外は明朝")});
    font->addWidget(label(QStringLiteral("フォントオプション："), name));
    font->addWidget(d.Combo3);
    font->addStretch();
    nameLines->addLayout(font);
    d.Check4 = new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), name);
    nameLines->addWidget(d.Check4);
    return name;
}

QGroupBox *nextStop(frmOption &d, QWidget *page)
{
    auto *next = new QGroupBox(QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"), page);
    auto *nextLines = new QGridLayout(next);
    nextLines->setContentsMargins(Margin, Margin, Margin, Margin);
    nextLines->setSpacing(Spacing);
    d.Combo6 = list(next);
    // Here too the position is the stored value: 0 shows no 「次は」, 1 shows it with a small 「は」, 2
    // at the same size.
    d.Combo6->addItems({QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
                        QStringLiteral("「次は」を表示（同じ大きさ）")});
    d.Command9[2] = colourButton(next);
    d.Combo5 = list(next);
    d.Combo5->addItems({QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                        QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")});
    d.Check5 = new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), next);
    nextLines->addWidget(label(QStringLiteral("「次は」表示オプション："), next), 0, 0);
    nextLines->addWidget(d.Combo6, 0, 1, Qt::AlignLeft);
    nextLines->addWidget(label(QStringLiteral("「次は」の文字色："), next), 1, 0);
    nextLines->addWidget(d.Command9[2], 1, 1, Qt::AlignLeft);
    nextLines->addWidget(label(QStringLiteral("フォントオプション："), next), 2, 0);
    nextLines->addWidget(d.Combo5, 2, 1, Qt::AlignLeft);
    nextLines->addWidget(d.Check5, 3, 0, 1, 2);
    // The empty third column takes the spare width, which keeps captions and controls together at
    // the left.
    nextLines->setColumnStretch(2, 1);
    return next;
}

// The colour buttons and the entries of OptionColours::StopName share their indexes: 0 is the
// background, 1 the name's text, 2 the text of 「次は」. A button that changes its number must change
// its entry too.
void bindStopNamePage(frmOption &d, OptionBinder &binder)
{
    binder.bind(d.Command9[0], OptionColours::StopName[0]);
    binder.bind(d.Command9[1], OptionColours::StopName[1]);
    binder.bind(d.Combo3, &OptionStore::StopNameFontMode);
    binder.bind(d.Check4, &OptionStore::StopNameBold);
    binder.bind(d.Combo6, &OptionStore::NextStopMode);
    binder.bind(d.Command9[2], OptionColours::StopName[2]);
    binder.bind(d.Combo5, &OptionStore::NextStopFontMode);
    binder.bind(d.Check5, &OptionStore::NextStopBold);
}

}

// Builds both boxes first, because the steps after them use controls that stopName and nextStop
// create.
void frmOption::buildPage3()
{
    QGroupBox *page = Frame1[3];
    auto *layout = column(page);
    layout->addWidget(stopName(*this, page));
    layout->addWidget(nextStop(*this, page));
    layout->addStretch();

    // The name lists start with nothing selected.
    for (QComboBox *c : {Combo3, Combo5, Combo6})
        c->setCurrentIndex(-1);

    // i is captured by value, so each button passes its own number; a reference would outlive the
    // loop variable.
    for (int i = 0; i < 3; ++i)
        connect(Command9[size_t(i)], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
    // Binding comes after the lists were set to -1, so that reset happens before any control is
    // tied to the store. The store's own starting value for these three lists is -1 as well.
    bindStopNamePage(*this, m_binder);
}
