#pragma once
// A sung note as the detector hears it, and what the detector tells of it.

namespace singing {

struct SSungNote {
    double start = 0.0;      // the time of the first frame of its stable part, seconds
    double duration = 0.0;   // so far when reported; final when it ends
    double pitch = 0.0;      // its centre as a fractional MIDI note (69.0 is A at 440 Hz)
    double reportTime = 0.0; // the time of the frame that made it a note
};

enum class SungNoteChange {
    Reported, // held long enough: a note, told once
    Ended,    // over: its final duration and pitch, for the record
};

struct SSungNoteEvent {
    SungNoteChange change = SungNoteChange::Reported;
    SSungNote note;
};

// The pitch of a frequency as a fractional MIDI note, and back; 0 Hz or less (or not a
// number) has no pitch: NaN.
double PitchOfHz(double hz);
double HzOfPitch(double pitch);

} // namespace singing
