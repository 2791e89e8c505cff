#include "Settings.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

constexpr auto kGroup = "LastSettings";
constexpr auto kInputDevice = "InputDevice";
constexpr auto kOutputDevice = "OutputDevice";
constexpr auto kScore = "Score";
constexpr auto kInputDeviceName = "InputDeviceName";
constexpr auto kOutputDeviceName = "OutputDeviceName";
constexpr auto kNoInputDevice = "NoInputDevice";
constexpr auto kMicrophoneName = "MicrophoneName";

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
    m_strScore = store.value(kScore, QString()).toString();
    m_inputDeviceName = store.value(kInputDeviceName, QString()).toString();
    m_outputDeviceName = store.value(kOutputDeviceName, QString()).toString();
    m_noInputDevice = ReadInt(store, kNoInputDevice, 0) != 0;
    m_microphoneName = store.value(kMicrophoneName, QString()).toString();
    store.endGroup();
}

bool CSettings::Save(QSettings& store, bool writeScore) const {
    store.beginGroup(kGroup);
    store.setValue(kInputDevice, m_nInputDevice);
    store.setValue(kOutputDevice, m_nOutputDevice);
    if (writeScore)
        store.setValue(kScore, m_strScore);
    else if (store.contains(kScore) && !IsScoreLine(store.value(kScore).toString()))
        store.remove(kScore); // kept only as the quiz writes it
    store.setValue(kInputDeviceName, m_inputDeviceName);
    store.setValue(kOutputDeviceName, m_outputDeviceName);
    store.setValue(kNoInputDevice, m_noInputDevice ? 1 : 0);
    store.setValue(kMicrophoneName, m_microphoneName);
    store.endGroup();
    store.sync();
    // A format error met while reading does not stop the write; only an access error does.
    return store.status() != QSettings::AccessError;
}
