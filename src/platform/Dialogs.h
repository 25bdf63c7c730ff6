#pragma once
// Every interactive dialog of the program is reached through this one
// interface: the real program shows real Qt dialogs, tests answer them
// without a person by overriding the calls.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QWidget;
class RunTimeError;

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    enum class Icon { None, Critical, Question, Exclamation, Information };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    // The application title a message box carries when it names none.
    static QString applicationTitle() { return QStringLiteral("フェルノアVed4"); }

    // A modal message box; returns the button the user pressed.
    virtual Answer MsgBox(QWidget *owner, const QString &prompt, Buttons buttons = Buttons::Ok,
                          Icon icon = Icon::None, const QString &title = applicationTitle());

    // The message box of a file's run-time error: "エラー Code:" and the
    // number, a line break, "内容:" and the description, and when the error
    // names its file a line "ファイル:" and the file; OK only.
    void ShowError(QWidget *owner, const RunTimeError &error);

    // The support library's dialogs.

    // Digit settings of a counter with keta places: zero mode, shift and
    // zero fill, in and out (taken back whatever the answer). 1 = confirmed.
    virtual int32_t Call_dlg100(QWidget *owner, int16_t keta, int16_t &zeroMode, int16_t &shift, int16_t &fillZero);

    // A message box that returns when closed.
    virtual void Call_dlg110(QWidget *owner, int32_t kind, const QString &text);

    // A date chooser; true when a date was chosen (written back).
    virtual bool Call_dlg111(QWidget *owner, QDate &date);

    // A file chooser. filter holds description and pattern items in turn
    // ("ビットマップ(*.bmp)", "*.bmp", ...). The chosen path, empty if cancelled.
    virtual QString Nr3FileDlg(QWidget *owner, int32_t flags, const QStringList &filter, const QString &initialName,
                               const QString &title);

    // A folder chooser; the chosen folder, empty if cancelled.
    virtual QString Nr3FolderDlg(QWidget *owner, const QString &prompt);

    // A colour chooser over a table of 17 custom colours kept by the caller.
    // True when a colour was chosen (written back).
    using CustomColours = std::array<uint32_t, 17>;
    virtual bool Nr3ChooseColor(QWidget *owner, uint32_t &colour, CustomColours &custom);
};
