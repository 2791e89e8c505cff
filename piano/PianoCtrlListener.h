#pragma once
// Observer of a piano control: told about every key turned on or off, octave changes of the
// computer-keyboard piano and every key message that piano receives.

class CPianoCtrl;

class CPianoCtrlListener {
public:
    virtual ~CPianoCtrlListener() = default;
    virtual void OnNoteOn(CPianoCtrl* sender, unsigned char note) = 0;
    virtual void OnNoteOff(CPianoCtrl* sender, unsigned char note) = 0;
    virtual void OnOctaveChanged(CPianoCtrl* /*sender*/, unsigned char /*octave*/) {}
    // nChar is the Windows virtual-key code, nFlags the key message's flag word (bit 14: the
    // key was already down, bit 15: the key is being released).
    virtual void OnKeyUp(CPianoCtrl* /*sender*/, unsigned /*nChar*/, unsigned /*nRepCnt*/,
                         unsigned /*nFlags*/) {}
    virtual void OnKeyDown(CPianoCtrl* /*sender*/, unsigned /*nChar*/, unsigned /*nRepCnt*/,
                           unsigned /*nFlags*/) {}
};
