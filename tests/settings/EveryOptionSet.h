/*
 * Builds one filled OptionStore for tests that need settings they can recognise field by field.
 * The function starts from a default-constructed store, assigns field after field and returns it
 * by value, so each caller gets a copy of its own to change. It is inline so that several sources
 * can include the header without a clash at link time.
 */
#pragma once
// Every option with a value of its own, each one the options dialog can
// take, texts with Japanese characters.
#include "settings/OptionStore.h"

inline OptionStore everyOptionSet()
{
    OptionStore o;
    o.FareDataFolder = QStringLiteral("/home/運転士/運賃データ");
    o.BroadcastDataFolder = QStringLiteral("/home/運転士/放送");
    o.TicketNumberAutoShow = 0;
    // Three different bytes, so a colour whose bytes were swapped would show: 0x010203 would come
    // back as 0x030201.
    o.TicketNumberColorOff = 0x010203;
    o.TicketNumberColorOn1 = 0x040506;
    o.TicketNumberColorOn2 = 0x070809;
    o.TicketNumberScheme = 11;
    o.TicketNumberZeroPad = 1;
    o.PanelAssignMode = OptionStore::PanelAssignEach;
    o.PanelOffImageSource = OptionStore::ImageUser;
    o.PanelOn1ImageSource = OptionStore::ImageBuiltIn;
    o.PanelOn2ImageSource = OptionStore::ImageUser;
    o.PanelOffImageFile = QStringLiteral("off.bmp");
    // Has a name even though this image's source is ImageBuiltIn, so the name is held whatever the
    // source.
    o.PanelOn1ImageFile = QStringLiteral("on1.gif");
    o.PanelOn2ImageFile = QStringLiteral("夜.jpg");
    o.DigitBackColor = 0x111111;
    o.DigitUnlitColor = 0x222222;
    o.DigitLitColor = 0x333333;
    o.InfoDigitStopOrderOn = 1;
    // The four information digits get slots 15, 14, 13 and 12, so no two share one.
    o.InfoDigitStopOrderSlot = 15;
    o.InfoDigitStopOrderFromZero = 1;
    o.InfoDigitTicketNumberOn = 1;
    o.InfoDigitTicketNumberSlot = 14;
    o.InfoDigitRouteOn = 1;
    o.InfoDigitRouteSlot = 13;
    o.InfoDigitColumnOn = 1;
    o.InfoDigitColumnIndex = 149;
    o.InfoDigitColumnSlot = 12;
    o.StopNameBackColor = 0x444444;
    o.StopNameForeColor = 0x555555;
    o.StopNameFontMode = 4;
    o.StopNameBold = 1;
    o.NextStopMode = 2;
    o.NextStopColor = 0x666666;
    o.NextStopFontMode = 3;
    o.NextStopBold = 1;
    o.RouteSetSound = QStringLiteral("a.wav");
    o.ResetSound = QStringLiteral("b.mp3");
    o.StepSoundSource = OptionStore::SoundByData;
    o.StepSoundPlayMode = OptionStore::PlayWaited;
    o.StepSoundAlways = QStringLiteral("c.mid");
    o.StepSoundColumn = 77;
    o.StepSound1 = QStringLiteral("1.wav");
    o.StepSound2 = QStringLiteral("2.wav");
    o.StepSound3 = QStringLiteral("3.wav");
    o.PreBroadcastSoundSource = OptionStore::SoundByData;
    o.PreBroadcastPlayMode = OptionStore::PlayNotWaited;
    o.PreBroadcastSoundAlways = QStringLiteral("チャイム.wav");
    o.PreBroadcastSound1 = QStringLiteral("p1.wav");
    o.PreBroadcastSound2 = QStringLiteral("p2.wav");
    o.PreBroadcastSound3 = QStringLiteral("p3.wav");
    o.TicketPreviewOn = 1;
    o.TicketPluginFile = QStringLiteral("/opt/券.4SP");
    o.TicketDateMode = OptionStore::DateFixed;
    // Month and day differ, so a swap would show as 2027/02/01.
    o.TicketFixedDate = QStringLiteral("2027/01/02");
    return o;
}
