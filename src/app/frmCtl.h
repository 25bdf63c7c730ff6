#pragma once
// The control console ("集中操作盤"): route entry by digit lists or keypad,
// route setting with its lamp test, the data steps, the display clear and
// the late-night switch, the backlight buttons, the scroll bars, the
// settings and version buttons. Closing it, after a question, ends the
// program. Its entry panels, preview side and settings state are built and
// kept in ConsoleEntryPanels.cpp, ConsolePreview.cpp and ConsoleStateIo.cpp;
// the route's file is taken over by RouteSetting.
#include "app/TapeFrame.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class DataIo;
class Dialogs;
class Form1;
struct ConsoleState;
class mdlM_Tape;
class mdlSndAPI;
class PluginBridge;
class PreviewPane;
class TicketPreview;
struct OptionStore;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;

class frmCtl : public QWidget
{
    Q_OBJECT
public:
    frmCtl(Form1 &panel, DataIo &data, const OptionStore &options, Dialogs &dialogs, mdlSndAPI &sound,
           mdlM_Tape &tape, QString programName, QWidget *parent = nullptr);
    ~frmCtl() override;

    // Entry panels: 0 digit lists, 1 keypad.
    std::array<QFrame *, 2> Frame1{};
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    std::array<QListWidget *, 5> List2{};  // route digits, most significant first
    QFrame *Picture1 = nullptr;
    std::array<QListWidget *, 3> List3{};  // section digits
    std::array<QPushButton *, 2> Command1{};  // "リセット" of each panel
    QLabel *Label9 = nullptr;
    std::array<QLabel *, 3> Label2{};  // route entered, "-", section entered
    std::array<QPushButton *, 12> CommandButton1{};  // keys 0..9, "系統", "区間"

    QPushButton *Check1 = nullptr;  // "表示消去", stays down while ticked
    std::array<QPushButton *, 2> Command2{};  // "データ戻し", "データ送り"

    TapeFrame *grpM_Tape = nullptr;
    QPushButton *cmdTapeBack = nullptr, *cmdTapeNext = nullptr, *cmdTapeStop = nullptr, *cmdTapeSet = nullptr;

    QGroupBox *Frame2 = nullptr;
    std::array<QPushButton *, 3> Option4{};  // backlight "OFF", "ON1", "ON2"

    QGroupBox *Frame6 = nullptr;
    std::array<QLabel *, 2> lblScrollCaption{};  // "ｽｸﾛｰﾙ速度", "ｽｸﾛｰﾙ間隔"
    std::array<QScrollBar *, 2> HScroll1{};      // scroll speed, scroll interval
    std::array<QLabel *, 2> Label1{};            // their values
    QCheckBox *Check2 = nullptr;                 // "深夜料金"

    QPushButton *Command4 = nullptr;  // "設定..."
    QPushButton *Command8 = nullptr;  // "ﾊﾞｰｼﾞｮﾝ"

    QPushButton *Check4 = nullptr;  // ">>", opens the ticket preview pane
    QLabel *Label4 = nullptr;
    PreviewPane *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr;
    QMenu *MnuHide = nullptr;

    // Run once when start-up first touches the console.
    void Form_Load();

    // The display update: fares, late night, information digits of row n.
    void DispData(int16_t n);

    void Command1_Click(int index);        // route set: 0 from the lists, else the keypad
    void CommandButton1_Click(int index);  // keypad key
    void List2_Click(int index);           // a route digit chosen
    void List3_Click(int index);           // a section digit chosen
    void Frame1_DblClick(int index);       // entry panel index goes behind the other
    void Command2_Click(int index);        // data step: 0 back, 1 forward
    void Check1_Click();                   // display clear on / off
    void Command8_Click();                 // version box
    void Command4_Click();                 // "設定...": the options dialog, modal
    void Check4_Click();                   // widens or narrows the console for the preview pane
    void HScroll1_Change(int index);       // scroll speed or interval moved
    void Option4_Click(int index);         // backlight OFF, ON1, ON2: panel picture and label colour
    void picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint &globalPos);  // right button: MnuHide
    void MnuHideCopy_Click();              // the preview's image onto the clipboard

    // The ticket preview: its plug-in bridge, its clock, the route-set date.
    TicketPreview &Preview() { return *m_preview; }
    void SetPlugins(PluginBridge *plugins);
    void cmdTapeNext_Click();              // tape "送り", then the linked data step
    void cmdTapeBack_Click();              // tape "戻し", then the linked data step
    void cmdTapeStop_Click();              // "■"
    void cmdTapeSet_Click();               // "調整": the voice dialog

    // The selected backlight button: 0 OFF, else 1 ON1, else 2.
    int BacklightIndex() const;

    int16_t KeypadTarget() const { return m_keypadTarget; }
    int16_t ConsoleEntryPanel() const { return m_consoleEntryPanel; }

    // true while a display update lets pending events run half-way through
    // (its counters shown, its stop name not yet): nothing may step then.
    bool Updating() const { return m_updating > 0; }

    // The lamp test's pause in milliseconds (3000 unless a test shortens it).
    void SetLampTestPause(int ms) { m_lampTestPause = ms; }
    // The console state in the settings file.
    void GetCtrlDataInfo(ConsoleState &state) const;
    // Restores it in its fixed order; a scroll value the bar cannot take
    // stops the restore with a run-time error, the steps before it kept.
    void SetCtrlDataInfo(const ConsoleState &state);

    // Shows the options dialog modally and returns when it is closed.
    void SetShowOptions(std::function<void()> show) { m_showOptions = std::move(show); }

signals:
    // A route set went through: route as entered, its section.
    void RouteSet(const QString &routeText, int16_t sectionNo);
    // The display update showed row n.
    void RowShown(int16_t n);
    // true while the lamp test or a waited cue holds the console's input,
    // false once it is free again.
    void Busy(bool busy);
    // The close question was answered Yes and the sounds are closed: the
    // settings file is written now.
    void Closing();
    // The console is closed; what ends the program.
    void Closed();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildEntryPanels();
    void buildOperatingControls();
    void buildPreviewPane();
    void fitPreviewPane();
    void message(const QString &text);
    void keepFocusOffTheCoveredPanel();
    void paintHoldingInput();
    void pauseHoldingInput(int ms);
    // Runs a cue, reporting the console busy while a waited one holds it.
    template<typename PlayCue> void playCue(bool waited, PlayCue play);

    Form1 &m_panel;
    DataIo &m_data;
    const OptionStore &m_options;
    Dialogs &m_dialogs;
    mdlSndAPI &m_sound;
    mdlM_Tape &m_tape;
    QString m_programName;

    int16_t m_keypadTarget = 0;
    int16_t m_consoleEntryPanel = 0;
    int m_lampTestPause = 3000;
    int m_updating = 0;
    std::function<void()> m_showOptions;
    std::unique_ptr<TicketPreview> m_preview;
};
