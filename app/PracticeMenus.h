#pragma once
// The Preferences items for what and how to practise: "Context" (a cadence before questions),
// "Notes to Practise", "Tempo", "Questions per Quiz" and "Keys Start at Sa". Each item is
// bound to its stored choice, and the choices are carried to whoever acts on them: the
// playback link (the cadence in the key of the tonic, the tempo), the session (the notes and
// the count of the next quiz) and the piano (where the computer keyboard begins).

#include <QObject>

class CChoices;
class CMIDIKeyboard;
class CPlaybackLink;
class CQASession;
class QMenu;

class CPracticeMenus : public QObject {
    Q_OBJECT
public:
    CPracticeMenus(QMenu& preferences, CChoices& choices, CQASession& session, CPlaybackLink& link,
                   CMIDIKeyboard& piano, QObject* parent);

private:
    void AddMenus(QMenu& preferences);
    void ApplyContext();
    void ApplyPractice();
    void ApplyKeysFromSa();

    CChoices& m_choices;
    CQASession& m_session;
    CPlaybackLink& m_link;
    CMIDIKeyboard& m_piano;
};
