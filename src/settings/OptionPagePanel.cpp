// The page "パネルと整理券番号表示": the ticket-number labels (automatic
// numbers, their colours, the numbering scheme) and the panel pictures,
// built in or the user's, for each backlight state.
#include "settings/OptionBinder.h"
#include "settings/OptionColours.h"
#include "settings/OptionLayout.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace OptionLayout;

namespace {

// Option3 indexes of "内蔵" and "ユーザーパネル" for OFF, ON1, ON2.
constexpr std::array<std::pair<int, int>, 3> ImageSourcePairs{{{7, 6}, {3, 2}, {4, 5}}};

// d.Frame3 must exist already, with inner as its layout: the captions and buttons made here become
// the frame's children. Captions, buttons and OptionColours::Label share the order OFF, ON1, ON2.
void addLabelColours(frmOption &d, OptionBinder &binder, QVBoxLayout *inner)
{
    auto *colours = row();
    static const std::array<QString, 3> colourLabels{QStringLiteral("OFF："), QStringLiteral("ON1："),
                                                     QStringLiteral("ON2：")};
    for (int i = 0; i < 3; ++i) {
        colours->addWidget(label(colourLabels[size_t(i)], d.Frame3));
        d.Command5[size_t(i)] = colourButton(d.Frame3);
        // Narrows the shared 40 pixel button to 32; the height of 20 stays.
        d.Command5[size_t(i)]->setFixedWidth(32);
        colours->addWidget(d.Command5[size_t(i)]);
        // Gaps go between the three pairs only; after ON2 the stretch takes what is left.
        if (i < 2)
            colours->addSpacing(2);
        binder.bind(d.Command5[size_t(i)], OptionColours::Label[size_t(i)]);
        QObject::connect(d.Command5[size_t(i)], &QPushButton::clicked, &d, [&d, i] { d.Command5_Click(i); });
    }
    colours->addStretch();
    inner->addLayout(colours);
}

// The automatic ticket numbers: the check and the frame it enables.
QVBoxLayout *ticketNumbers(frmOption &d, OptionBinder &binder, QWidget *page)
{
    auto *left = new QVBoxLayout;
    left->setSpacing(Spacing);
    // A child of the page and not of Frame3: inside the frame it would be disabled along with it
    // and could not be switched on again.
    d.Check1 = new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), page);
    left->addWidget(d.Check1);
    // Made before anything that goes into it, addLabelColours included, which takes the frame from
    // d.
    d.Frame3 = new QFrame(page);
    d.Frame3->setFrameShape(QFrame::Box);
    d.Frame3->setFrameShadow(QFrame::Sunken);
    auto *inner = column(d.Frame3);
    inner->addWidget(label(QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                           d.Frame3, true));
    inner->addSpacing(4);
    inner->addWidget(label(QStringLiteral("整理券番号のバックライトカラー(文字色)"), d.Frame3));
    addLabelColours(d, binder, inner);
    inner->addSpacing(4);
    inner->addWidget(label(QStringLiteral("整理券番号表示設定"), d.Frame3));
    d.Combo2 = list(d.Frame3);
    inner->addWidget(d.Combo2);
    d.Check2 = new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), d.Frame3);
    inner->addWidget(d.Check2);
    inner->addStretch();
    // The frame takes all the height left under the check, while the stretch inside it keeps its
    // contents at the top.
    left->addWidget(d.Frame3, 1);
    return left;
}

// "本体パネル": automatic or each picture set apart.
QGroupBox *panelPictures(frmOption &d, QWidget *page)
{
    // Option3[0] and Option3[1] choose the mode for the whole panel; below them each picture gets
    // a frame with its own pair of buttons, path box and chooser. The button indexes come from
    // ImageSourcePairs, which with 0 and 1 fills 0 to 7, each once.
    auto *panel = new QGroupBox(QStringLiteral("本体パネル"), page);
    auto *right = column(panel);
    d.Option3[0] = new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), panel);
    d.Option3[1] = new QRadioButton(QStringLiteral("個別に設定する"), panel);
    right->addWidget(d.Option3[0]);
    right->addWidget(d.Option3[1]);
    static const std::array<QString, 3> frameCaptions{QStringLiteral("バックライトOFF時の画像："),
                                                      QStringLiteral("ON1の画像："), QStringLiteral("ON2の画像：")};
    for (int n = 0; n < 3; ++n) {
        auto *frame = new QGroupBox(frameCaptions[size_t(n)], panel);
        // A hidden frame leaves its gap, so the frames below it do not move up.
        keepPlaceWhenHidden(frame);
        auto *line = new QHBoxLayout(frame);
        line->setContentsMargins(Margin, 2, Margin, 4);
        line->setSpacing(Spacing);
        // The pairs follow no formula, so they are looked up: n = 0 gives built-in 7 and user 6, n
        // = 2 gives built-in 4 and user 5.
        const auto [builtIn, user] = ImageSourcePairs[size_t(n)];
        d.Option3[size_t(builtIn)] = new QRadioButton(QStringLiteral("内蔵"), frame);
        d.Option3[size_t(user)] = new QRadioButton(QStringLiteral("ユーザーパネル"), frame);
        d.txtSelectPanel[size_t(n)] = pathBox(frame);
        d.Command6[size_t(n)] = chooserButton(frame);
        line->addWidget(d.Option3[size_t(builtIn)]);
        line->addWidget(d.Option3[size_t(user)]);
        // Only the path box has a stretch, so it takes the spare width of the line.
        line->addWidget(d.txtSelectPanel[size_t(n)], 1);
        line->addWidget(d.Command6[size_t(n)]);
        right->addWidget(frame);
        d.fraPanelImage[size_t(n)] = frame;
        QObject::connect(d.Command6[size_t(n)], &QPushButton::clicked, &d, [&d, n] { d.Command6_Click(n); });
    }
    right->addStretch();
    return panel;
}

// Runs after the widgets are made, since the binder keeps the pointers it is given. Refresh
// follows this order: ticket numbers, assignment mode, the three sources, then the three paths.
void bindPanelPage(frmOption &d, OptionBinder &binder)
{
    binder.bind(d.Check1, &OptionStore::TicketNumberAutoShow);
    binder.bind(d.Combo2, &OptionStore::TicketNumberScheme);
    binder.bind(d.Check2, &OptionStore::TicketNumberZeroPad);
    // The buttons' ids are the option's values, so the binder can store the checked id as it is.
    binder.bind(group(&d, {{d.Option3[0], OptionStore::PanelAssignAuto}, {d.Option3[1], OptionStore::PanelAssignEach}}),
                &OptionStore::PanelAssignMode);
    static const std::array<int OptionStore::*, 3> sources{
        &OptionStore::PanelOffImageSource, &OptionStore::PanelOn1ImageSource, &OptionStore::PanelOn2ImageSource};
    static const std::array<QString OptionStore::*, 3> files{
        &OptionStore::PanelOffImageFile, &OptionStore::PanelOn1ImageFile, &OptionStore::PanelOn2ImageFile};
    for (int n = 0; n < 3; ++n) {
        const auto [builtIn, user] = ImageSourcePairs[size_t(n)];
        // A group for each picture keeps the choices apart. For n = 1, Option3[3] stands for
        // ImageBuiltIn and Option3[2] for ImageUser, and the checked one's value goes into
        // PanelOn1ImageSource.
        binder.bind(group(&d, {{d.Option3[size_t(builtIn)], OptionStore::ImageBuiltIn},
                               {d.Option3[size_t(user)], OptionStore::ImageUser}}),
                    sources[size_t(n)]);
    }
    // A separate loop, so that Refresh sets all three sources before the first path.
    for (int n = 0; n < 3; ++n)
        binder.bind(d.txtSelectPanel[size_t(n)], files[size_t(n)]);
}

}

void frmOption::buildPage1()
{
    QGroupBox *page = Frame1[1];
    auto *layout = column(page);
    auto *top = row();
    layout->addLayout(top);
    // Stretch 0 against 1: extra width goes to the pictures, whose path boxes can use it.
    top->addLayout(ticketNumbers(*this, m_binder, page), 0);
    top->addWidget(panelPictures(*this, page), 1);
    layout->addWidget(label(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"),
                            page, true));
    bindPanelPage(*this, m_binder);

    // Connected after the binding, so TicketNumberAutoShow is already up to date when Check1_Click
    // runs.
    connect(Check1, &QCheckBox::toggled, this, &frmOption::Check1_Click);
    // toggled fires for the button going off as well as the one going on, so one new choice calls
    // Option3_Click twice.
    for (QRadioButton *b : Option3)
        connect(b, &QRadioButton::toggled, this, &frmOption::Option3_Click);
}
