#pragma once
// The learner's choices, each as a typed value: the naming and Sa, the drone and its volume,
// the tuning, the raga set, key names, the keyboard options, the note colour, the octave, the
// instrument, the level, the two waits, and what and how to practise (context, notes, tempo,
// questions per quiz, keys from Sa). They are read from and written to the settings
// store through one table of rows, and `changed` tells of each real change, so whatever shows
// or sounds a choice follows it there and a command only sets it.

#include "music/Color.h"
#include "music/Level.h"
#include "music/Naming.h"
#include "quiz/Practice.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <initializer_list>

class QAction;
class QSettings;

class CChoices : public QObject {
    Q_OBJECT
public:
    // In the order Load announces them, which is the order the start-up applies them in.
    enum class Choice {
        Naming,
        Sa,
        Drone,
        DroneVolume,
        JustIntonation,
        AllRagas,
        KeyNames,
        ArrowKeys,
        ComputerKeys,
        NoteColor,
        Octave,
        Instrument,
        Level,
        WaitBeforeRetry,
        WaitBeforeNewQuestion,
        Context,
        NotesToPractise,
        Tempo,
        QuestionsPerQuiz,
        KeysFromSa,
    };
    Q_ENUM(Choice)
    static constexpr int kCount = 20;

    // One stored choice. Every choice is kept as the number the store holds.
    struct SRow {
        Choice choice;
        const char* key; // in the group "LastSettings"
        int fallback;    // when missing, not a number, or out of range
        bool wide;       // read past 32 bits, so a huge number is not cut down to another value
        // The value kept for a stored number, or fallback.
        int (*clean)(std::int64_t stored, int fallback);
    };
    static const std::array<SRow, kCount>& Rows();
    static const SRow& Row(Choice choice);

    explicit CChoices(QObject* parent = nullptr);

    // The number as stored. Setting cleans it as reading does; only a real change is told.
    int Value(Choice choice) const { return m_values[Index(choice)]; }
    void SetValue(Choice choice, int value);

    music::Naming Naming() const { return music::NamingFromStored(Value(Choice::Naming)); }
    void SetNaming(music::Naming naming) { SetValue(Choice::Naming, music::StoredNaming(naming)); }
    int Sa() const { return Value(Choice::Sa); } // the tonic's pitch class, 0 (C) to 11
    void SetSa(int sa) { SetValue(Choice::Sa, sa); }
    music::Spelling Spelling() const { return {Naming(), Sa()}; }
    bool Drone() const { return IsOn(Choice::Drone); }
    void SetDrone(bool on) { SetOn(Choice::Drone, on); }
    int DroneVolume() const { return Value(Choice::DroneVolume); } // a step, softest first
    void SetDroneVolume(int step) { SetValue(Choice::DroneVolume, step); }
    // The built-in synthesizer tunes to Sa in Carnatic mode.
    bool JustIntonation() const { return IsOn(Choice::JustIntonation); }
    void SetJustIntonation(bool on) { SetOn(Choice::JustIntonation, on); }
    // A raga quiz asks every raga, not the first three.
    bool AllRagas() const { return IsOn(Choice::AllRagas); }
    void SetAllRagas(bool all) { SetOn(Choice::AllRagas, all); }
    bool KeyNames() const { return IsOn(Choice::KeyNames); }
    void SetKeyNames(bool shown) { SetOn(Choice::KeyNames, shown); }
    // The arrow keys move a focus mark between the piano's keys.
    bool ArrowKeys() const { return IsOn(Choice::ArrowKeys); }
    void SetArrowKeys(bool on) { SetOn(Choice::ArrowKeys, on); }
    // The piano's keys show the computer keys that play them.
    bool ComputerKeys() const { return IsOn(Choice::ComputerKeys); }
    void SetComputerKeys(bool on) { SetOn(Choice::ComputerKeys, on); }
    music::Color NoteColor() const { return static_cast<music::Color>(Value(Choice::NoteColor)); }
    // A value past blue's byte is no colour and gives the default.
    void SetNoteColor(music::Color color);
    int Octave() const { return Value(Choice::Octave); } // of the computer keyboard, 0 to 4
    void SetOctave(int octave) { SetValue(Choice::Octave, octave); }
    int Instrument() const { return Value(Choice::Instrument); } // a General MIDI program
    void SetInstrument(int program) { SetValue(Choice::Instrument, program); }
    music::Level Level() const { return music::Level(Value(Choice::Level)); }
    void SetLevel(music::Level level) { SetValue(Choice::Level, level.Number()); }
    bool WaitBeforeRetry() const { return IsOn(Choice::WaitBeforeRetry); }
    void SetWaitBeforeRetry(bool wait) { SetOn(Choice::WaitBeforeRetry, wait); }
    bool WaitBeforeNewQuestion() const { return IsOn(Choice::WaitBeforeNewQuestion); }
    void SetWaitBeforeNewQuestion(bool wait) { SetOn(Choice::WaitBeforeNewQuestion, wait); }

    // A cadence before every n-th question asked: 0 (none), 1, 2, 3 or 5.
    quiz::ContextEvery Context() const {
        return static_cast<quiz::ContextEvery>(Value(Choice::Context));
    }
    // CPractice::kAllTwelve, or a raga or scale of the table (see CPractice).
    int NotesToPractise() const { return Value(Choice::NotesToPractise); }
    quiz::Tempo Tempo() const { return static_cast<quiz::Tempo>(Value(Choice::Tempo)); }
    // Stored as the count itself: 0 for the level's own, -1 for all.
    quiz::QuizLength QuestionsPerQuiz() const;
    static int StoredLength(quiz::QuizLength length);
    // In Carnatic mode the labelled octave and the computer keyboard begin at Sa.
    bool KeysFromSa() const { return IsOn(Choice::KeysFromSa); }
    // How far above C the computer keyboard and the labelled octaves start: Sa when keys
    // start at Sa in Carnatic mode, else 0.
    int KeyShift() const { return KeysFromSa() && Naming() == music::Naming::Carnatic ? Sa() : 0; }

    // Reads every row (missing or bad values give the row's default), then announces every
    // choice once, changed or not, so that whoever follows starts in step with the store.
    void Load(QSettings& store);
    // Writes every row; the caller syncs the store and asks it whether the write went through.
    void Save(QSettings& store) const;

    // A checkable menu item that is an on/off choice: checking it sets the choice, and the
    // choice checks it.
    void BindSwitch(QAction& item, Choice choice);
    // One of a group of exclusive items, standing for value: triggering it chooses the value,
    // and the choice checks it while it holds that value.
    void BindItem(QAction& item, Choice choice, int value);

    // Calls action whenever one of these choices changes, for as long as context lives.
    template <typename Action>
    QMetaObject::Connection Follow(std::initializer_list<Choice> choices, const QObject* context,
                                   Action action) {
        unsigned mask = 0;
        for (Choice choice : choices)
            mask |= 1u << Index(choice);
        return connect(this, &CChoices::changed, context, [mask, action](Choice which) {
            if (mask & (1u << Index(which)))
                action();
        });
    }

signals:
    void changed(CChoices::Choice which);

private:
    static constexpr int Index(Choice choice) { return static_cast<int>(choice); }
    bool IsOn(Choice choice) const { return Value(choice) != 0; }
    void SetOn(Choice choice, bool on) { SetValue(choice, on ? 1 : 0); }

    std::array<int, kCount> m_values{};
};
