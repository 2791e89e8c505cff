/*
 * Turns each kept row into one compact JSON line and back, appends those lines to the file beside
 * the record with a forced write to disk, and reads them back to replay into a run. RowJson and
 * RowOf mirror each other kind by kind, and a row's kind travels as its name in kKinds. Append
 * opens the file on the first row and keeps it open until SetRecord or Remove closes it. Replay
 * hands the rows read back to CRunRows under new ids, linking questions, attempts and ends through
 * maps from the ids in the journal to the new ones.
 */
#include "PendingJournal.h"

#include "RunRows.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace record {

namespace {

// Each name's position is the Kind value it stands for: RowJson indexes with
// static_cast<int>(kind) and RowOf casts the found index back, so a new kind needs its name at the
// same position as in the enum.
constexpr const char* kKinds[] = {"quiz", "question", "attempt", "end", "drill", "sa"};
constexpr int kKindCount = int(std::size(kKinds));

QJsonArray NotesJson(const Notes& notes) {
    QJsonArray array;
    for (int note : notes)
        array.append(note);
    return array;
}

// Entries that are not numbers or lie outside 0..127 are left out, and the row still reads.
Notes NotesOf(const QJsonValue& value) {
    Notes notes;
    for (const QJsonValue& note : value.toArray())
        if (note.isDouble() && note.toInt(-1) >= 0 && note.toInt(-1) <= 127)
            notes.push_back(note.toInt());
    return notes;
}

// Ids and times do not fit a double's exact range as numbers of JSON may: kept as text.
QString Big(std::int64_t value) {
    return QString::number(value);
}

// A missing or non-text value reads as 0, which the id checks in RowOf then turn down.
std::int64_t BigOf(const QJsonValue& value) {
    return value.toString().toLongLong();
}

QJsonObject ScoreJson(const SQuizScore& score) {
    return {{"line", score.scoreLine},
            {"score", score.score},
            {"accuracy", score.accuracy},
            {"efficiency", score.efficiency}};
}

// A sung note as [target, Hz, cents, ms].
QJsonArray SungJson(const std::vector<SSungNote>& sung) {
    QJsonArray array;
    for (const SSungNote& note : sung)
        array.append(QJsonArray{note.targetNote, note.medianHz, note.centsOffset, note.durationMs});
    return array;
}

std::vector<SSungNote> SungOf(const QJsonValue& value) {
    std::vector<SSungNote> sung;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonArray note = item.toArray();
        // A note that is not four values long, or whose target is outside 0..127, is skipped. The
        // duration is not checked and reads as 0 when it is absent.
        const int target = note.at(0).toInt(-1);
        if (note.size() != 4 || target < 0 || target > 127 || !note.at(1).isDouble() ||
            !note.at(2).isDouble())
            continue;
        sung.push_back({target, note.at(1).toDouble(), note.at(2).toDouble(), note.at(3).toInt()});
    }
    return sung;
}

// A missing accuracy or efficiency reads as 1.0, a missing score as 0 and a missing line as empty.
SQuizScore ScoreOf(const QJsonObject& json) {
    return {json["line"].toString(), json["score"].toInt(), json["accuracy"].toDouble(1.0),
            json["efficiency"].toDouble(1.0)};
}

QJsonObject RowJson(const CPendingJournal::SRow& row) {
    using Kind = CPendingJournal::Kind;
    // Every row carries its kind and both ids, each id as text, whatever the kind. The fields that
    // follow depend on the kind.
    QJsonObject json{{"kind", kKinds[static_cast<int>(row.kind)]},
                     {"id", Big(row.id)},
                     {"quiz", Big(row.quizId)}};
    switch (row.kind) {
    case Kind::Quiz:
        json["startedAt"] = Big(row.quiz.startedAt);
        json["utcOffset"] = row.quiz.utcOffset;
        json["level"] = row.quiz.level;
        json["mode"] = row.quiz.mode;
        json["instrument"] = row.quiz.instrument;
        json["output"] = row.quiz.outputDevice;
        json["questions"] = row.quiz.questions;
        json["drill"] = row.quiz.drill;
        json["context"] = row.quiz.context;
        json["practice"] = row.quiz.practiceNotes;
        break;
    case Kind::Question:
        json["number"] = row.number;
        json["notes"] = NotesJson(row.notes);
        json["name"] = row.name;
        break;
    case Kind::Attempt: {
        const SAttempt& a = row.attempt;
        json["question"] = Big(a.questionId);
        json["attempt"] = a.attempt;
        json["answeredAt"] = Big(a.answeredAt);
        json["asked"] = NotesJson(a.asked);
        json["answer"] = NotesJson(a.answer);
        json["right"] = a.right;
        json["replays"] = a.replays;
        json["retries"] = a.retries;
        // Written only when set. RowOf sets seconds only when the key holds a number, so an unset
        // value stays unset after being written and read back.
        if (a.seconds)
            json["seconds"] = *a.seconds;
        json["askedName"] = a.askedName;
        json["answerName"] = a.answerName;
        if (!a.sung.empty())
            json["sung"] = SungJson(a.sung);
        json["score"] = ScoreJson(row.score);
        break;
    }
    case Kind::End:
        json["endedAt"] = Big(row.endedAt);
        json["score"] = ScoreJson(row.score);
        break;
    case Kind::Drill:
        json["level"] = row.level;
        // The drill state is raw bytes, so it goes into the JSON string as base64 text.
        json["state"] = QString::fromLatin1(row.state.toBase64());
        break;
    case Kind::SaCheck:
        json["checkedAt"] = Big(row.saCheck.checkedAt);
        json["utcOffset"] = row.saCheck.utcOffset;
        json["sa"] = row.saCheck.saNote;
        json["mean"] = row.saCheck.meanCents;
        json["spread"] = row.saCheck.spreadCents;
        json["drift"] = row.saCheck.driftCents;
        json["ms"] = row.saCheck.durationMs;
        break;
    }
    return json;
}

bool RowOf(const QJsonObject& json, CPendingJournal::SRow* row) {
    using Kind = CPendingJournal::Kind;
    // A kind that is not in kKinds makes the row unreadable, and Read leaves it out.
    const QString kind = json["kind"].toString();
    int index = 0;
    while (index < kKindCount && kind != kKinds[index])
        ++index;
    if (index == kKindCount)
        return false;
    row->kind = static_cast<Kind>(index);
    row->id = BigOf(json["id"]);
    row->quizId = BigOf(json["quiz"]);
    switch (row->kind) {
    case Kind::Quiz:
        row->quiz = {BigOf(json["startedAt"]),   json["utcOffset"].toInt(),
                     json["level"].toInt(),      json["mode"].toInt(),
                     json["instrument"].toInt(), json["output"].toString(),
                     json["questions"].toInt(),  json["drill"].toBool(),
                     json["context"].toInt(),    json["practice"].toString()};
        // The return says whether the row can be used. A quiz needs its own id, a question its own
        // id and its quiz's, an attempt its question and quiz, an end its quiz, and an Sa check a
        // time. A drill row needs none of them.
        return row->id > 0;
    case Kind::Question:
        row->number = json["number"].toInt();
        row->notes = NotesOf(json["notes"]);
        row->name = json["name"].toString();
        return row->id > 0 && row->quizId > 0;
    case Kind::Attempt: {
        SAttempt& a = row->attempt;
        a.questionId = BigOf(json["question"]);
        // An attempt number that is missing reads as 1.
        a.attempt = json["attempt"].toInt(1);
        a.answeredAt = BigOf(json["answeredAt"]);
        a.asked = NotesOf(json["asked"]);
        a.answer = NotesOf(json["answer"]);
        a.right = json["right"].toBool();
        a.replays = json["replays"].toInt();
        a.retries = json["retries"].toInt();
        if (json["seconds"].isDouble())
            a.seconds = json["seconds"].toDouble();
        a.askedName = json["askedName"].toString();
        a.answerName = json["answerName"].toString();
        a.sung = SungOf(json["sung"]);
        row->score = ScoreOf(json["score"].toObject());
        return a.questionId > 0 && row->quizId > 0;
    }
    case Kind::End:
        row->endedAt = BigOf(json["endedAt"]);
        row->score = ScoreOf(json["score"].toObject());
        return row->quizId > 0;
    case Kind::Drill:
        row->level = json["level"].toInt();
        row->state = QByteArray::fromBase64(json["state"].toString().toLatin1());
        return true;
    case Kind::SaCheck:
        row->saCheck = {BigOf(json["checkedAt"]), json["utcOffset"].toInt(), json["sa"].toInt(),
                        json["mean"].toDouble(),  json["spread"].toDouble(), json["drift"].toDouble(),
                        json["ms"].toInt()};
        return row->saCheck.checkedAt > 0;
    }
    return false;
}

} // namespace

// Closing the open file here makes the next Append open the file at the new path.
void CPendingJournal::SetRecord(const QString& path) {
    m_file.close();
    m_path = PathFor(path);
}

bool CPendingJournal::Append(const SRow& row, QString* error) {
    // The file is opened, and created if need be, only when the first row comes, and then stays
    // open across rows.
    if (!m_file.isOpen()) {
        m_file.setFileName(m_path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *error = m_file.errorString();
            return false;
        }
    }
    // A line cut short by an earlier kill ends here, so the new row starts a line of its own.
    const QByteArray line =
        "\n" + QJsonDocument(RowJson(row)).toJson(QJsonDocument::Compact) + "\n";
    // A short write, or a failure to flush Qt's buffer, fails the append. _commit or fsync then
    // pushes the bytes from the system to the disk.
    bool ok = m_file.write(line) == line.size() && m_file.flush();
#ifdef Q_OS_WIN
    ok = ok && ::_commit(m_file.handle()) == 0;
#else
    ok = ok && ::fsync(m_file.handle()) == 0;
#endif
    if (!ok)
        *error = m_file.errorString();
    return ok;
}

std::vector<CPendingJournal::SRow> CPendingJournal::Read() const {
    std::vector<SRow> rows;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    // Each line is parsed on its own, so a bad or cut line costs only itself.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        SRow row;
        if (document.isObject() && RowOf(document.object(), &row))
            rows.push_back(std::move(row));
    }
    return rows;
}

bool CPendingJournal::Exists() const {
    return QFileInfo::exists(m_path);
}

void CPendingJournal::Remove() {
    m_file.close();
    QFile::remove(m_path);
}

void CPendingJournal::Replay(const std::vector<SRow>& rows, CRunRows& run,
                             std::map<int, QByteArray>& drill, std::int64_t* lastId) {
    // Ids of their own, past every id of the journal: rows given from now on and appended to
    // it never share an id with the rows read back.
    for (const SRow& row : rows)
        *lastId = std::max({*lastId, row.id, row.quizId, row.attempt.questionId});
    std::map<std::int64_t, std::int64_t> quizzes;
    std::map<std::int64_t, std::int64_t> questions;
    for (const SRow& row : rows) {
        // The quiz is looked up before the switch because questions, attempts and ends all need
        // it. A Quiz row does not use it.
        const auto quiz = quizzes.find(row.quizId);
        switch (row.kind) {
        case Kind::Quiz:
            // Maps the quiz's journal id to the id from run.Quiz. A question, attempt or end whose
            // quiz or question was not read earlier in the journal finds no entry and is dropped.
            quizzes[row.id] = run.Quiz(row.quiz, ++*lastId);
            break;
        case Kind::Question:
            if (quiz != quizzes.end())
                questions[row.id] =
                    run.Question(quiz->second, row.number, row.notes, row.name, ++*lastId);
            break;
        case Kind::Attempt:
            if (const auto question = questions.find(row.attempt.questionId);
                quiz != quizzes.end() && question != questions.end()) {
                // The attempt is copied so that its question id can point at the question as
                // replayed, not at the id from the journal.
                SAttempt attempt = row.attempt;
                attempt.questionId = question->second;
                run.Attempt(quiz->second, attempt, row.score);
            }
            break;
        case Kind::End:
            if (quiz != quizzes.end())
                run.End(quiz->second, row.endedAt, row.score);
            break;
        case Kind::Drill:
            // A later state for the same level replaces an earlier one.
            drill[row.level] = row.state;
            break;
        case Kind::SaCheck:
            // An Sa check belongs to no quiz, so it goes to the run without any mapping.
            run.SaCheck(row.saCheck);
            break;
        }
    }
}

} // namespace record
