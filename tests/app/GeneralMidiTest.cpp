/*
 * Checks four sample entries of the General MIDI program-name table by program number, and that no
 * name is empty.
 */
#include "app/GeneralMidi.h"

#include <gtest/gtest.h>

TEST(GeneralMidi, ProgramNamesAreInProgramOrder) {
    EXPECT_EQ(kGeneralMidiPrograms[0], "Acoustic Grand Piano");
    EXPECT_EQ(kGeneralMidiPrograms[40], "Violin");
    EXPECT_EQ(kGeneralMidiPrograms[79], "Ocarina");
    EXPECT_EQ(kGeneralMidiPrograms[127], "Gunshot");
    for (std::string_view name : kGeneralMidiPrograms)
        EXPECT_FALSE(name.empty());
}
