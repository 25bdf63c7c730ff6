/*
 * Keeps the rows of one route and a position counted from 1, where 0 means before the first row. A
 * step moves the position, emits its signal, speaks the row and then has the engine prepare the
 * rows that could come next. InitSpeechEngine has to run before LoadBroadcastData for the engine
 * to get the reading folder and the first row in advance. Without an engine the steps still move
 * and signal, silently.
 */
#include "sound/mdlM_Tape.h"

#include "platform/OsInfo.h"
#include "platform/RunTimeError.h"


namespace {

bool isVista()
{
    return GetOsInfo() == QStringLiteral("Windows Vista");
}

} // namespace

mdlM_Tape::mdlM_Tape(EngineFactory createEngine) : m_createEngine(std::move(createEngine)) {}

mdlM_Tape::~mdlM_Tape() = default;

void mdlM_Tape::InitSpeechEngine()
{
    // On this system no engine is made, and LoadBroadcastData returns early too, so the tape stays
    // empty.
    if (!isVista() && m_createEngine)
        m_speechEngine = m_createEngine();
    m_speechAvailable = m_speechEngine != nullptr;
    // The handler captures this; the engine is owned by this object.
    if (m_speechEngine)
        m_speechEngine->SetLostHandler([this] {
            m_speechAvailable = false;
            emit SpeechAvailabilityChanged(false);
        });
    emit SpeechAvailabilityChanged(m_speechAvailable);
}

void mdlM_Tape::LoadBroadcastData(const QString &folder, const QString &route)
{
    if (isVista())
        return;
    QByteArray bytes;
    try {
        bytes = BroadcastData::ReadFile(folder, route + QStringLiteral("tp.csv"));
    } catch (const RunTimeError &) {
        emit BroadcastDataLoaded(false);
        return;
    }
    const QStringList lines = BroadcastData::Lines(bytes);
    // Set before the check for no lines, so an empty file gives a count of 0 and row() then
    // refuses every number, even though the vector still holds the earlier rows.
    m_tapeRowCount = int32_t(lines.size());
    if (lines.isEmpty()) {
        // No rows to make: the earlier rows and position stay.
        emit BroadcastDataLoaded(false);
        return;
    }
    m_tapeRows.assign(size_t(m_tapeRowCount), BroadcastData::TapeRow());
    for (m_tapePosition = 1; m_tapePosition <= m_tapeRowCount; ++m_tapePosition) {
        if (!BroadcastData::ReadRecord(lines.at(m_tapePosition - 1), m_tapeRows[size_t(m_tapePosition - 1)])) {
            emit BroadcastDataLoaded(false);
            return;
        }
    }
    if (m_speechAvailable)
        emit BroadcastDataLoaded(true);
    // Back before the first row, so the first forward step reaches row 1.
    m_tapePosition = 0;
    if (m_speechEngine) {
        m_speechEngine->SetReadingFolder(folder);
        prepareNext();
    }
}

const BroadcastData::TapeRow *mdlM_Tape::row(int32_t n) const
{
    // Both bounds are needed, as the count and the vector are not always changed together.
    if (n < 1 || n > m_tapeRowCount || size_t(n) > m_tapeRows.size())
        return nullptr;
    return &m_tapeRows[size_t(n - 1)];
}

int16_t mdlM_Tape::GetTapeLinkFlag(int32_t n) const
{
    const BroadcastData::TapeRow *r = row(n);
    return r ? r->LinkFlag : 0;
}

int16_t mdlM_Tape::GetTapeSoundFlag(int32_t n) const
{
    const BroadcastData::TapeRow *r = row(n);
    return r ? r->SoundFlag : 0;
}

QString mdlM_Tape::GetTapeSpeechText(int32_t n) const
{
    const BroadcastData::TapeRow *r = row(n);
    return r ? r->SpeechText : QString();
}

void mdlM_Tape::TapeForward()
{
    ++m_tapePosition;
    // At the end the position is put back and nothing is signalled or spoken: with 5 rows, 5
    // becomes 6 and then 5 again.
    if (m_tapePosition > m_tapeRowCount) {
        m_tapePosition = m_tapeRowCount;
        return;
    }
    emit SteppedForward(GetTapeSoundFlag(m_tapePosition));
    SpeakTapeRow(m_tapePosition);
    prepareNext();
}

void mdlM_Tape::TapeBack()
{
    --m_tapePosition;
    if (m_tapePosition < 1) {
        m_tapePosition = 1;
        return;
    }
    emit SteppedBack(GetTapeSoundFlag(m_tapePosition));
    SpeakTapeRow(m_tapePosition);
    prepareNext();
}

void mdlM_Tape::SpeakTapeRow(int32_t n)
{
    if (!m_speechEngine)
        return;
    m_speechEngine->Stop();
    // Any earlier speech has been stopped by now, so rows never overlap. A non-zero Status right
    // after Speak ends the attempt without a message.
    m_speechEngine->Speak(GetTapeSpeechText(n));
    if (m_speechEngine->Status())
        m_speechEngine->Stop();
}

void mdlM_Tape::prepareNext()
{
    if (!m_speechEngine)
        return;
    // What the next "送り", then the next "戻し", would speak.
    QStringList next;
    // The forward row goes first as the likelier to be needed. At position 3 of 5 the list is rows
    // 4 and 2; at position 0 it is row 1 alone.
    if (row(m_tapePosition + 1))
        next.append(GetTapeSpeechText(m_tapePosition + 1));
    if (m_tapePosition - 1 >= 1 && row(m_tapePosition - 1))
        next.append(GetTapeSpeechText(m_tapePosition - 1));
    m_speechEngine->Prepare(next);
}

void mdlM_Tape::StopSpeech()
{
    if (m_speechEngine)
        m_speechEngine->Stop();
}

void mdlM_Tape::ShowVoiceDialog(QWidget *owner)
{
    if (m_speechEngine)
        m_speechEngine->VoiceDialog(owner, QStringLiteral("音声の調節"));
}

void mdlM_Tape::ReleaseSpeechEngine()
{
    // From here on the null checks turn speaking, preparing, stopping and the voice dialog into
    // no-ops.
    m_speechEngine.reset();
}
