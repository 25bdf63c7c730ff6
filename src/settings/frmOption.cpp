#include "settings/frmOption.h"

#include "controls/M_Degit.h"
#include "platform/Cp932.h"
#include "platform/Faces.h"
#include "platform/PluginBridge.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "platform/WrapButton.h"
#include "preview/PreviewPane.h"
#include "settings/OptionStore.h"
#include "settings/PathValidator.h"
#include "settings/WrapRadioButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

using Units::px;

namespace {

constexpr int Margin = 6;
constexpr int Spacing = 3;
constexpr int RowHeight = 20;  // path boxes, lists and "..." buttons

QLabel *label(const QString &text, QWidget *parent, bool wrap = false)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(wrap);
    return l;
}

QVBoxLayout *column(QWidget *w)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(Margin, Margin, Margin, Margin);
    l->setSpacing(Spacing);
    return l;
}

QHBoxLayout *row()
{
    auto *l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(Spacing);
    return l;
}

// A frame that keeps its place in the layout while hidden.
void keepPlaceWhenHidden(QWidget *w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

void fillNumbers(QComboBox *c, int last)
{
    for (int i = 1; i <= last; ++i)
        c->addItem(QString::number(i));
    c->setCurrentIndex(0);
}

const std::array<uint32_t OptionStore::*, 3> LabelColours{
    &OptionStore::TicketNumberColorOff, &OptionStore::TicketNumberColorOn1, &OptionStore::TicketNumberColorOn2};
const std::array<uint32_t OptionStore::*, 3> DigitColours{
    &OptionStore::DigitBackColor, &OptionStore::DigitUnlitColor, &OptionStore::DigitLitColor};
const std::array<uint32_t OptionStore::*, 3> StopNameColours{
    &OptionStore::StopNameBackColor, &OptionStore::StopNameForeColor, &OptionStore::NextStopColor};

}

frmOption::frmOption(OptionStore &options, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_options(options),
      m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(px(9570), px(5610));
    setFont(QFont(Faces::pGothic(), 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Units::toQColor(0xC0C0C0));
    setPalette(pal);

    static const std::array<QString, 6> buttonCaptions{
        QStringLiteral("運賃データと\u3000放送用データ"),
        QStringLiteral("パネルと整理券番号表示"),
        QStringLiteral("デジタル部品と情報用数字"),
        QStringLiteral("停名の設定"),
        QStringLiteral("サウンド"),
        QStringLiteral("\u3000\u3000整理券\u3000\u3000\u3000プレビュー"),
    };
    static const std::array<QString, 6> pageCaptions{
        QStringLiteral("運賃データと放送用データ"),
        QStringLiteral("パネルと整理券番号表示"),
        QStringLiteral("デジタル部品と情報用数字"),
        QStringLiteral("停名の設定"),
        QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"),
        QStringLiteral("整理券プレビュー"),
    };
    auto *pageButtons = new QButtonGroup(this);
    m_pages = new QStackedWidget(this);
    m_pages->setGeometry(px(1350), px(60), px(8000), px(5000));
    for (int i = 0; i < 6; ++i) {
        auto *b = new WrapButton(buttonCaptions[size_t(i)], this);
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setGeometry(px(60), px(60) + i * px(833), px(1250), px(833));
        pageButtons->addButton(b, i);
        connect(b, &QPushButton::clicked, this, [this, i] { Option1_Click(i); });
        Option1[size_t(i)] = b;
        Frame1[size_t(i)] = new QGroupBox(pageCaptions[size_t(i)]);
        m_pages->addWidget(Frame1[size_t(i)]);
    }
    Option1[0]->setChecked(true);

    Command4 = button(QStringLiteral("OK"), this);
    Command4->setGeometry(px(8070), px(5145), px(1275), px(375));
    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);

    buildPage0();
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();
    buildPage5();
    load();
    RefreshControls();
}

QPushButton *frmOption::button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

QPushButton *frmOption::colourButton(QWidget *parent)
{
    QPushButton *b = button(QString(), parent);
    b->setFixedSize(40, 20);
    return b;
}

QPushButton *frmOption::chooserButton(QWidget *parent)
{
    QPushButton *b = button(QStringLiteral("..."), parent);
    b->setFixedSize(26, RowHeight);
    return b;
}

QComboBox *frmOption::list(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setFixedHeight(RowHeight);
    return c;
}

QLineEdit *frmOption::pathBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMinimumWidth(60);
    e->setFixedHeight(RowHeight);
    return e;
}

void frmOption::refusePath(const QString &character)
{
    m_dialogs.MsgBox(this, PathValidator::Message(character), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

bool frmOption::storable(const QString &path)
{
    const QString refused = Cp932::firstUnencodable(path);
    if (refused.isEmpty())
        return true;
    refusePath(refused);
    return false;
}

void frmOption::setButtonColour(QPushButton *b, uint32_t colour)
{
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 2px outset #a0a0a0; }"
                                    "QPushButton:pressed { border-style: inset; }")
                         .arg(Units::toQColor(colour).name()));
}

// ---- binding controls to the store ---------------------------------------

void frmOption::bind(QLineEdit *e, QString OptionStore::*field)
{
    connect(e, &QLineEdit::textChanged, this, [this, field](const QString &t) { m_options.*field = t; });
    // Every text option is a path: a character typed or pasted that the
    // settings file cannot store is not taken, and the message names it.
    // A path that held one already (a damaged settings file's) takes edits
    // without the message, so it can be mended.
    auto *validator = new PathValidator(e);
    e->setValidator(validator);
    connect(e, &QLineEdit::inputRejected, this, [this, field, validator] {
        if (!validator->Refused().isEmpty() && Cp932::firstUnencodable(m_options.*field).isEmpty())
            refusePath(validator->Refused());
    });
    m_refresh.push_back([this, e, field] { e->setText(m_options.*field); });
}

void frmOption::bind(QCheckBox *c, int OptionStore::*field)
{
    connect(c, &QCheckBox::toggled, this, [this, field](bool on) { m_options.*field = on ? 1 : 0; });
    m_refresh.push_back([this, c, field] {
        c->setChecked(m_options.*field != 0);
        m_options.*field = c->isChecked() ? 1 : 0;
    });
}

void frmOption::bind(QComboBox *c, int OptionStore::*field)
{
    connect(c, &QComboBox::currentIndexChanged, this, [this, field](int i) { m_options.*field = i; });
    m_refresh.push_back([this, c, field] {
        c->setCurrentIndex(m_options.*field);
        m_options.*field = c->currentIndex();
    });
}

void frmOption::bind(QButtonGroup *g, int OptionStore::*field)
{
    connect(g, &QButtonGroup::idToggled, this, [this, field](int id, bool on) {
        if (on)
            m_options.*field = id;
    });
    m_refresh.push_back([this, g, field] {
        if (QAbstractButton *b = g->button(m_options.*field))
            b->setChecked(true);
        m_options.*field = g->checkedId();
    });
}

void frmOption::bind(QPushButton *colourButton, uint32_t OptionStore::*field)
{
    m_refresh.push_back([this, colourButton, field] { setButtonColour(colourButton, m_options.*field); });
}

QButtonGroup *frmOption::group(std::initializer_list<std::pair<QRadioButton *, int>> buttons)
{
    auto *g = new QButtonGroup(this);
    for (const auto &[b, id] : buttons)
        g->addButton(b, id);
    return g;
}

void frmOption::RefreshControls()
{
    for (const auto &refresh : m_refresh)
        refresh();
    refreshPreviewCounter();
}

void frmOption::SetOptionInfo(const OptionStore &saved, const std::function<void()> &backlightHandling)
{
    OptionStore &o = m_options;
    auto check = [](int v) {
        if (v != 0 && v != 1)
            throw RunTimeError(RunTimeError::InvalidPropertyValue);
        return v;
    };
    auto position = [](const QComboBox *list, int v) {
        if (v < -1 || v >= list->count())
            throw RunTimeError(RunTimeError::InvalidPropertyValue);
        return v;
    };
    try {
        o.FareDataFolder = saved.FareDataFolder;
        o.BroadcastDataFolder = saved.BroadcastDataFolder;
        o.TicketNumberAutoShow = check(saved.TicketNumberAutoShow);
        o.TicketNumberColorOff = saved.TicketNumberColorOff;
        o.TicketNumberColorOn1 = saved.TicketNumberColorOn1;
        o.TicketNumberColorOn2 = saved.TicketNumberColorOn2;
        o.TicketNumberScheme = position(Combo2, saved.TicketNumberScheme);
        o.TicketNumberZeroPad = check(saved.TicketNumberZeroPad);
        o.PanelAssignMode = saved.PanelAssignMode;
        o.PanelOffImageSource = saved.PanelOffImageSource;
        o.PanelOn1ImageSource = saved.PanelOn1ImageSource;
        o.PanelOn2ImageSource = saved.PanelOn2ImageSource;
        o.PanelOffImageFile = saved.PanelOffImageFile;
        o.PanelOn1ImageFile = saved.PanelOn1ImageFile;
        o.PanelOn2ImageFile = saved.PanelOn2ImageFile;
        RefreshControls();
        backlightHandling();

        o.DigitBackColor = saved.DigitBackColor;
        o.DigitUnlitColor = saved.DigitUnlitColor;
        o.DigitLitColor = saved.DigitLitColor;
        o.InfoDigitStopOrderOn = check(saved.InfoDigitStopOrderOn);
        o.InfoDigitStopOrderSlot = position(Combo4[0], saved.InfoDigitStopOrderSlot);
        o.InfoDigitStopOrderFromZero = check(saved.InfoDigitStopOrderFromZero);
        o.InfoDigitTicketNumberOn = check(saved.InfoDigitTicketNumberOn);
        o.InfoDigitTicketNumberSlot = position(Combo4[1], saved.InfoDigitTicketNumberSlot);
        o.InfoDigitRouteOn = check(saved.InfoDigitRouteOn);
        o.InfoDigitRouteSlot = position(Combo4[2], saved.InfoDigitRouteSlot);
        o.InfoDigitColumnOn = check(saved.InfoDigitColumnOn);
        o.InfoDigitColumnIndex = position(Combo4[4], saved.InfoDigitColumnIndex);
        o.InfoDigitColumnSlot = position(Combo4[3], saved.InfoDigitColumnSlot);
        refreshPreviewCounter();

        o.StopNameBackColor = saved.StopNameBackColor;
        o.StopNameForeColor = saved.StopNameForeColor;
        o.StopNameFontMode = position(Combo3, saved.StopNameFontMode);
        o.StopNameBold = check(saved.StopNameBold);
        o.NextStopMode = position(Combo6, saved.NextStopMode);
        o.NextStopColor = saved.NextStopColor;
        o.NextStopFontMode = position(Combo5, saved.NextStopFontMode);
        o.NextStopBold = check(saved.NextStopBold);
        o.RouteSetSound = saved.RouteSetSound;
        o.ResetSound = saved.ResetSound;
        o.StepSoundPlayMode = saved.StepSoundPlayMode;
        o.StepSoundSource = saved.StepSoundSource;
        o.StepSoundAlways = saved.StepSoundAlways;
        o.StepSoundColumn = position(Combo1, saved.StepSoundColumn);
        o.StepSound1 = saved.StepSound1;
        o.StepSound2 = saved.StepSound2;
        o.StepSound3 = saved.StepSound3;
        o.PreBroadcastPlayMode = saved.PreBroadcastPlayMode;
        o.PreBroadcastSoundSource = saved.PreBroadcastSoundSource;
        o.PreBroadcastSoundAlways = saved.PreBroadcastSoundAlways;
        o.PreBroadcastSound1 = saved.PreBroadcastSound1;
        o.PreBroadcastSound2 = saved.PreBroadcastSound2;
        o.PreBroadcastSound3 = saved.PreBroadcastSound3;
        o.TicketPreviewOn = check(saved.TicketPreviewOn);
        o.TicketPluginFile = saved.TicketPluginFile;
        o.TicketDateMode = saved.TicketDateMode;
        o.TicketFixedDate = saved.TicketFixedDate;
    } catch (const RunTimeError &) {
        RefreshControls();
        throw;
    }
    RefreshControls();
    // The restored plug-in is described again; one no longer usable says nothing.
    QString plugin = o.TicketPluginFile;
    SetPlgin(plugin);
}

// ---- pages ------------------------------------------------------------------

void frmOption::buildPage0()
{
    QGroupBox *page = Frame1[0];
    auto *layout = column(page);
    static const std::array<QString, 2> labels{QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
                                               QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    static const std::array<QString, 2> open{QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
                                             QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    static const std::array<QString OptionStore::*, 2> fields{&OptionStore::FareDataFolder,
                                                              &OptionStore::BroadcastDataFolder};
    for (int n = 0; n < 2; ++n) {
        if (n == 1)
            layout->addSpacing(12);
        layout->addWidget(label(labels[size_t(n)], page));
        auto *line = row();
        Text2[size_t(n)] = pathBox(page);
        Command3[size_t(n)] = chooserButton(page);
        line->addWidget(Text2[size_t(n)]);
        line->addWidget(Command3[size_t(n)]);
        layout->addLayout(line);
        auto *openLine = row();
        Command10[size_t(n)] = button(open[size_t(n)], page);
        openLine->addStretch();
        openLine->addWidget(Command10[size_t(n)]);
        layout->addLayout(openLine);
        bind(Text2[size_t(n)], fields[size_t(n)]);
        connect(Command3[size_t(n)], &QPushButton::clicked, this, [this, n] { Command3_Click(n); });
        connect(Command10[size_t(n)], &QPushButton::clicked, this, [this, n] { Command10_Click(n); });
    }
    layout->addStretch();
}

void frmOption::buildPage1()
{
    QGroupBox *page = Frame1[1];
    auto *layout = column(page);
    auto *top = row();
    layout->addLayout(top);

    // The ticket-number labels.
    auto *left = new QVBoxLayout;
    left->setSpacing(Spacing);
    Check1 = new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), page);
    left->addWidget(Check1);
    Frame3 = new QFrame(page);
    Frame3->setFrameShape(QFrame::Box);
    Frame3->setFrameShadow(QFrame::Sunken);
    auto *inner = column(Frame3);
    inner->addWidget(label(QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                           Frame3, true));
    inner->addSpacing(4);
    inner->addWidget(label(QStringLiteral("整理券番号のバックライトカラー(文字色)"), Frame3));
    auto *colours = row();
    static const std::array<QString, 3> colourLabels{QStringLiteral("OFF："), QStringLiteral("ON1："),
                                                     QStringLiteral("ON2：")};
    for (int i = 0; i < 3; ++i) {
        colours->addWidget(label(colourLabels[size_t(i)], Frame3));
        Command5[size_t(i)] = colourButton(Frame3);
        Command5[size_t(i)]->setFixedWidth(32);
        colours->addWidget(Command5[size_t(i)]);
        if (i < 2)
            colours->addSpacing(2);
        bind(Command5[size_t(i)], LabelColours[size_t(i)]);
        connect(Command5[size_t(i)], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    }
    colours->addStretch();
    inner->addLayout(colours);
    inner->addSpacing(4);
    inner->addWidget(label(QStringLiteral("整理券番号表示設定"), Frame3));
    Combo2 = list(Frame3);
    inner->addWidget(Combo2);
    Check2 = new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), Frame3);
    inner->addWidget(Check2);
    inner->addStretch();
    left->addWidget(Frame3, 1);
    top->addLayout(left, 0);

    // The panel pictures.
    auto *panel = new QGroupBox(QStringLiteral("本体パネル"), page);
    auto *right = column(panel);
    Option3[0] = new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), panel);
    Option3[1] = new QRadioButton(QStringLiteral("個別に設定する"), panel);
    right->addWidget(Option3[0]);
    right->addWidget(Option3[1]);
    static const std::array<QString, 3> frameCaptions{QStringLiteral("バックライトOFF時の画像："),
                                                      QStringLiteral("ON1の画像："), QStringLiteral("ON2の画像：")};
    // Option3 indexes of "内蔵" and "ユーザーパネル" for OFF, ON1, ON2.
    static const std::array<std::pair<int, int>, 3> pairs{{{7, 6}, {3, 2}, {4, 5}}};
    static const std::array<int OptionStore::*, 3> sources{
        &OptionStore::PanelOffImageSource, &OptionStore::PanelOn1ImageSource, &OptionStore::PanelOn2ImageSource};
    static const std::array<QString OptionStore::*, 3> files{
        &OptionStore::PanelOffImageFile, &OptionStore::PanelOn1ImageFile, &OptionStore::PanelOn2ImageFile};
    for (int n = 0; n < 3; ++n) {
        auto *frame = new QGroupBox(frameCaptions[size_t(n)], panel);
        keepPlaceWhenHidden(frame);
        auto *line = new QHBoxLayout(frame);
        line->setContentsMargins(Margin, 2, Margin, 4);
        line->setSpacing(Spacing);
        const auto [builtIn, user] = pairs[size_t(n)];
        Option3[size_t(builtIn)] = new QRadioButton(QStringLiteral("内蔵"), frame);
        Option3[size_t(user)] = new QRadioButton(QStringLiteral("ユーザーパネル"), frame);
        txtSelectPanel[size_t(n)] = pathBox(frame);
        Command6[size_t(n)] = chooserButton(frame);
        line->addWidget(Option3[size_t(builtIn)]);
        line->addWidget(Option3[size_t(user)]);
        line->addWidget(txtSelectPanel[size_t(n)], 1);
        line->addWidget(Command6[size_t(n)]);
        right->addWidget(frame);
        fraPanelImage[size_t(n)] = frame;
        connect(Command6[size_t(n)], &QPushButton::clicked, this, [this, n] { Command6_Click(n); });
    }
    right->addStretch();
    top->addWidget(panel, 1);

    layout->addWidget(label(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"),
                            page, true));

    bind(Check1, &OptionStore::TicketNumberAutoShow);
    bind(Combo2, &OptionStore::TicketNumberScheme);
    bind(Check2, &OptionStore::TicketNumberZeroPad);
    bind(group({{Option3[0], OptionStore::PanelAssignAuto}, {Option3[1], OptionStore::PanelAssignEach}}),
         &OptionStore::PanelAssignMode);
    for (int n = 0; n < 3; ++n) {
        const auto [builtIn, user] = pairs[size_t(n)];
        bind(group({{Option3[size_t(builtIn)], OptionStore::ImageBuiltIn},
                    {Option3[size_t(user)], OptionStore::ImageUser}}),
             sources[size_t(n)]);
    }
    for (int n = 0; n < 3; ++n)
        bind(txtSelectPanel[size_t(n)], files[size_t(n)]);

    connect(Check1, &QCheckBox::toggled, this, &frmOption::Check1_Click);
    for (QRadioButton *b : Option3)
        connect(b, &QRadioButton::toggled, this, &frmOption::Option3_Click);
}

void frmOption::buildPage2()
{
    QGroupBox *page = Frame1[2];
    auto *layout = column(page);

    auto *digits = new QGroupBox(QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page);
    auto *digitsRow = new QHBoxLayout(digits);
    digitsRow->setContentsMargins(Margin, Margin, Margin, Margin);
    auto *grid = new QGridLayout;
    grid->setSpacing(Spacing);
    static const std::array<QString, 3> colourLabels{QStringLiteral("背景色："), QStringLiteral("未発光時の文字色："),
                                                     QStringLiteral("発光時の文字色：")};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(colourLabels[size_t(i)], digits), i, 0, Qt::AlignRight);
        Command8[size_t(i)] = colourButton(digits);
        grid->addWidget(Command8[size_t(i)], i, 1);
        bind(Command8[size_t(i)], DigitColours[size_t(i)]);
        connect(Command8[size_t(i)], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
    }
    digitsRow->addLayout(grid);
    digitsRow->addSpacing(40);
    auto *preview = new QVBoxLayout;
    preview->addStretch();
    preview->addWidget(label(QStringLiteral("プレビュー"), digits));
    M_Degit1 = new M_Degit(QVariantMap{{QStringLiteral("Value"), QStringLiteral("123")},
                                       {QStringLiteral("UserSet"), false}},
                           digits);
    preview->addWidget(M_Degit1);
    preview->addStretch();
    digitsRow->addLayout(preview);
    digitsRow->addStretch();
    layout->addWidget(digits);

    auto *info = new QGroupBox(QStringLiteral("情報用数字の設定"), page);
    auto *lines = column(info);
    for (int k = 0; k < 5; ++k)
        Combo4[size_t(k)] = list(info);
    auto sentence = [&](int k, const QString &head, std::initializer_list<std::pair<QWidget *, QString>> rest) {
        auto *line = row();
        Check3[size_t(k)] = new QCheckBox(head, info);
        line->addWidget(Check3[size_t(k)]);
        for (const auto &[list, tail] : rest) {
            line->addWidget(list);
            line->addWidget(label(tail, info));
        }
        return line;
    };
    QHBoxLayout *first = sentence(0, QStringLiteral("停留所の順番（区間・個数）を、"),
                                  {{Combo4[0], QStringLiteral("コマ目に表示する。")}});
    Check3[4] = new QCheckBox(QStringLiteral("0から数える"), info);
    first->addSpacing(10);
    first->addWidget(Check3[4]);
    first->addStretch();
    lines->addLayout(first);
    QHBoxLayout *second = sentence(1, QStringLiteral("整理券番号を、"), {{Combo4[1], QStringLiteral("コマ目に表示する。")}});
    second->addStretch();
    lines->addLayout(second);
    QHBoxLayout *third = sentence(2, QStringLiteral("系統番号を、"), {{Combo4[2], QStringLiteral("コマ目に表示する。")}});
    third->addStretch();
    lines->addLayout(third);
    QHBoxLayout *fourth = sentence(3, QStringLiteral("データの"), {{Combo4[4], QStringLiteral("列目の値を、")},
                                                                   {Combo4[3], QStringLiteral("コマ目に表示する。")}});
    fourth->addStretch();
    lines->addLayout(fourth);
    layout->addWidget(info);

    layout->addWidget(label(QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"),
                            page, true));
    layout->addStretch();

    bind(Check3[0], &OptionStore::InfoDigitStopOrderOn);
    bind(Combo4[0], &OptionStore::InfoDigitStopOrderSlot);
    bind(Check3[4], &OptionStore::InfoDigitStopOrderFromZero);
    bind(Check3[1], &OptionStore::InfoDigitTicketNumberOn);
    bind(Combo4[1], &OptionStore::InfoDigitTicketNumberSlot);
    bind(Check3[2], &OptionStore::InfoDigitRouteOn);
    bind(Combo4[2], &OptionStore::InfoDigitRouteSlot);
    bind(Check3[3], &OptionStore::InfoDigitColumnOn);
    bind(Combo4[4], &OptionStore::InfoDigitColumnIndex);
    bind(Combo4[3], &OptionStore::InfoDigitColumnSlot);
    for (int k = 0; k < 5; ++k)
        connect(Check3[size_t(k)], &QCheckBox::toggled, this, [this, k] { Check3_Click(k); });
}

void frmOption::buildPage3()
{
    QGroupBox *page = Frame1[3];
    auto *layout = column(page);

    auto *name = new QGroupBox(QStringLiteral("停名部分の設定"), page);
    auto *nameLines = column(name);
    auto *colours = row();
    Command9[0] = colourButton(name);
    Command9[1] = colourButton(name);
    colours->addWidget(label(QStringLiteral("背景色："), name));
    colours->addWidget(Command9[0]);
    colours->addSpacing(20);
    colours->addWidget(label(QStringLiteral("文字色："), name));
    colours->addWidget(Command9[1]);
    colours->addStretch();
    nameLines->addLayout(colours);
    auto *font = row();
    Combo3 = list(name);
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"), QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
    font->addWidget(label(QStringLiteral("フォントオプション："), name));
    font->addWidget(Combo3);
    font->addStretch();
    nameLines->addLayout(font);
    Check4 = new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), name);
    nameLines->addWidget(Check4);
    layout->addWidget(name);

    auto *next = new QGroupBox(QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"), page);
    auto *nextLines = new QGridLayout(next);
    nextLines->setContentsMargins(Margin, Margin, Margin, Margin);
    nextLines->setSpacing(Spacing);
    Combo6 = list(next);
    Combo6->addItems({QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
                      QStringLiteral("「次は」を表示（同じ大きさ）")});
    Command9[2] = colourButton(next);
    Combo5 = list(next);
    Combo5->addItems({QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                      QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")});
    Check5 = new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), next);
    nextLines->addWidget(label(QStringLiteral("「次は」表示オプション："), next), 0, 0);
    nextLines->addWidget(Combo6, 0, 1, Qt::AlignLeft);
    nextLines->addWidget(label(QStringLiteral("「次は」の文字色："), next), 1, 0);
    nextLines->addWidget(Command9[2], 1, 1, Qt::AlignLeft);
    nextLines->addWidget(label(QStringLiteral("フォントオプション："), next), 2, 0);
    nextLines->addWidget(Combo5, 2, 1, Qt::AlignLeft);
    nextLines->addWidget(Check5, 3, 0, 1, 2);
    nextLines->setColumnStretch(2, 1);
    layout->addWidget(next);
    layout->addStretch();

    // The name lists start with nothing selected.
    for (QComboBox *c : {Combo3, Combo5, Combo6})
        c->setCurrentIndex(-1);

    for (int i = 0; i < 3; ++i)
        connect(Command9[size_t(i)], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
    bind(Command9[0], StopNameColours[0]);
    bind(Command9[1], StopNameColours[1]);
    bind(Combo3, &OptionStore::StopNameFontMode);
    bind(Check4, &OptionStore::StopNameBold);
    bind(Combo6, &OptionStore::NextStopMode);
    bind(Command9[2], StopNameColours[2]);
    bind(Combo5, &OptionStore::NextStopFontMode);
    bind(Check5, &OptionStore::NextStopBold);
}

void frmOption::buildPage4()
{
    QGroupBox *page = Frame1[4];
    auto *layout = column(page);
    layout->setContentsMargins(Margin, 2, Margin, 2);
    layout->setSpacing(2);

    // A caption, the path box n and its chooser, from column col of the grid.
    auto soundRow = [this](QWidget *parent, QGridLayout *grid, int gridRow, int col, const QString &caption, int n) {
        grid->addWidget(label(caption, parent), gridRow, col);
        txtSelectSound[size_t(n)] = pathBox(parent);
        cmdSelectSound[size_t(n)] = chooserButton(parent);
        grid->addWidget(txtSelectSound[size_t(n)], gridRow, col + 1);
        grid->addWidget(cmdSelectSound[size_t(n)], gridRow, col + 2);
        connect(cmdSelectSound[size_t(n)], &QPushButton::clicked, this, [this, n] { cmdSelectSound_Click(n); });
    };
    auto *top = new QGridLayout;
    top->setHorizontalSpacing(Spacing);
    top->setVerticalSpacing(1);
    soundRow(page, top, 0, 0, QStringLiteral("系統設定時のサウンド："), 0);
    soundRow(page, top, 1, 0, QStringLiteral("リセット時のサウンド："), 1);
    layout->addLayout(top);

    auto *switches = row();
    auto *subPages = new QButtonGroup(this);
    Option5[1] = button(QStringLiteral("送り・戻し時のサウンド..."), page);
    Option5[0] = button(QStringLiteral("放送前のサウンド..."), page);
    for (int i : {1, 0}) {
        Option5[size_t(i)]->setCheckable(true);
        subPages->addButton(Option5[size_t(i)], i);
        switches->addWidget(Option5[size_t(i)]);
        connect(Option5[size_t(i)], &QPushButton::clicked, this, [this, i] { Option5_Click(i); });
    }
    switches->addStretch();
    layout->addLayout(switches);

    m_soundPages = new QStackedWidget(page);
    static const std::array<QString, 2> frameCaptions{
        QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
        QStringLiteral("送り・戻し時のサウンド")};
    for (int i = 0; i < 2; ++i) {
        Frame2[size_t(i)] = new QGroupBox(frameCaptions[size_t(i)]);
        m_soundPages->addWidget(Frame2[size_t(i)]);
    }

    // One frame: how to play, the one sound always played, or three sounds
    // chosen by a value.
    struct Texts { QString waited, notWaited, byValue; };
    auto fill = [&](QGroupBox *frame, std::array<QRadioButton *, 2> &mode, int always, int byValue, int alwaysBox,
                    int firstBox, const Texts &texts, bool columnList) {
        auto *lines = column(frame);
        lines->setContentsMargins(Margin, 0, Margin, 2);
        lines->setSpacing(1);
        auto *how = new QGroupBox(QStringLiteral("再生方法"), frame);
        auto *howLines = column(how);
        howLines->setContentsMargins(Margin, 0, Margin, 2);
        howLines->setSpacing(0);
        mode[0] = new QRadioButton(texts.waited, how);
        mode[1] = new QRadioButton(texts.notWaited, how);
        howLines->addWidget(mode[0]);
        howLines->addWidget(mode[1]);
        lines->addWidget(how);

        // The option that always plays one sound, with its path box.
        auto *alwaysRow = new QGridLayout;
        alwaysRow->setHorizontalSpacing(Spacing);
        Option2[size_t(always)] = new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), frame);
        alwaysRow->addWidget(Option2[size_t(always)], 0, 0);
        txtSelectSound[size_t(alwaysBox)] = pathBox(frame);
        cmdSelectSound[size_t(alwaysBox)] = chooserButton(frame);
        alwaysRow->addWidget(txtSelectSound[size_t(alwaysBox)], 0, 1);
        alwaysRow->addWidget(cmdSelectSound[size_t(alwaysBox)], 0, 2);
        connect(cmdSelectSound[size_t(alwaysBox)], &QPushButton::clicked, this,
                [this, alwaysBox] { cmdSelectSound_Click(alwaysBox); });
        lines->addLayout(alwaysRow);

        // The option that plays one of three sounds chosen by a value; its
        // caption wraps, so it stands in the column, not in a grid.
        Option2[size_t(byValue)] = new WrapRadioButton(texts.byValue, frame);
        lines->addWidget(Option2[size_t(byValue)]);

        // Its cases, indented under it; the path boxes line up with the one above.
        constexpr int Indent = 18;
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(Spacing);
        grid->setVerticalSpacing(1);
        int next = 0;
        if (columnList) {
            auto *sentence = row();
            Combo1 = list(frame);
            auto *tail = row();
            tail->setSpacing(0);
            tail->addWidget(label(QStringLiteral("列目"), frame));
            tail->addWidget(label(QStringLiteral("のデータが、"), frame));
            sentence->addWidget(label(QStringLiteral("運賃データの"), frame));
            sentence->addWidget(Combo1);
            sentence->addLayout(tail);
            sentence->addStretch();
            grid->addLayout(sentence, next++, 1, 1, 3);
        }
        static const std::array<QString, 3> cases{QStringLiteral("「1」の場合"), QStringLiteral("「2」の場合"),
                                                  QStringLiteral("「3」の場合")};
        for (int j = 0; j < 3; ++j)
            soundRow(frame, grid, next + j, 1, cases[size_t(j)], firstBox + j);
        const int captionWidth = Option2[size_t(always)]->sizeHint().width();
        alwaysRow->setColumnMinimumWidth(0, captionWidth);
        grid->setColumnMinimumWidth(0, Indent - Spacing);
        grid->setColumnMinimumWidth(1, captionWidth - Indent);
        grid->setColumnStretch(2, 1);
        lines->addLayout(grid);
        lines->addStretch();
    };
    fill(Frame2[1], Option6, 0, 1, 7, 8,
         {QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
          QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"),
          QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）")},
         true);
    fill(Frame2[0], Option7, 2, 3, 3, 4,
         {QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
          QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"),
          QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）")},
         false);
    layout->addWidget(m_soundPages, 1);
    layout->addWidget(label(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"),
                            page, true));
    Option5[1]->setChecked(true);
    m_soundPages->setCurrentIndex(1);

    bind(txtSelectSound[0], &OptionStore::RouteSetSound);
    bind(txtSelectSound[1], &OptionStore::ResetSound);
    bind(group({{Option6[0], OptionStore::PlayWaited}, {Option6[1], OptionStore::PlayNotWaited}}),
         &OptionStore::StepSoundPlayMode);
    bind(group({{Option2[0], OptionStore::SoundAlways}, {Option2[1], OptionStore::SoundByData}}),
         &OptionStore::StepSoundSource);
    bind(txtSelectSound[7], &OptionStore::StepSoundAlways);
    bind(Combo1, &OptionStore::StepSoundColumn);
    bind(txtSelectSound[8], &OptionStore::StepSound1);
    bind(txtSelectSound[9], &OptionStore::StepSound2);
    bind(txtSelectSound[10], &OptionStore::StepSound3);
    bind(group({{Option7[0], OptionStore::PlayWaited}, {Option7[1], OptionStore::PlayNotWaited}}),
         &OptionStore::PreBroadcastPlayMode);
    bind(group({{Option2[2], OptionStore::SoundAlways}, {Option2[3], OptionStore::SoundByData}}),
         &OptionStore::PreBroadcastSoundSource);
    bind(txtSelectSound[3], &OptionStore::PreBroadcastSoundAlways);
    bind(txtSelectSound[4], &OptionStore::PreBroadcastSound1);
    bind(txtSelectSound[5], &OptionStore::PreBroadcastSound2);
    bind(txtSelectSound[6], &OptionStore::PreBroadcastSound3);
}

void frmOption::buildPage5()
{
    QGroupBox *page = Frame1[5];
    auto *layout = column(page);
    chkUseSeiriPrev = new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page);
    layout->addWidget(chkUseSeiriPrev);

    fraPlugin = new QGroupBox(QStringLiteral("整理券プラグイン設定"), page);
    keepPlaceWhenHidden(fraPlugin);
    auto *plugin = column(fraPlugin);
    plugin->setContentsMargins(Margin, 2, Margin, Margin);
    plugin->addWidget(label(QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："),
                            fraPlugin));
    auto *path = row();
    txtSeiriPlgDir = pathBox(fraPlugin);
    Command1 = chooserButton(fraPlugin);
    // A cross: the symbol face of the design is not installed.
    Command11 = button(QStringLiteral("\u00D7"), fraPlugin);
    Command11->setFixedSize(22, RowHeight);
    path->addWidget(txtSeiriPlgDir);
    path->addWidget(Command1);
    path->addWidget(Command11);
    plugin->addLayout(path);
    auto *about = new QGridLayout;
    about->setSpacing(Spacing);
    List1 = new QListWidget(fraPlugin);
    txtPlginComment = new QPlainTextEdit(fraPlugin);
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    grey.setColor(QPalette::Base, Units::toQColor(0xC0C0C0));
    txtPlginComment->setPalette(grey);
    about->addWidget(label(QStringLiteral("上記プラグインのプロパティ："), fraPlugin), 0, 0);
    about->addWidget(label(QStringLiteral("上記プラグインの特記事項："), fraPlugin), 0, 1);
    about->addWidget(List1, 1, 0);
    about->addWidget(txtPlginComment, 1, 1);
    about->setRowMinimumHeight(1, 76);
    plugin->addLayout(about);
    layout->addWidget(fraPlugin, 1);

    fraDate = new QGroupBox(QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page);
    keepPlaceWhenHidden(fraDate);
    auto *date = column(fraDate);
    date->setContentsMargins(Margin, 2, Margin, Margin);
    date->setSpacing(1);
    Option4[0] = new QRadioButton(QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), fraDate);
    Option4[1] = new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), fraDate);
    Option4[2] = new QRadioButton(QStringLiteral("右記の日付に固定"), fraDate);
    date->addWidget(Option4[0]);
    date->addWidget(Option4[1]);
    auto *explained = row();
    explained->addSpacing(20);
    explained->addWidget(label(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"),
                               fraDate, true));
    date->addLayout(explained);
    auto *fixed = row();
    Label10 = new QLabel(fraDate);
    Label10->setFrameShape(QFrame::Box);
    Label10->setFrameShadow(QFrame::Sunken);
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setMinimumWidth(90);
    Command7 = button(QStringLiteral("日付選択..."), fraDate);
    fixed->addWidget(Option4[2]);
    fixed->addWidget(Label10);
    fixed->addWidget(Command7);
    fixed->addStretch();
    date->addLayout(fixed);
    layout->addWidget(fraDate);

    bind(chkUseSeiriPrev, &OptionStore::TicketPreviewOn);
    bind(txtSeiriPlgDir, &OptionStore::TicketPluginFile);
    bind(group({{Option4[0], OptionStore::DateRenewed},
                {Option4[1], OptionStore::DateKeptFromRouteSet},
                {Option4[2], OptionStore::DateFixed}}),
         &OptionStore::TicketDateMode);
    m_refresh.push_back([this] { Label10->setText(m_options.TicketFixedDate); });

    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, &frmOption::chkUseSeiriPrev_Click);
    connect(Command1, &QPushButton::clicked, this, &frmOption::Command1_Click);
    connect(Command11, &QPushButton::clicked, this, &frmOption::Command11_Click);
    connect(Command7, &QPushButton::clicked, this, &frmOption::Command7_Click);
}

// ---- load handler and the procedures ---------------------------------------

void frmOption::load()
{
    M_Degit1->SetDegitSize(0);
    M_Degit1->setFixedSize(M_Degit1->size());
    for (int k = 0; k < 4; ++k)
        fillNumbers(Combo4[size_t(k)], 16);
    fillNumbers(Combo1, 150);
    fillNumbers(Combo4[4], 150);
    AddComboItem();
    setLabel10(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));

    // The dependent controls follow their check and option buttons.
    Check1_Click();
    for (int k = 0; k < 5; ++k)
        Check3_Click(k);
    Option3_Click();
    chkUseSeiriPrev_Click();
}

void frmOption::AddComboItem()
{
    static const std::array<std::pair<const char16_t *, int>, 12> items{{
        {u"1,2,3...", 16},
        {u"0,1,2...", 15},
        {u"「なし」、1,2...", 15},
        {u"「なし」、2,3...", 16},
        {u"「無券」、1,2...", 15},
        {u"「無券」、2,3...", 16},
        {u"「券なし」、1,2...", 15},
        {u"「券なし」、2,3...", 16},
        {u"「券無し」、1,2...", 15},
        {u"「券無し」、2,3...", 16},
        {u"(無地)、1,2...", 15},
        {u"(無地)、2,3...", 16},
    }};
    for (size_t i = 0; i < items.size(); ++i) {
        // The number in the signed form: a blank where a minus would go.
        QString text = QString::fromUtf16(items[i].first) + QLatin1Char(' ') + QString::number(items[i].second);
        if (i == 0)
            text += QStringLiteral(" （既定の表示）");
        Combo2->addItem(text);
    }
    Combo2->setCurrentIndex(0);
}

void frmOption::SetProp()
{
    if (m_apply)
        m_apply();
}

void frmOption::setLabel10(const QString &date)
{
    Label10->setText(date);
    m_options.TicketFixedDate = date;
}

void frmOption::refreshPreviewCounter()
{
    M_Degit1->SetBackColor(m_options.DigitBackColor);
    M_Degit1->SetBaseForeColor(m_options.DigitUnlitColor);
    M_Degit1->SetDegitForeColor(m_options.DigitLitColor);
}

int frmOption::currentPage() const
{
    return m_pages->currentIndex();
}

int frmOption::currentSoundPage() const
{
    return m_soundPages->currentIndex();
}

QString frmOption::GetPathString()
{
    return m_dialogs.Nr3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

bool frmOption::GetBtnColor(uint32_t &colour)
{
    uint32_t chosen = colour;
    if (!m_dialogs.Nr3ChooseColor(this, chosen, m_customColors))
        return false;
    colour = chosen;
    return true;
}

// ---- handlers ---------------------------------------------------------------

void frmOption::Option1_Click(int Index)
{
    m_pages->setCurrentIndex(Index);
}

void frmOption::Option5_Click(int Index)
{
    m_soundPages->setCurrentIndex(Index);
}

void frmOption::Check1_Click()
{
    Frame3->setEnabled(Check1->isChecked());
}

void frmOption::Check3_Click(int Index)
{
    const bool on = Check3[size_t(Index)]->isChecked();
    switch (Index) {
    case 0:
        Combo4[0]->setEnabled(on);
        Check3[4]->setEnabled(on);
        break;
    case 1: Combo4[1]->setEnabled(on); break;
    case 2: Combo4[2]->setEnabled(on); break;
    case 3:
        Combo4[3]->setEnabled(on);
        Combo4[4]->setEnabled(on);
        break;
    default: break;
    }
}

void frmOption::Option3_Click()
{
    const bool each = !Option3[0]->isChecked();
    for (QGroupBox *frame : fraPanelImage) {
        frame->setEnabled(each);
        frame->setVisible(each);
    }
}

void frmOption::chkUseSeiriPrev_Click()
{
    const bool on = chkUseSeiriPrev->isChecked();
    for (QGroupBox *frame : {fraPlugin, fraDate}) {
        frame->setEnabled(on);
        frame->setVisible(on);
    }
}

void frmOption::Command3_Click(int Index)
{
    const QString path = GetPathString();
    if (!path.isEmpty() && storable(path))
        Text2[size_t(Index)]->setText(path);
}

void frmOption::Command10_Click(int Index)
{
    // Only an existing folder is handed to the file manager; anything else,
    // an empty text included, does nothing and says nothing.
    const QString path = Text2[size_t(Index)]->text();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void frmOption::chooseFileInto(QLineEdit *box, const QStringList &filter, const QString &title)
{
    // A cancelled chooser leaves the box as it was, and so does a path the
    // settings file cannot store.
    const QString path = m_dialogs.Nr3FileDlg(this, 0, filter, QString(), title);
    if (!path.isEmpty() && storable(path))
        box->setText(path);
}

void frmOption::cmdSelectSound_Click(int Index)
{
    chooseFileInto(txtSelectSound[size_t(Index)],
                   {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"), QStringLiteral("MP3サウンド(*.mp3)"),
                    QStringLiteral("*.mp3"), QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")},
                   QStringLiteral("サウンドの選択"));
}

void frmOption::Command5_Click(int Index)
{
    uint32_t &colour = m_options.*LabelColours[size_t(Index)];
    if (GetBtnColor(colour))
        setButtonColour(Command5[size_t(Index)], colour);
}

void frmOption::Command8_Click(int Index)
{
    uint32_t &colour = m_options.*DigitColours[size_t(Index)];
    if (GetBtnColor(colour))
        setButtonColour(Command8[size_t(Index)], colour);
    refreshPreviewCounter();
}

void frmOption::Command9_Click(int Index)
{
    uint32_t &colour = m_options.*StopNameColours[size_t(Index)];
    if (GetBtnColor(colour))
        setButtonColour(Command9[size_t(Index)], colour);
}

void frmOption::Command6_Click(int Index)
{
    chooseFileInto(txtSelectPanel[size_t(Index)],
                   {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"), QStringLiteral("GIF画像(*.gif)"),
                    QStringLiteral("*.gif"), QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")},
                   QStringLiteral("パネル画像の選択"));
}

void frmOption::SetTicketPreview(PluginBridge *plugins, PreviewPane *pane, QComboBox *companies)
{
    m_plugins = plugins;
    m_previewPane = pane;
    m_companies = companies;
}

int frmOption::SetPlgin(QString &path)
{
    if (path.isEmpty() || !m_plugins)
        return 0;
    PlgInfo info{};
    if (m_plugins->NR4_GetPlgInfo(path, info) == 0)
        return 0;
    m_plugins->NR4_SetPlgComment(path, txtPlginComment);

    auto can = [](int32_t flag) { return flag == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"); };
    List1->clear();
    List1->addItem(QStringLiteral("日付の印字 ") + can(info.CanPrintDate));
    List1->addItem(QStringLiteral("時刻の印字 ") + can(info.CanPrintTime));
    List1->addItem(QStringLiteral("系統番号の印字 ") + can(info.CanPrintRoute));
    List1->addItem(QStringLiteral("停名の印字 ") + can(info.CanPrintStop));
    List1->addItem(QStringLiteral("バーコード印字 ") + can(info.CanPrintBarcode));
    if (info.CanPrintBarcode == 1) {
        List1->addItem(QStringLiteral("バーコード本数 ---> ") + QString::number(info.BarcodeCount));
        List1->addItem(QStringLiteral("バーコード系統方式 ")
                       + (info.BarcodeRouteMode == 1 ? QStringLiteral("---> 連番式")
                                                     : QStringLiteral("---> 系統番号＋往復フラグ")));
        List1->addItem(QStringLiteral("設定可能な系統範囲 ---> 1 \uFF5E ") + QString::number(info.RouteMax));
        List1->addItem(QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.StopRangeLow)
                       + QStringLiteral(" \uFF5E ") + QString::number(info.StopRangeHigh));
    }
    List1->addItem(QStringLiteral("社名切り替え:") + can(info.CompanySwitch >= 1 ? 1 : 0));

    if (m_previewPane)
        m_previewPane->SetPaneSize(info.PreviewWidth, info.PreviewHeight);
    if (info.CompanySwitch >= 1 && m_companies)
        m_plugins->NR4_SetCorpAddList(path, m_companies);
    return 2;
}

void frmOption::Command1_Click()
{
    QString path = m_dialogs.Nr3FileDlg(this, 0, {QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")},
                                        QString(), QStringLiteral("プラグインの選択"));
    if (!path.isEmpty() && !storable(path))
        return;
    if (m_companies)
        m_companies->clear();
    if (SetPlgin(path) != 0) {
        txtSeiriPlgDir->setText(path);
        return;
    }
    // The reader's reasons follow the message, each on its own line; the
    // command line's check lists a long run of them whole.
    QString text = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");
    const QStringList problems = path.isEmpty() || !m_plugins ? QStringList() : m_plugins->Problems(path);
    constexpr qsizetype MostShown = 8;
    for (qsizetype i = 0; i < std::min(problems.size(), MostShown); ++i)
        text += QLatin1Char('\n') + problems[i];
    if (problems.size() > MostShown)
        text += QStringLiteral("\n… and %1 more (fernoa4 --check-plugin FILE lists them all)").arg(problems.size() - MostShown);
    m_dialogs.MsgBox(this, text, Dialogs::Buttons::Ok, Dialogs::Icon::Critical, QStringLiteral("プラグインロードエラー"));
}

void frmOption::Command11_Click()
{
    txtSeiriPlgDir->clear();
    List1->clear();
    txtPlginComment->clear();
}

void frmOption::Command7_Click()
{
    QDate date = QDate::fromString(Label10->text(), QStringLiteral("yyyy/MM/dd"));
    if (!m_dialogs.Call_dlg111(this, date) || !date.isValid())
        return;
    setLabel10(QStringLiteral("%1/%2/%3")
                   .arg(date.year())
                   .arg(date.month(), 2, 10, QLatin1Char('0'))
                   .arg(date.day(), 2, 10, QLatin1Char('0')));
}

void frmOption::Command4_Click()
{
    SetProp();
    hide();
}
