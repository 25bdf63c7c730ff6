#pragma once
// The options dialog: six pages of every appearance, data and sound choice.
// Each control writes its value into the option store as soon as it
// changes, so the store always holds what the dialog shows; after the store
// is changed from elsewhere (defaults, a loaded settings file) the controls
// are refreshed from it. Created hidden at start, shown modally, hidden
// only by "OK", which applies the options first. No close box, no cancel.
//
// The program makes its pages when the dialog is first shown, off the way
// to the first paint: until then there are no controls, and the store alone
// holds the options, as the controls would show them.
#include "platform/Dialogs.h"
#include "settings/OptionBinder.h"

#include <QDialog>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>

class M_Degit;
class PluginBridge;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct OptionStore;
struct PlgInfo;

class frmOption : public QDialog
{
    Q_OBJECT
public:
    enum class Pages { MadeAtOnce, MadeWhenShown };
    frmOption(OptionStore &options, Dialogs &dialogs, QWidget *parent = nullptr, Pages pages = Pages::MadeAtOnce);

    // Makes the pages now, if they are not made yet; the store keeps what
    // it holds, and the controls show it.
    void MakePages();
    bool PagesMade() const { return m_pagesMade; }

    // The lengths of the lists whose positions the settings file keeps.
    struct ListLengths
    {
        int Combo2, Combo3, Combo5, Combo6, Combo1;
        std::array<int, 5> Combo4;
        bool operator==(const ListLengths &) const = default;
    };
    ListLengths Lengths() const;

    // Page buttons and pages.
    std::array<QPushButton *, 6> Option1{};
    std::array<QGroupBox *, 6> Frame1{};
    QPushButton *Command4 = nullptr;  // "OK"

    // 運賃データと放送用データ
    std::array<QLineEdit *, 2> Text2{};
    std::array<QPushButton *, 2> Command3{};   // "..." folder choosers
    std::array<QPushButton *, 2> Command10{};  // open the folder

    // パネルと整理券番号表示
    QCheckBox *Check1 = nullptr;
    QFrame *Frame3 = nullptr;
    std::array<QPushButton *, 3> Command5{};  // label colours OFF, ON1, ON2
    QComboBox *Combo2 = nullptr;
    QCheckBox *Check2 = nullptr;
    std::array<QRadioButton *, 8> Option3{};
    std::array<QGroupBox *, 3> fraPanelImage{};  // OFF, ON1, ON2
    std::array<QLineEdit *, 3> txtSelectPanel{};
    std::array<QPushButton *, 3> Command6{};

    // デジタル部品と情報用数字
    std::array<QPushButton *, 3> Command8{};  // back, unlit, lit
    M_Degit *M_Degit1 = nullptr;
    std::array<QCheckBox *, 5> Check3{};
    std::array<QComboBox *, 5> Combo4{};

    // 停名の設定
    std::array<QPushButton *, 3> Command9{};  // back, fore, 「次は」
    QComboBox *Combo3 = nullptr;
    QCheckBox *Check4 = nullptr;
    QComboBox *Combo6 = nullptr;
    QComboBox *Combo5 = nullptr;
    QCheckBox *Check5 = nullptr;

    // サウンド; index 2 does not exist.
    std::array<QLineEdit *, 11> txtSelectSound{};
    std::array<QPushButton *, 11> cmdSelectSound{};
    std::array<QPushButton *, 2> Option5{};
    std::array<QGroupBox *, 2> Frame2{};
    std::array<QRadioButton *, 4> Option2{};
    std::array<QRadioButton *, 2> Option6{};
    std::array<QRadioButton *, 2> Option7{};
    QComboBox *Combo1 = nullptr;

    // 整理券プレビュー
    QCheckBox *chkUseSeiriPrev = nullptr;
    QGroupBox *fraPlugin = nullptr;
    QGroupBox *fraDate = nullptr;
    QLineEdit *txtSeiriPlgDir = nullptr;
    QPushButton *Command1 = nullptr;   // "..." plug-in chooser
    QPushButton *Command11 = nullptr;  // forget the plug-in
    QListWidget *List1 = nullptr;
    QPlainTextEdit *txtPlginComment = nullptr;
    std::array<QRadioButton *, 3> Option4{};
    QLabel *Label10 = nullptr;
    QPushButton *Command7 = nullptr;  // "日付選択..."

    // The ticket plug-in bridge plug-ins are described with.
    void SetPlugins(PluginBridge *plugins) { m_plugins = plugins; }

    // Describes the plug-in at path: the property list and the remarks,
    // then PluginDescribed. 2 when it is usable, else 0 with the
    // description left as it was.
    int SetPlgin(QString &path);

    // Applies the options to the panel: what the composition root set.
    void SetApplyOptions(std::function<void()> apply) { m_apply = std::move(apply); }
    void SetProp();

    // Appends the twelve numbering schemes to Combo2 and selects the first.
    void AddComboItem();

    // Every control shows the store's value again; dependent controls are
    // enabled and shown as the restored values say.
    void RefreshControls();

    // Restores saved options into the controls in their fixed order, running
    // the backlight handling after the panel page. A value a control cannot
    // take (a list position or check state out of its range) stops the
    // restore with run-time error 380; the values before it stay applied.
    void SetOptionInfo(const OptionStore &saved, const std::function<void()> &backlightHandling);

    // The colour chooser's custom colours, kept for the run.
    Dialogs::CustomColours &CustomColors() { return m_customColors; }

    // Handlers.
    void Option1_Click(int Index);
    void Option5_Click(int Index);
    void Check1_Click();
    void Check3_Click(int Index);
    void Option3_Click();
    void chkUseSeiriPrev_Click();
    void Command3_Click(int Index);
    void Command10_Click(int Index);
    void cmdSelectSound_Click(int Index);
    void Command5_Click(int Index);
    void Command8_Click(int Index);
    void Command9_Click(int Index);
    void Command6_Click(int Index);
    void Command1_Click();
    void Command11_Click();
    void Command7_Click();
    void Command4_Click();

    QString GetPathString();
    // The colour chooser started at colour; true and colour changed when
    // the user chose one.
    bool GetBtnColor(uint32_t &colour);

    // The current page and sound sub-page, 0-based.
    int currentPage() const;
    int currentSoundPage() const;

signals:
    // A usable plug-in was described: the ticket preview takes its ticket
    // size, and its companies when it switches them.
    void PluginDescribed(const QString &path, QSize ticketSize, bool companySwitch);
    // The plug-in chooser was answered: the company list starts empty.
    void CompanyListCleared();

public slots:
    // Escape and the window's close request do nothing: only "OK" closes.
    void reject() override {}
    void setVisible(bool visible) override;

private:
    // The pages, each in its own file.
    void buildPage0();  // OptionPageFolders.cpp
    void buildPage1();  // OptionPagePanel.cpp
    void buildPage2();  // OptionPageDigits.cpp
    void buildPage3();  // OptionPageStopName.cpp
    void buildPage4();  // OptionPageSound.cpp
    void buildPage5();  // OptionPagePreview.cpp
    void makePages();
    void load();
    // The plug-in's properties in the list and its remarks in the box.
    void showPlugin(QString &path, const PlgInfo &info);

    // The message that refuses a path for a character the settings file
    // cannot store; storable() shows it for a chosen path it refuses.
    void refusePath(const QString &character);
    bool storable(const QString &path);
    void chooseFileInto(QLineEdit *box, const QStringList &filter, const QString &title);
    void setLabel10(const QString &date);
    void refreshPreviewCounter();

    OptionStore &m_options;
    Dialogs &m_dialogs;
    std::function<void()> m_apply;
    Dialogs::CustomColours m_customColors{};
    OptionBinder m_binder;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_soundPages = nullptr;
    PluginBridge *m_plugins = nullptr;
    bool m_pagesMade = false;
    // The plug-in described before the pages were made, shown once they are.
    QString m_pluginToShow;
};
