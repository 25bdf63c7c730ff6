// The page "サウンド": the route-set and reset sounds, and two sub-pages,
// the data step's sounds and the sounds before a broadcast, each played
// waited or not, one sound always or one of three chosen by a value.
#include "settings/OptionBinder.h"
#include "settings/OptionLayout.h"
#include "settings/OptionStore.h"
#include "settings/WrapRadioButton.h"
#include "settings/frmOption.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace OptionLayout;

namespace {

// What one sub-page's frame holds, by the indexes of its controls.
struct SoundChoice
{
    // Both option indexes point into the one Option2 array that the two frames share: the step's
    // frame takes 0 and 1, the broadcast's 2 and 3.
    int always;     // Option2: "常に右記のサウンドを鳴らす"
    int byValue;    // Option2: one of three sounds chosen by a value
    int alwaysBox;  // txtSelectSound of the sound always played
    // Three neighbouring boxes are claimed from here: 8 means 8, 9 and 10, and 4 means 4, 5 and 6.
    // The ranges must not meet those of the other frame or boxes 0 and 1 at the top of the page,
    // or a later box would replace an earlier one in the dialog's arrays.
    int firstBox;   // txtSelectSound of "「1」の場合", the next two follow
    QString waited, notWaited, byValueCaption;
    bool columnList;  // the fare data's column (Combo1) chooses the sound
};

// A caption, the path box n and its chooser, from column col of the grid.
void soundRow(frmOption &d, QWidget *parent, QGridLayout *grid, int gridRow, int col, const QString &caption, int n)
{
    grid->addWidget(label(caption, parent), gridRow, col);
    d.txtSelectSound[size_t(n)] = pathBox(parent);
    d.cmdSelectSound[size_t(n)] = chooserButton(parent);
    grid->addWidget(d.txtSelectSound[size_t(n)], gridRow, col + 1);
    grid->addWidget(d.cmdSelectSound[size_t(n)], gridRow, col + 2);
    // n is captured by value because the click comes long after this call has returned. The dialog
    // is the connection's context, so the connection ends with it.
    QObject::connect(d.cmdSelectSound[size_t(n)], &QPushButton::clicked, &d, [&d, n] { d.cmdSelectSound_Click(n); });
}

// The two buttons that switch between the sub-pages, the step's first.
QHBoxLayout *subPageSwitches(frmOption &d, QWidget *page)
{
    auto *switches = row();
    // A QButtonGroup is exclusive by default, so the two checkable buttons behave like tabs:
    // pressing one releases the other.
    auto *subPages = new QButtonGroup(&d);
    d.Option5[1] = button(QStringLiteral("送り・戻し時のサウンド..."), page);
    d.Option5[0] = button(QStringLiteral("放送前のサウンド..."), page);
    // Counting down puts the step's button on the left, while each button keeps its own index as
    // its id and click argument. That index is also the number of its page in the stack.
    for (int i : {1, 0}) {
        d.Option5[size_t(i)]->setCheckable(true);
        subPages->addButton(d.Option5[size_t(i)], i);
        switches->addWidget(d.Option5[size_t(i)]);
        QObject::connect(d.Option5[size_t(i)], &QPushButton::clicked, &d, [&d, i] { d.Option5_Click(i); });
    }
    switches->addStretch();
    return switches;
}

// Builds the waited / not waited pair in a box of its own and leaves placing it to the caller. The
// buttons' parent is that inner box, so Qt's exclusion among siblings keeps them apart from the
// sound options in the outer frame. mode[0] must stay the waited one, since bindSoundPage ties
// index 0 to PlayWaited.
QGroupBox *playMode(QGroupBox *frame, std::array<QRadioButton *, 2> &mode, const SoundChoice &c)
{
    auto *how = new QGroupBox(QStringLiteral("再生方法"), frame);
    auto *howLines = column(how);
    howLines->setContentsMargins(Margin, 0, Margin, 2);
    howLines->setSpacing(0);
    mode[0] = new QRadioButton(c.waited, how);
    mode[1] = new QRadioButton(c.notWaited, how);
    howLines->addWidget(mode[0]);
    howLines->addWidget(mode[1]);
    return how;
}

// The option that always plays one sound, with its path box.
QGridLayout *alwaysSound(frmOption &d, QGroupBox *frame, const SoundChoice &c)
{
    auto *alwaysRow = new QGridLayout;
    alwaysRow->setHorizontalSpacing(Spacing);
    d.Option2[size_t(c.always)] = new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), frame);
    alwaysRow->addWidget(d.Option2[size_t(c.always)], 0, 0);
    // The number is copied out of c because c is a temporary of the call in buildPage4 and no
    // longer exists when the button is clicked.
    const int n = c.alwaysBox;
    d.txtSelectSound[size_t(n)] = pathBox(frame);
    d.cmdSelectSound[size_t(n)] = chooserButton(frame);
    alwaysRow->addWidget(d.txtSelectSound[size_t(n)], 0, 1);
    alwaysRow->addWidget(d.cmdSelectSound[size_t(n)], 0, 2);
    QObject::connect(d.cmdSelectSound[size_t(n)], &QPushButton::clicked, &d, [&d, n] { d.cmdSelectSound_Click(n); });
    return alwaysRow;
}

// "運賃データの [Combo1] 列目のデータが、"
QHBoxLayout *columnSentence(frmOption &d, QGroupBox *frame)
{
    auto *sentence = row();
    d.Combo1 = list(frame);
    // The two labels sit in a nested row without spacing so that they read as one run of text
    // after the list.
    auto *tail = row();
    tail->setSpacing(0);
    tail->addWidget(label(QStringLiteral("列目"), frame));
    tail->addWidget(label(QStringLiteral("のデータが、"), frame));
    sentence->addWidget(label(QStringLiteral("運賃データの"), frame));
    sentence->addWidget(d.Combo1);
    sentence->addLayout(tail);
    sentence->addStretch();
    return sentence;
}

// The three cases of the choice by a value; their path boxes line up with
// the one of the sound always played.
QGridLayout *soundCases(frmOption &d, QGroupBox *frame, const SoundChoice &c)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(Spacing);
    grid->setVerticalSpacing(1);
    // The sentence, when there is one, takes row 0 and moves the cases down: they stand in rows 1
    // to 3 for the step and 0 to 2 for the broadcast. Column 0 stays empty as the indent.
    int next = 0;
    if (c.columnList)
        grid->addLayout(columnSentence(d, frame), next++, 1, 1, 3);
    static const std::array<QString, 3> cases{QStringLiteral("「1」の場合"), QStringLiteral("「2」の場合"),
                                              QStringLiteral("「3」の場合")};
    for (int j = 0; j < 3; ++j)
        soundRow(d, frame, grid, next + j, 1, cases[size_t(j)], c.firstBox + j);
    return grid;
}

// Stacks the play mode, the option for one sound and the option by value with its cases, then
// lines up the two separate grids. The same code serves both frames; mode is Option6 or Option7,
// and c holds everything else that differs.
void fillSoundFrame(frmOption &d, QGroupBox *frame, std::array<QRadioButton *, 2> &mode, const SoundChoice &c)
{
    auto *lines = column(frame);
    lines->setContentsMargins(Margin, 0, Margin, 2);
    lines->setSpacing(1);
    lines->addWidget(playMode(frame, mode, c));
    QGridLayout *alwaysRow = alwaysSound(d, frame, c);
    lines->addLayout(alwaysRow);
    // Its caption wraps, so it stands in the column, not in a grid.
    d.Option2[size_t(c.byValue)] = new WrapRadioButton(c.byValueCaption, frame);
    lines->addWidget(d.Option2[size_t(c.byValue)]);
    QGridLayout *grid = soundCases(d, frame, c);

    // The cases indented under their option.
    constexpr int Indent = 18;
    // Measured only after alwaysSound has created the button. With a width of 200, the upper path
    // box starts at 200 + Spacing. Below, column 0 is 18 - Spacing, a gap of Spacing follows,
    // column 1 is 182 and another gap follows, which again makes 200 + Spacing. This needs the
    // same horizontal spacing in both grids.
    const int captionWidth = d.Option2[size_t(c.always)]->sizeHint().width();
    alwaysRow->setColumnMinimumWidth(0, captionWidth);
    grid->setColumnMinimumWidth(0, Indent - Spacing);
    grid->setColumnMinimumWidth(1, captionWidth - Indent);
    grid->setColumnStretch(2, 1);
    lines->addLayout(grid);
    lines->addStretch();
}

// Ties each control to its field in the store. It uses the controls of both frames, so it can run
// only after both have been filled.
void bindSoundPage(frmOption &d, OptionBinder &binder)
{
    binder.bind(d.txtSelectSound[0], &OptionStore::RouteSetSound);
    binder.bind(d.txtSelectSound[1], &OptionStore::ResetSound);
    binder.bind(group(&d, {{d.Option6[0], OptionStore::PlayWaited}, {d.Option6[1], OptionStore::PlayNotWaited}}),
                &OptionStore::StepSoundPlayMode);
    binder.bind(group(&d, {{d.Option2[0], OptionStore::SoundAlways}, {d.Option2[1], OptionStore::SoundByData}}),
                &OptionStore::StepSoundSource);
    binder.bind(d.txtSelectSound[7], &OptionStore::StepSoundAlways);
    binder.bind(d.Combo1, &OptionStore::StepSoundColumn);
    binder.bind(d.txtSelectSound[8], &OptionStore::StepSound1);
    binder.bind(d.txtSelectSound[9], &OptionStore::StepSound2);
    binder.bind(d.txtSelectSound[10], &OptionStore::StepSound3);
    binder.bind(group(&d, {{d.Option7[0], OptionStore::PlayWaited}, {d.Option7[1], OptionStore::PlayNotWaited}}),
                &OptionStore::PreBroadcastPlayMode);
    // Buttons 2 and 3 stand for the values 0 and 1 here: the number bound is the store's choice,
    // not the index in Option2.
    binder.bind(group(&d, {{d.Option2[2], OptionStore::SoundAlways}, {d.Option2[3], OptionStore::SoundByData}}),
                &OptionStore::PreBroadcastSoundSource);
    binder.bind(d.txtSelectSound[3], &OptionStore::PreBroadcastSoundAlways);
    binder.bind(d.txtSelectSound[4], &OptionStore::PreBroadcastSound1);
    binder.bind(d.txtSelectSound[5], &OptionStore::PreBroadcastSound2);
    binder.bind(d.txtSelectSound[6], &OptionStore::PreBroadcastSound3);
}

}

void frmOption::buildPage4()
{
    QGroupBox *page = Frame1[4];
    auto *layout = column(page);
    layout->setContentsMargins(Margin, 2, Margin, 2);
    layout->setSpacing(2);

    auto *top = new QGridLayout;
    top->setHorizontalSpacing(Spacing);
    top->setVerticalSpacing(1);
    soundRow(*this, page, top, 0, 0, QStringLiteral("系統設定時のサウンド："), 0);
    soundRow(*this, page, top, 1, 0, QStringLiteral("リセット時のサウンド："), 1);
    layout->addLayout(top);

    layout->addLayout(subPageSwitches(*this, page));

    m_soundPages = new QStackedWidget(page);
    static const std::array<QString, 2> frameCaptions{
        QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
        QStringLiteral("送り・戻し時のサウンド")};
    // The stack numbers its pages in the order they are added, so frame 0 must go in first for
    // page i to be Frame2[i]. The frames are made without a parent because the stack takes them
    // over.
    for (int i = 0; i < 2; ++i) {
        Frame2[size_t(i)] = new QGroupBox(frameCaptions[size_t(i)]);
        m_soundPages->addWidget(Frame2[size_t(i)]);
    }
    fillSoundFrame(*this, Frame2[1], Option6,
                   {0, 1, 7, 8, QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                    QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"),
                    QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"),
                    true});
    // The two 3s are unrelated: the first is the index in Option2, the second the path box of the
    // sound always played.
    fillSoundFrame(*this, Frame2[0], Option7,
                   {2, 3, 3, 4, QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                    QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"),
                    QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）"),
                    false});
    layout->addWidget(m_soundPages, 1);
    layout->addWidget(label(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"),
                            page, true));
    // setChecked does not emit clicked, so Option5_Click does not run and the matching page has to
    // be selected by hand.
    Option5[1]->setChecked(true);
    m_soundPages->setCurrentIndex(1);
    bindSoundPage(*this, m_binder);
}
