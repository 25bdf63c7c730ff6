#pragma once
// Every option of the simulator by name, with its kind and its value after
// start-up when no settings file exists. The options dialog's controls show
// these values and write a change into the store at once, so whoever reads
// an option when it needs it gets what the dialog shows.
#include "platform/Units.h"

#include <QString>
#include <cstdint>

struct OptionStore
{
    // Check boxes hold 0 or 1; list positions count from 0, -1 for none;
    // groups hold the index of their selected choice; colours &H00BBGGRR.

    // 運賃データと放送用データ
    QString FareDataFolder;
    QString BroadcastDataFolder;

    // パネルと整理券番号表示
    int TicketNumberAutoShow = 1;
    uint32_t TicketNumberColorOff = Units::rgb(0, 128, 0);
    uint32_t TicketNumberColorOn1 = Units::rgb(0, 192, 0);
    uint32_t TicketNumberColorOn2 = Units::rgb(0, 192, 0);
    int TicketNumberScheme = 0;
    int TicketNumberZeroPad = 0;
    enum { PanelAssignAuto = 0, PanelAssignEach = 1 };
    int PanelAssignMode = PanelAssignAuto;
    enum { ImageBuiltIn = 0, ImageUser = 1 };
    int PanelOffImageSource = ImageBuiltIn;
    int PanelOn1ImageSource = ImageBuiltIn;
    int PanelOn2ImageSource = ImageBuiltIn;
    QString PanelOffImageFile;
    QString PanelOn1ImageFile;
    QString PanelOn2ImageFile;

    // デジタル部品と情報用数字
    uint32_t DigitBackColor = 0x808080;
    uint32_t DigitUnlitColor = 0x969696;
    uint32_t DigitLitColor = 0x72D2F8;
    int InfoDigitStopOrderOn = 0;
    int InfoDigitStopOrderSlot = 0;
    int InfoDigitStopOrderFromZero = 0;
    int InfoDigitTicketNumberOn = 0;
    int InfoDigitTicketNumberSlot = 0;
    int InfoDigitRouteOn = 0;
    int InfoDigitRouteSlot = 0;
    int InfoDigitColumnOn = 0;
    int InfoDigitColumnIndex = 0;
    int InfoDigitColumnSlot = 0;

    // 停名の設定
    uint32_t StopNameBackColor = 0x808080;
    uint32_t StopNameForeColor = 0x00FFFF;
    int StopNameFontMode = -1;
    int StopNameBold = 0;
    int NextStopMode = -1;
    uint32_t NextStopColor = 0x00FFFF;
    int NextStopFontMode = -1;
    int NextStopBold = 0;

    // サウンド (full paths; empty means no sound)
    QString RouteSetSound;
    QString ResetSound;
    enum { SoundAlways = 0, SoundByData = 1 };
    enum { PlayWaited = 0, PlayNotWaited = 1 };
    int StepSoundSource = SoundAlways;
    int StepSoundPlayMode = PlayNotWaited;
    QString StepSoundAlways;
    int StepSoundColumn = 0;
    QString StepSound1, StepSound2, StepSound3;
    int PreBroadcastSoundSource = SoundAlways;
    int PreBroadcastPlayMode = PlayWaited;
    QString PreBroadcastSoundAlways;
    QString PreBroadcastSound1, PreBroadcastSound2, PreBroadcastSound3;

    // 整理券プレビュー
    int TicketPreviewOn = 0;
    QString TicketPluginFile;
    enum { DateRenewed = 0, DateKeptFromRouteSet = 1, DateFixed = 2 };
    int TicketDateMode = DateRenewed;
    QString TicketFixedDate;  // "yyyy/mm/dd"; the dialog sets today's date when it loads

    bool operator==(const OptionStore &) const = default;
};
