/*
 * Speaks one note-map key through the map: its name and description come from the map's spoken
 * texts and its selected state from the map's selection. A press selects through ChooseNote, so
 * the map's signal and accessibility events follow.
 */
#include "stats/NoteMapKeyAccessible.h"

#include "stats/NoteMapPiano.h"

CNoteMapKeyAccessible::CNoteMapKeyAccessible(CNoteMapPiano* map, int index)
    : CKeyAccessible(map, index) {}

CNoteMapPiano* CNoteMapKeyAccessible::Map() const {
    return static_cast<CNoteMapPiano*>(Piano());
}

QString CNoteMapKeyAccessible::text(QAccessible::Text t) const {
    // An invalid key gives empty texts.
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        // Spoken words, not the label's "C#[3]", whose signs a screen reader reads out.
        return Map()->SpokenKeyName(static_cast<unsigned char>(Note()));
    case QAccessible::Description:
        return Map()->SpokenFigures(Note());
    default:
        return {};
    }
}

void CNoteMapKeyAccessible::AddStates(QAccessible::State& state) const {
    state.selectable = true;
    state.selected = Map()->SelectedNote() == Note();
}

void CNoteMapKeyAccessible::Press() {
    Map()->ChooseNote(Note());
}
