/*
 * Turns the settings records into file bytes and back, and computes the largest size such a file
 * can have. One template, fields, walks the records in file order and hands each value to an IO
 * object: Writer appends it, Reader fills it from the bytes, Sizer only adds up its size. The
 * three classes must therefore offer the same functions, and a change in fields alters the layout
 * for all of them at once.
 */
#include "settings/SettingsRecords.h"

#include "platform/Cp932.h"
#include "platform/RunTimeError.h"

#include <QtEndian>

namespace {

// Flags of option buttons: -1 selected, 0 not.
constexpr int16_t flag(bool selected) { return selected ? -1 : 0; }

class Writer
{
public:
    // The store keeps most of these as int; only the low 16 bits are written. A list position of
    // -1 becomes FF FF and is read back as -1.
    template<typename T> void i16(const T &v) { put<int16_t>(int16_t(v)); }
    template<typename T> void i32(const T &v) { put<int32_t>(int32_t(v)); }
    void colour(const uint32_t &c) { put<int32_t>(int32_t(c)); }
    // The count before the counter formats is always written as 16.
    void count(const int16_t &) { put<int16_t>(16); }
    void text(const QString &t)
    {
        QByteArray b = Cp932::encodeLossy(t);
        // The count in front has 16 bits. Without the cut, a text of 65536 bytes would announce 0
        // bytes and the reader would take its content for the next fields.
        if (b.size() > 0xFFFF)
            b.truncate(0xFFFF);
        put<uint16_t>(uint16_t(b.size()));
        out += b;
    }
    // A group of option buttons, each button one flag.
    void group(const int &selected, std::initializer_list<int> buttons)
    {
        // A choice of 1 among the buttons 0, 1, 2 is written as 0, -1, 0.
        for (int b : buttons)
            put<int16_t>(flag(selected == b));
    }
    QByteArray out;

private:
    template<typename T> void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        out.append(b, sizeof(T));
    }
};

class Reader
{
public:
    explicit Reader(const QByteArray &in) : m_in(in) {}
    template<typename T> void i16(T &v) { v = T(get<int16_t>()); }
    template<typename T> void i32(T &v) { v = T(get<int32_t>()); }
    void colour(uint32_t &c) { c = uint32_t(get<int32_t>()); }
    // Read only to move past it: fields goes through all 16 formats whatever the number says.
    void count(int16_t &c) { c = get<int16_t>(); }
    void text(QString &t)
    {
        const uint16_t n = get<uint16_t>();
        // Tested before mid, which would quietly return a shorter text instead of failing.
        need(n);
        t = Cp932::decodeLossy(m_in.mid(m_pos, n));
        m_pos += n;
    }
    // Reads the buttons' flags in turn; the last one set selected wins, as
    // when the buttons are set one after another. None set keeps current.
    void group(int &selected, std::initializer_list<int> buttons)
    {
        // Any value other than 0 counts as selected, not just -1.
        for (int b : buttons)
            if (get<int16_t>() != 0)
                selected = b;
    }

private:
    void need(qsizetype n)
    {
        if (m_in.size() - m_pos < n)
            throw RunTimeError(RunTimeError::InputPastEnd);
    }
    template<typename T> T get()
    {
        need(sizeof(T));
        const T v = qFromLittleEndian<T>(m_in.constData() + m_pos);
        m_pos += sizeof(T);
        return v;
    }
    // Only a reference, so the bytes must outlive the reader, as they do in parse.
    const QByteArray &m_in;
    qsizetype m_pos = 0;
};

// The largest file the layout allows: every fixed field, and every text at
// its largest byte count.
class Sizer
{
public:
    template<typename T> void i16(const T &) { bytes += 2; }
    template<typename T> void i32(const T &) { bytes += 4; }
    void colour(const uint32_t &) { bytes += 4; }
    void count(const int16_t &) { bytes += 2; }
    // 65537 bytes for each text: two for the count and the most that count can express.
    void text(const QString &) { bytes += 2 + 0xFFFF; }
    void group(const int &, std::initializer_list<int> buttons) { bytes += 2 * qsizetype(buttons.size()); }
    qsizetype bytes = 0;
};

// Every field in file order, for both directions, so reader and writer
// cannot disagree on the layout.
template<typename IO, typename Records> void fields(IO &io, Records &r)
{
    // auto & takes over the constness of r: const records for writing and sizing, changeable ones
    // for reading.
    auto &o = r.options;
    io.text(o.FareDataFolder);
    io.text(o.BroadcastDataFolder);

    io.i16(o.TicketNumberAutoShow);
    io.colour(o.TicketNumberColorOff);
    io.colour(o.TicketNumberColorOn1);
    io.colour(o.TicketNumberColorOn2);
    io.i16(o.TicketNumberScheme);
    io.i16(o.TicketNumberZeroPad);
    io.group(o.PanelAssignMode, {OptionStore::PanelAssignAuto, OptionStore::PanelAssignEach});
    io.group(o.PanelOffImageSource, {OptionStore::ImageBuiltIn, OptionStore::ImageUser});
    io.group(o.PanelOn1ImageSource, {OptionStore::ImageBuiltIn, OptionStore::ImageUser});
    io.group(o.PanelOn2ImageSource, {OptionStore::ImageBuiltIn, OptionStore::ImageUser});
    io.text(o.PanelOffImageFile);
    io.text(o.PanelOn1ImageFile);
    io.text(o.PanelOn2ImageFile);

    io.colour(o.DigitBackColor);
    io.colour(o.DigitUnlitColor);
    io.colour(o.DigitLitColor);
    io.i16(o.InfoDigitStopOrderOn);
    io.i16(o.InfoDigitStopOrderSlot);
    io.i16(o.InfoDigitStopOrderFromZero);
    io.i16(o.InfoDigitTicketNumberOn);
    io.i16(o.InfoDigitTicketNumberSlot);
    io.i16(o.InfoDigitRouteOn);
    io.i16(o.InfoDigitRouteSlot);
    io.i16(o.InfoDigitColumnOn);
    io.i16(o.InfoDigitColumnIndex);
    io.i16(o.InfoDigitColumnSlot);

    io.colour(o.StopNameBackColor);
    io.colour(o.StopNameForeColor);
    io.i16(o.StopNameFontMode);
    io.i16(o.StopNameBold);
    io.i16(o.NextStopMode);
    io.colour(o.NextStopColor);
    io.i16(o.NextStopFontMode);
    io.i16(o.NextStopBold);

    io.text(o.RouteSetSound);
    io.text(o.ResetSound);
    // The source comes before the play mode here. The order is part of the file format; swapping
    // the two lines would misread existing files without an error, as both take four bytes.
    io.group(o.StepSoundSource, {OptionStore::SoundAlways, OptionStore::SoundByData});
    io.group(o.StepSoundPlayMode, {OptionStore::PlayWaited, OptionStore::PlayNotWaited});
    io.text(o.StepSoundAlways);
    io.i16(o.StepSoundColumn);
    io.text(o.StepSound1);
    io.text(o.StepSound2);
    io.text(o.StepSound3);
    io.group(o.PreBroadcastSoundSource, {OptionStore::SoundAlways, OptionStore::SoundByData});
    io.group(o.PreBroadcastPlayMode, {OptionStore::PlayWaited, OptionStore::PlayNotWaited});
    io.text(o.PreBroadcastSoundAlways);
    io.text(o.PreBroadcastSound1);
    io.text(o.PreBroadcastSound2);
    io.text(o.PreBroadcastSound3);

    io.i16(o.TicketPreviewOn);
    io.text(o.TicketPluginFile);
    io.group(o.TicketDateMode, {OptionStore::DateRenewed, OptionStore::DateKeptFromRouteSet, OptionStore::DateFixed});
    io.text(o.TicketFixedDate);

    io.i16(r.console.ConsoleEntryPanel);
    io.i32(r.console.ScrollSpeed);
    io.i32(r.console.ScrollInterval);
    io.i16(r.console.LateNightFare);
    io.i16(r.console.PreviewPaneOpen);
    io.i32(r.console.ConsoleLeft);
    io.i32(r.console.ConsoleTop);

    io.i32(r.panel.PanelLeft);
    io.i32(r.panel.PanelTop);

    for (auto &c : r.customColors)
        io.colour(c);
    io.count(r.count);
    // The array's fixed size sets the number of rounds: 16 formats of three 16-bit values, 96
    // bytes.
    for (auto &d : r.digitFormats) {
        io.i16(d.Shift);
        io.i16(d.ZeroMode);
        io.i16(d.FillZero);
    }
}

}

QByteArray SettingsRecords::serialize() const
{
    Writer w;
    fields(w, *this);
    return w.out;
}

qsizetype SettingsRecords::MaxFileBytes()
{
    Sizer s;
    // Default records will do, since Sizer ignores the values and the arrays have fixed lengths.
    const SettingsRecords largest;
    fields(s, largest);
    return s.bytes;
}

SettingsRecords SettingsRecords::parse(const QByteArray &bytes)
{
    // Starts from the defaults, which matters for a group with no flag set: StepSoundPlayMode then
    // stays PlayNotWaited. If the bytes run out, the exception discards r, so the caller gets no
    // half-filled records.
    SettingsRecords r;
    Reader rd(bytes);
    fields(rd, r);
    return r;
}
