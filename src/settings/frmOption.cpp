/*
 * Runs the options dialog over an option store that it refers to but does not own. makePages()
 * builds the controls, lets load() fill the lists and set the dependent controls, then refreshes
 * the controls from the store; this happens in the constructor or when the dialog is first shown.
 * Until then only the store changes, which is why several methods test m_pagesMade before touching
 * a control. Handlers pass a choice on to a control or write a colour straight into the store.
 * Command4_Click() applies the options and then hides the dialog.
 */
#include "settings/frmOption.h"

#include "controls/M_Degit.h"
#include "platform/Cp932.h"
#include "platform/Faces.h"
#include "platform/PluginBridge.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "platform/WrapButton.h"
#include "settings/OptionColours.h"
#include "settings/OptionLayout.h"
#include "settings/OptionRestore.h"
#include "settings/OptionStore.h"
#include "settings/PathValidator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <algorithm>

using Units::px;
using namespace OptionLayout;

namespace {

// The lists the load handler fills: the slots of the information digits,
// and the fare data's columns.
constexpr int SlotCount = 16;
// Lengths() reports this count and SlotCount before the pages exist, and load() fills the lists
// with them, so both places must keep using the same constants.
constexpr int ColumnCount = 150;

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

}

frmOption::frmOption(OptionStore &options, Dialogs &dialogs, QWidget *parent, Pages pages)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_options(options),
      m_dialogs(dialogs),
      m_binder(options, *this, [this](const QString &character) { refusePath(character); })
{
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(px(9570), px(5610));
    setFont(QFont(Faces::pGothic(), 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Units::toQColor(0xC0C0C0));
    setPalette(pal);

    // Pages made later leave load() for later too, so the date it would store through setLabel10()
    // is written directly below; Label10 does not exist yet.
    if (pages == Pages::MadeAtOnce) {
        makePages();
        return;
    }
    // What the load handler puts into the store.
    m_options.TicketFixedDate = today();
}

void frmOption::MakePages()
{
    if (m_pagesMade)
        return;
    // Making the controls puts their first values into the store; the
    // options it holds stay, and the controls show them.
    const OptionStore kept = m_options;
    makePages();
    // m_options is a reference, so this copies the kept values back into the shared store.
    // makePages() has already refreshed the controls from the first values, hence the second
    // refresh.
    m_options = kept;
    RefreshControls();
    // SetPlgin() kept only the path, so the properties are asked for again. If the plug-in can no
    // longer be described, its list and remarks are not filled.
    if (!m_pluginToShow.isEmpty() && m_plugins) {
        PlgInfo info{};
        if (m_plugins->NR4_GetPlgInfo(m_pluginToShow, info) != 0)
            showPlugin(m_pluginToShow, info);
    }
}

void frmOption::setVisible(bool visible)
{
    // The controls must exist before the base class shows the window. Hiding a dialog that was
    // never shown makes no pages.
    if (visible)
        MakePages();
    QDialog::setVisible(visible);
}

frmOption::ListLengths frmOption::Lengths() const
{
    // What the pages hold once made: 12 numbering schemes, 5 choices of the
    // name's face, 4 of 「次は」's faces and 3 of its forms, the columns and
    // the slots.
    if (!m_pagesMade)
        return {12, 5, 4, 3, ColumnCount, {SlotCount, SlotCount, SlotCount, SlotCount, ColumnCount}};
    // The values follow the member order of ListLengths, not the numbers in the names: Combo1
    // comes after Combo6.
    ListLengths lengths{int(Combo2->count()), int(Combo3->count()), int(Combo5->count()), int(Combo6->count()),
                        int(Combo1->count()), {}};
    for (size_t k = 0; k < Combo4.size(); ++k)
        lengths.Combo4[k] = int(Combo4[k]->count());
    return lengths;
}

void frmOption::makePages()
{
    // Set before anything is built, because RefreshControls() and refreshPreviewCounter() return
    // at once while it is false, and the refresh at the end would be skipped.
    m_pagesMade = true;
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
    // A button group is exclusive by default, so checking one page button releases the one checked
    // before.
    auto *pageButtons = new QButtonGroup(this);
    m_pages = new QStackedWidget(this);
    m_pages->setGeometry(px(1350), px(60), px(8000), px(5000));
    for (int i = 0; i < 6; ++i) {
        // The button's id, its place in Option1 and its page's place in the stack are the same i,
        // so Option1_Click() can hand its index straight to the stack.
        auto *b = new WrapButton(buttonCaptions[size_t(i)], this);
        b->setCheckable(true);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press a page button.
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
    // Needs the controls of the built pages: it uses the digit control, the combo boxes, the check
    // boxes and Label10 without testing them for null.
    load();
    RefreshControls();
}

void frmOption::refusePath(const QString &character)
{
    m_dialogs.MsgBox(this, PathValidator::Message(character), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

bool frmOption::storable(const QString &path)
{
    // An empty result means that no character was refused, so the path may be stored.
    const QString refused = Cp932::firstUnencodable(path);
    if (refused.isEmpty())
        return true;
    refusePath(refused);
    return false;
}

void frmOption::RefreshControls()
{
    if (!m_pagesMade)
        return;
    m_binder.Refresh();
    refreshPreviewCounter();
}

void frmOption::SetOptionInfo(const OptionStore &saved, const std::function<void()> &backlightHandling)
{
    try {
        OptionRestore::Restore(
            m_options, saved, Lengths(),
            [&] {
                RefreshControls();
                backlightHandling();
            },
            [this] { refreshPreviewCounter(); });
    } catch (const RunTimeError &) {
        // The values restored before the error stay in the store, so the controls are brought into
        // line with them before the error goes on to the caller.
        RefreshControls();
        throw;
    }
    RefreshControls();
    // The restored plug-in is described again; one no longer usable says nothing.
    QString plugin = m_options.TicketPluginFile;
    // SetPlgin() takes a non-const reference, so it gets a local copy and cannot alter the stored
    // path.
    SetPlgin(plugin);
}

// ---- load handler and the procedures ---------------------------------------

void frmOption::load()
{
    M_Degit1->SetDegitSize(0);
    // Fixes the size the control has after SetDegitSize(), so the two calls must stay in this
    // order.
    M_Degit1->setFixedSize(M_Degit1->size());
    for (int k = 0; k < 4; ++k)
        fillNumbers(Combo4[size_t(k)], SlotCount);
    fillNumbers(Combo1, ColumnCount);
    // The fifth list is left out of the loop above because it holds columns, 150 of them, and not
    // the 16 slots.
    fillNumbers(Combo4[4], ColumnCount);
    AddComboItem();
    setLabel10(today());

    // The dependent controls follow their check and option buttons.
    Check1_Click();
    // Setting up the controls emits no clicked signal by itself, so the handlers are called
    // directly to bring the dependent controls into their first state.
    for (int k = 0; k < 5; ++k)
        Check3_Click(k);
    Option3_Click();
    chkUseSeiriPrev_Click();
}

void frmOption::AddComboItem()
{
    // Each entry is a caption and the number shown after it. Lengths() reports 12 for this list
    // before the pages are made, so a change in the number of entries must be made there too.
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
        // The first entry becomes "1,2,3... 16 （既定の表示）", the second just "0,1,2... 15".
        if (i == 0)
            text += QStringLiteral(" （既定の表示）");
        Combo2->addItem(text);
    }
    Combo2->setCurrentIndex(0);
}

void frmOption::SetProp()
{
    // Calling an empty std::function would throw, so nothing happens until SetApplyOptions() has
    // supplied one.
    if (m_apply)
        m_apply();
}

// Sets the label and the stored date together so that they cannot differ. It needs Label10, so the
// pages must be built.
void frmOption::setLabel10(const QString &date)
{
    Label10->setText(date);
    m_options.TicketFixedDate = date;
}

void frmOption::refreshPreviewCounter()
{
    // A restore can call this before the pages are made, when M_Degit1 is still null.
    if (!m_pagesMade)
        return;
    M_Degit1->SetBackColor(m_options.DigitBackColor);
    M_Degit1->SetBaseForeColor(m_options.DigitUnlitColor);
    M_Degit1->SetDegitForeColor(m_options.DigitLitColor);
}

// Call this only once the pages are made; m_pages is null before that.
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
    // The chooser works on a copy, so a cancelled choice leaves the caller's colour, often a field
    // of the store itself, as it was.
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

// Enables what depends on one check box. Box 0 also governs check box 4, and box 3 governs two
// lists, the slots and the columns. Box 4 has no dependents, so its index falls to the default.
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
    // Option3[0] stands for no separate images: checking it disables and hides the three image
    // frames, and any other choice brings them back.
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
    // The table holds pointers to members, so this reference is the store's own field and
    // GetBtnColor() changes the option directly. Only the button's colour remains to be updated.
    uint32_t &colour = m_options.*OptionColours::Label[size_t(Index)];
    if (GetBtnColor(colour))
        setButtonColour(Command5[size_t(Index)], colour);
}

void frmOption::Command8_Click(int Index)
{
    uint32_t &colour = m_options.*OptionColours::Digit[size_t(Index)];
    if (GetBtnColor(colour))
        setButtonColour(Command8[size_t(Index)], colour);
    // Runs after a cancelled choice as well, when it merely sets the same three colours again.
    refreshPreviewCounter();
}

void frmOption::Command9_Click(int Index)
{
    uint32_t &colour = m_options.*OptionColours::StopName[size_t(Index)];
    if (GetBtnColor(colour))
        setButtonColour(Command9[size_t(Index)], colour);
}

void frmOption::Command6_Click(int Index)
{
    // The filter list alternates a caption with its pattern, so entries must be added in pairs.
    chooseFileInto(txtSelectPanel[size_t(Index)],
                   {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"), QStringLiteral("GIF画像(*.gif)"),
                    QStringLiteral("*.gif"), QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")},
                   QStringLiteral("パネル画像の選択"));
}

// Describes a plug-in whether or not the pages exist. Without them only the path is kept, for
// MakePages() to show later, but PluginDescribed is emitted in both cases, so the ticket size is
// passed on at once. An empty path, no bridge or a plug-in the bridge cannot describe returns 0
// before anything changes.
int frmOption::SetPlgin(QString &path)
{
    if (path.isEmpty() || !m_plugins)
        return 0;
    PlgInfo info{};
    if (m_plugins->NR4_GetPlgInfo(path, info) == 0)
        return 0;
    if (m_pagesMade)
        showPlugin(path, info);
    else
        m_pluginToShow = path;
    emit PluginDescribed(path, QSize(info.PreviewWidth, info.PreviewHeight), info.CompanySwitch >= 1);
    return 2;
}

// Uses m_plugins without a test: both callers have checked it and have already obtained info for
// this path.
void frmOption::showPlugin(QString &path, const PlgInfo &info)
{
    m_plugins->NR4_SetPlgComment(path, txtPlginComment);

    // Only a flag of exactly 1 reads as possible. CompanySwitch counts from 1 upwards, so it is
    // reduced to 1 or 0 below before it comes here; a 2 passed directly would read as not
    // possible.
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
}

void frmOption::Command1_Click()
{
    QString path = m_dialogs.Nr3FileDlg(this, 0, {QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")},
                                        QString(), QStringLiteral("プラグインの選択"));
    // A path refused here has already had its message from storable(), and the current plug-in and
    // company list stay as they are.
    if (!path.isEmpty() && !storable(path))
        return;
    // Must come before SetPlgin(), which emits PluginDescribed: clearing afterwards would drop
    // companies taken up in answer to that signal.
    emit CompanyListCleared();
    if (SetPlgin(path) != 0) {
        txtSeiriPlgDir->setText(path);
        return;
    }
    // The reader's reasons follow the message, each on its own line; the
    // command line's check lists a long run of them whole.
    QString text = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");
    const QStringList problems = path.isEmpty() || !m_plugins ? QStringList() : m_plugins->Problems(path);
    // With 11 problems, 8 are listed and the closing line speaks of 3 more; with exactly 8 there
    // is no such line.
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
    // The label's text is the starting date, so it must stay in the form written below.
    QDate date = QDate::fromString(Label10->text(), QStringLiteral("yyyy/MM/dd"));
    if (!m_dialogs.Call_dlg111(this, date) || !date.isValid())
        return;
    // Month and day are padded to two digits: 5 March 2024 gives 2024/03/05, which the parse above
    // reads back next time.
    setLabel10(QStringLiteral("%1/%2/%3")
                   .arg(date.year())
                   .arg(date.month(), 2, 10, QLatin1Char('0'))
                   .arg(date.day(), 2, 10, QLatin1Char('0')));
}

void frmOption::Command4_Click()
{
    // hide() reaches setVisible(false), which makes no pages and leaves the store and controls
    // ready for the next showing.
    SetProp();
    hide();
}
