// The Statistics window's CSV export on a record of a few thousand answers: written on a
// thread of its own while the window answers, never under its name until whole, the same
// bytes as the record's export, one at a time, and safe to close the window on.
#include "StatisticsDlgFixture.h"

#include "record/StatisticsQuery.h"
#include "stats/CsvExportJob.h"
#include "stats/CsvNames.h"

#include <QDir>

namespace {

using namespace statstest;

class CsvExportTest : public StatisticsDlgTest {
protected:
    // 3,000 more answers over 60 quizzes of both namings, in the weeks before the fixture's.
    CsvExportTest() {
        for (int q = 0; q < 60; ++q) {
            const std::int64_t start = kNow - (90 - q) * kDayMs;
            const auto quiz = m_record.Quiz({start, q % 4, q % 2});
            for (int i = 0; i < 50; ++i) {
                const int note = 48 + (q * 7 + i * 5) % 37;
                m_record.Ask(quiz, {note}, {i % 3 == 0 ? note + 1 : note},
                             start + (i + 1) * kMinuteMs, 1.5);
            }
        }
    }
    static constexpr int kAnswers = 9 + 3000;

    // The file dialog answered with `target`, counting how often it is asked.
    CDialogAnswer AnswerWith(const QString& target) {
        return CDialogAnswer([this, target](QDialog& dialog) {
            ++m_asked;
            static_cast<QFileDialog&>(dialog).selectFile(target);
            return int(QDialog::Accepted);
        });
    }
    static stats::CCsvExportJob& Job(CStatisticsDlg& dlg) {
        return *dlg.findChild<stats::CCsvExportJob*>("csvExportJob");
    }
    static void WaitHeld(CStatisticsDlg& dlg) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Job(dlg).IsHeld(); }, 30000));
    }
    static void WaitExported(CStatisticsDlg& dlg) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.IsExporting(); }, 30000));
    }
    static QByteArray Bytes(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)");
    }
    static QStringList Files(const QTemporaryDir& dir) {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    int m_asked = 0;
};

TEST_F(CsvExportTest, TheExportIsWrittenOnAThreadOfItsOwnWhileTheWindowAnswers) {
    auto dlg = Open();
    ASSERT_EQ(Text(*dlg, "quizzesValue"), "62");
    QTemporaryDir out;
    const QString target = out.filePath("answers.csv");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier export\r\n");
    }
    const auto answer = AnswerWith(target);
    auto* button = dlg->findChild<QPushButton*>("exportButton");
    Job(*dlg).HoldAfterRows(1000);
    QTest::mouseClick(button, Qt::LeftButton);
    WaitHeld(*dlg);

    // A third of the way through: the window reads and shows other figures meanwhile.
    EXPECT_TRUE(dlg->IsExporting());
    EXPECT_TRUE(Text(*dlg, "statusLabel").startsWith("Exporting to "))
        << Text(*dlg, "statusLabel").toStdString();
    Choose(*dlg, "modeFilter", "Carnatic");
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "31");
    // The name chosen keeps the earlier file until the new one is whole.
    EXPECT_EQ(Bytes(target), "an earlier export\r\n");
    // One export at a time: the button waits for this one.
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(m_asked, 1);

    Job(*dlg).Resume();
    WaitExported(*dlg);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(Text(*dlg, "statusLabel"), "Exported to " + QDir::toNativeSeparators(target) + ".");
    EXPECT_EQ(Files(out), QStringList{"answers.csv"}) << Files(out).join(' ').toStdString();
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // Byte for byte the record's own export, with the names the window spells; every answer.
    const QString direct = out.filePath("direct.csv");
    QString error;
    ASSERT_TRUE(record::CStatisticsQuery(m_record.Path())
                    .ExportCsv(direct, &error, stats::CsvNames(Map(*dlg).Spelling().sa)))
        << error.toStdString();
    const QByteArray bytes = Bytes(target);
    EXPECT_EQ(bytes, Bytes(direct));
    EXPECT_EQ(bytes.count("\r\n"), 1 + kAnswers);
    EXPECT_TRUE(bytes.contains(",Carnatic,")) << bytes.left(400).toStdString();
}

TEST_F(CsvExportTest, ClosingTheWindowDuringAnExportLeavesAWholeFileOrNone) {
    auto dlg = Open();
    QTemporaryDir out;
    const QString first = out.filePath("first.csv");
    const QString second = out.filePath("second.csv");
    {
        // Closed (hidden) while it writes: the export goes on and is told when shown again.
        const auto answer = AnswerWith(first);
        Job(*dlg).HoldAfterRows(500);
        QTest::mouseClick(dlg->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
        WaitHeld(*dlg);
        dlg->close();
        Job(*dlg).Resume();
        WaitExported(*dlg);
        EXPECT_EQ(Bytes(first).count("\r\n"), 1 + kAnswers);
        EXPECT_EQ(Text(*dlg, "statusLabel"),
                  "Exported to " + QDir::toNativeSeparators(first) + ".");
    }
    {
        // Gone while it writes (the program ends): abandoned at once, its temporary file
        // removed, nothing under the name chosen.
        dlg->show();
        const auto answer = AnswerWith(second);
        Job(*dlg).HoldAfterRows(500);
        QTest::mouseClick(dlg->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
        WaitHeld(*dlg);
        EXPECT_FALSE(QFile::exists(second));
        dlg.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(Files(out), QStringList{"first.csv"}) << Files(out).join(' ').toStdString();
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

} // namespace
