// The Statistics window as a screen reader reads it: each filter with its label and choice,
// the confusions list named, the chart described by the last quizzes' figures, and the note
// map reached with Tab, its keys gone through with the arrows, each reading its figures.
#include "StatisticsDlgFixture.h"

#include "piano/QtColor.h"
#include "tests/app/AccessibilityRecorder.h"

#include <QAccessible>
#include <QApplication>

#include <algorithm>
#include <tuple>

using namespace statstest;

namespace {

QAccessibleInterface* Face(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The window shown and active, so the keys go where the focus is.
void Activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// What the key of a note says: its name and its figures.
std::pair<QString, QString> KeyWords(CNoteMapPiano& map, int note) {
    QAccessibleInterface* key = Face(&map)->child(note - map.GetLowNote());
    return {key->text(QAccessible::Name), key->text(QAccessible::Description)};
}

} // namespace

TEST_F(StatisticsDlgTest, EachFilterIsReadWithItsLabelAndItsChoiceAndSaysTheChoiceMovedTo) {
    CAccessibilityRecorder reader;
    auto dlg = Open();
    Activate(*dlg);
    const std::pair<const char*, QString> filters[] = {{"levelFilter", "Level:"},
                                                       {"modeFilter", "Naming:"},
                                                       {"rangeFilter", "Dates:"},
                                                       {"progressAxis", "Along:"}};
    for (const auto& [name, label] : filters) {
        SCOPED_TRACE(name);
        auto* box = dlg->findChild<QComboBox*>(name);
        QAccessibleInterface* face = Face(box);
        EXPECT_EQ(face->role(), QAccessible::ComboBox);
        EXPECT_EQ(face->text(QAccessible::Name), label);
        const auto labels = face->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), label);
        // The choice is the combo box's text, where Orca reads a combo box's value.
        ASSERT_NE(face->textInterface(), nullptr);
        EXPECT_EQ(face->textInterface()->text(0, face->textInterface()->characterCount()),
                  box->currentText());
        EXPECT_EQ(face->text(QAccessible::Value), box->currentText());
    }
    // The learner moves the choice with the list closed: the new choice is spoken.
    auto* range = dlg->findChild<QComboBox*>("rangeFilter");
    range->setFocus();
    reader.Clear();
    QTest::keyClick(range, Qt::Key_Up);
    EXPECT_EQ(range->currentText(), "Last 30 days");
    EXPECT_EQ(reader.Words(QAccessible::ObjectShow, "spokenChoice"), QStringList{"Last 30 days"});
    EXPECT_EQ(Face(range)->textInterface()->text(0, 12), "Last 30 days");
    Settle(*dlg);
    // A choice the program makes is no news.
    reader.Clear();
    dlg->findChild<QComboBox*>("modeFilter")->setCurrentIndex(1);
    EXPECT_TRUE(reader.Words(QAccessible::ObjectShow, "spokenChoice").isEmpty());
    Settle(*dlg);
}

TEST_F(StatisticsDlgTest, TabReachesTheMapWhoseKeysTheArrowsGoThroughEachReadingItsFigures) {
    CAccessibilityRecorder reader;
    auto dlg = Open();
    Activate(*dlg);
    CNoteMapPiano& map = Map(*dlg);
    dlg->findChild<QComboBox*>("levelFilter")->setFocus();
    QStringList chain;
    for (int tab = 0; tab < 20 && !map.hasFocus(); ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chain << QApplication::focusWidget()->objectName();
    }
    ASSERT_TRUE(map.hasFocus()) << chain.join(", ").toStdString();
    QAccessibleInterface* face = Face(&map);
    EXPECT_EQ(face->text(QAccessible::Name), "Note map");
    EXPECT_EQ(face->childCount(), int(map.Layout().KeyCount()));

    // The mark starts on middle C; each arrow moves it, tells the screen reader, and is drawn.
    // Each key is named as speech says its note (no brackets read out as punctuation).
    const std::vector<std::tuple<Qt::Key, int, QString, QString>> steps = {
        {Qt::Key_unknown, 60, "C 3",
         "Asked 2 times. Right first time 2 times, 100%. Mean time to answer 2 seconds."},
        {Qt::Key_Right, 61, "C sharp 3", "Not asked yet."},
        {Qt::Key_Right, 62, "D 3",
         "Asked 4 times. Right first time never, 0%. Mean time to answer 2 "
         "seconds."},
        {Qt::Key_Right, 63, "D sharp 3", "Not asked yet."},
        {Qt::Key_Left, 62, "D 3",
         "Asked 4 times. Right first time never, 0%. Mean time to answer 2 "
         "seconds."},
    };
    for (const auto& [key, note, name, figures] : steps) {
        SCOPED_TRACE(note);
        reader.Clear();
        if (key != Qt::Key_unknown)
            QTest::keyClick(&map, key);
        QTest::qWait(0); // the focus of the first key is told once the map's own is
        QAccessibleInterface* focused = face->focusChild();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->text(QAccessible::Name), name);
        EXPECT_EQ(focused->text(QAccessible::Description), figures);
        EXPECT_TRUE(focused->state().focused);
        EXPECT_EQ(KeyWords(map, note), std::make_pair(name, figures));
        if (key != Qt::Key_unknown) {
            const auto& events = reader.Events();
            EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const SAccessibleEvent& e) {
                return e.type == QAccessible::Focus && e.id == QAccessible::uniqueId(focused);
            }));
        }
        // The focus ring is drawn on the marked key only, in the piano's focus colour.
        const QImage image = map.grab().toImage();
        const QColor ring = piano::ToQColor(CPianoCtrl::kFocusMarkColor);
        for (int other : {60, 61, 62, 63}) {
            const piano::SRect keyFace =
                map.Layout().Key(std::size_t(other - map.GetLowNote())).Face();
            const QColor pixel =
                image.pixelColor(keyFace.left + 2, (keyFace.top + keyFace.bottom) / 2);
            EXPECT_EQ(pixel == ring, other == note) << other;
        }
    }
    // Space selects the marked key, as a click does: its confusions are read, the list named.
    QTest::keyClick(&map, Qt::Key_Space);
    EXPECT_EQ(map.SelectedNote(), 62);
    EXPECT_TRUE(face->child(62 - map.GetLowNote())->state().selected);
    Settle(*dlg);
    EXPECT_EQ(ConfusionLines(*dlg),
              (std::vector<std::string>{"E[3]: 2 times", "C#[3]: once", "F[3]: once"}));
    auto* list = dlg->findChild<QListWidget*>("confusionList");
    EXPECT_EQ(Face(list)->text(QAccessible::Name), "Played instead of D[3]");
    // Enter selects too, and nothing sounds: the map is not an instrument.
    QTest::keyClick(&map, Qt::Key_Right);
    QTest::keyClick(&map, Qt::Key_Return);
    EXPECT_EQ(map.SelectedNote(), 63);
    EXPECT_EQ(map.PressedKey(), -1);
    EXPECT_FALSE(map.Layout().Key(std::size_t(63 - map.GetLowNote())).IsOn());
    Settle(*dlg);
    EXPECT_EQ(Face(list)->text(QAccessible::Name), "Played instead of D#[3]");
}

TEST_F(StatisticsDlgTest, TheChartIsDescribedByTheLastQuizzesFiguresAndFollowsNewOnes) {
    CAccessibilityRecorder reader;
    auto dlg = Open();
    auto* chart = dlg->findChild<CProgressChart*>("progressChart");
    QAccessibleInterface* face = Face(chart);
    EXPECT_EQ(face->text(QAccessible::Name), "Progress per quiz");
    EXPECT_TRUE(chart->focusPolicy() & Qt::TabFocus);
    const QString two = face->text(QAccessible::Description);
    EXPECT_TRUE(two.startsWith("2 quizzes. Quiz 2 on 19 March 2024, accuracy "))
        << two.toStdString();
    EXPECT_TRUE(two.contains(" Quiz 1 on 29 February 2024, accuracy 50%, efficiency 80%."))
        << two.toStdString();
    EXPECT_TRUE(two.contains(" Mean accuracy of the last 2 quizzes ")) << two.toStdString();

    // A quiz taken since: read first, and the screen reader told of the new description.
    const auto today = m_record.Quiz({kNow - kHourMs, 0, 1});
    m_record.Ask(today, {60}, {60}, kNow - kHourMs + kMinuteMs, 1.0);
    m_record.Record().EndQuiz(today, kNow - kHourMs + 2 * kMinuteMs, {"", 1, 1.0, 0.9});
    reader.Clear();
    dlg->Refresh();
    Settle(*dlg);
    const QString three = face->text(QAccessible::Description);
    EXPECT_TRUE(three.startsWith("3 quizzes. Quiz 3 on 20 March 2024, accuracy 100%, "
                                 "efficiency 90%. Quiz 2 on 19 March 2024"))
        << three.toStdString();
    EXPECT_TRUE(reader.Words(QAccessible::DescriptionChanged, "progressChart").contains(three));

    // The filters apply: the second level's one quiz alone.
    Choose(*dlg, "levelFilter", "Multi Note - Mid Octave");
    EXPECT_EQ(face->text(QAccessible::Description).left(8), "1 quiz. ");
}
