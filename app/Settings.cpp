#include "Settings.h"

#include "music/Level.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

constexpr auto kGroup = "LastSettings";
constexpr auto kInputDevice = "InputDevice";
constexpr auto kOutputDevice = "OutputDevice";
constexpr auto kMode = "Mode";
constexpr auto kKeyNames = "KeyNames";
constexpr auto kNoteColor = "NoteColor";
constexpr auto kOctave = "Octave";
constexpr auto kInstrument = "Instrument";
constexpr auto kLevel = "QALevel";
constexpr auto kWaitBeforeRetry = "WaitBeforeRetry";
constexpr auto kWaitBeforeNewQuestion = "WaitBeforeNewQuestion";
constexpr auto kScore = "Score";
constexpr auto kInputDeviceName = "InputDeviceName";
constexpr auto kOutputDeviceName = "OutputDeviceName";
constexpr auto kSa = "Sa";
constexpr auto kDrone = "Drone";
constexpr auto kJustIntonation = "JustIntonation";
constexpr auto kAllRagas = "AllRagas";
constexpr auto kArrowKeyNavigation = "ArrowKeysMoveBetweenKeys";
constexpr auto kShowComputerKeys = "ShowComputerKeys";
constexpr auto kDroneVolume = "DroneVolume";
constexpr auto kNoInputDevice = "NoInputDevice";

constexpr int kOctaves = 5;
constexpr int kInstruments = 128;

// A value that is present but not a number counts as absent.
int ReadInt(QSettings& store, const char* key, int fallback) {
    bool ok = false;
    const int value = store.value(key, fallback).toInt(&ok);
    return ok ? value : fallback;
}

// The line as the quiz writes it; anything else (hand-edited, cut short, huge) is no score.
bool IsScoreLine(const QString& text) {
    static const QRegularExpression line(
        R"(^Score: \d{1,10}/\d{1,10}  Accuracy: \d{1,3}\.\d\d  Efficiency: \d{1,3}\.\d\d$)");
    return text.size() < 100 && line.match(text).hasMatch();
}

} // namespace

void CSettings::Load(QSettings& store) {
    const CSettings defaults;
    store.beginGroup(kGroup);

    m_nInputDevice = ReadInt(store, kInputDevice, defaults.m_nInputDevice);
    m_nOutputDevice = ReadInt(store, kOutputDevice, defaults.m_nOutputDevice);

    m_nMode = ReadInt(store, kMode, defaults.m_nMode);
    if (m_nMode != 0 && m_nMode != 1)
        m_nMode = defaults.m_nMode;

    // Only zero or not counts; kept as 0 or 1 so that what is written back is clean.
    m_nKeyNames = ReadInt(store, kKeyNames, defaults.m_nKeyNames) != 0 ? 1 : 0;

    // Read wide, so that a value past 32 bits is not cut down to some other colour.
    bool colorOk = false;
    const qlonglong color = store.value(kNoteColor, defaults.m_nNoteColor).toLongLong(&colorOk);
    m_nNoteColor = colorOk && color >= 0 && color <= qlonglong(music::kMostColor)
                       ? static_cast<std::uint32_t>(color)
                       : defaults.m_nNoteColor;

    // Only the low byte of the stored octave is meaningful (258 is octave 2).
    m_nOctave = ReadInt(store, kOctave, defaults.m_nOctave) & 0xFF;
    if (m_nOctave >= kOctaves)
        m_nOctave = defaults.m_nOctave;

    m_nInstrument = ReadInt(store, kInstrument, defaults.m_nInstrument);
    if (m_nInstrument < 0 || m_nInstrument >= kInstruments)
        m_nInstrument = defaults.m_nInstrument;

    m_nLevel = ReadInt(store, kLevel, defaults.m_nLevel);
    if (!music::Level(m_nLevel).IsValid())
        m_nLevel = defaults.m_nLevel;

    m_bWaitBeforeRetry = ReadInt(store, kWaitBeforeRetry, 1) != 0;
    m_bWaitBeforeNewQuestion = ReadInt(store, kWaitBeforeNewQuestion, 1) != 0;
    m_strScore = store.value(kScore, QString()).toString();
    m_inputDeviceName = store.value(kInputDeviceName, QString()).toString();
    m_outputDeviceName = store.value(kOutputDeviceName, QString()).toString();

    m_nSa = ReadInt(store, kSa, defaults.m_nSa);
    if (m_nSa < 0 || m_nSa > 11)
        m_nSa = defaults.m_nSa;
    m_nDrone = ReadInt(store, kDrone, defaults.m_nDrone) != 0 ? 1 : 0;
    m_nJustIntonation = ReadInt(store, kJustIntonation, defaults.m_nJustIntonation) != 0 ? 1 : 0;
    m_nAllRagas = ReadInt(store, kAllRagas, defaults.m_nAllRagas) != 0 ? 1 : 0;
    m_arrowKeyNavigation = ReadInt(store, kArrowKeyNavigation, 0) != 0;
    m_showComputerKeys = ReadInt(store, kShowComputerKeys, 0) != 0;
    m_droneVolume = CDroneVolume::Valid(ReadInt(store, kDroneVolume, defaults.m_droneVolume));
    m_noInputDevice = ReadInt(store, kNoInputDevice, 0) != 0;

    store.endGroup();
}

bool CSettings::Save(QSettings& store, bool writeScore) const {
    store.beginGroup(kGroup);
    store.setValue(kInputDevice, m_nInputDevice);
    store.setValue(kOutputDevice, m_nOutputDevice);
    store.setValue(kMode, m_nMode);
    store.setValue(kKeyNames, m_nKeyNames != 0 ? 1 : 0);
    store.setValue(
        kNoteColor,
        static_cast<int>(m_nNoteColor <= music::kMostColor ? m_nNoteColor : kDefaultNoteColor));
    store.setValue(kOctave, m_nOctave);
    store.setValue(kInstrument, m_nInstrument);
    store.setValue(kLevel, m_nLevel);
    store.setValue(kWaitBeforeRetry, m_bWaitBeforeRetry ? 1 : 0);
    store.setValue(kWaitBeforeNewQuestion, m_bWaitBeforeNewQuestion ? 1 : 0);
    if (writeScore)
        store.setValue(kScore, m_strScore);
    else if (store.contains(kScore) && !IsScoreLine(store.value(kScore).toString()))
        store.remove(kScore); // kept only as the quiz writes it
    store.setValue(kInputDeviceName, m_inputDeviceName);
    store.setValue(kOutputDeviceName, m_outputDeviceName);
    store.setValue(kSa, m_nSa);
    store.setValue(kDrone, m_nDrone);
    store.setValue(kJustIntonation, m_nJustIntonation);
    store.setValue(kAllRagas, m_nAllRagas);
    store.setValue(kArrowKeyNavigation, m_arrowKeyNavigation ? 1 : 0);
    store.setValue(kShowComputerKeys, m_showComputerKeys ? 1 : 0);
    store.setValue(kDroneVolume, m_droneVolume);
    store.setValue(kNoInputDevice, m_noInputDevice ? 1 : 0);
    store.endGroup();
    store.sync();
    // A format error met while reading does not stop the write; only an access error does.
    return store.status() != QSettings::AccessError;
}
