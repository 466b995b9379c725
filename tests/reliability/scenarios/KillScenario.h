#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

namespace TestSeams {
class Installed;
}

// The save paths of the kill harness, one entry each. A child process performs saves through a
// path, one per save id, and reports each save that returned success; the parent kills it at a
// random instant and judges what the program folder holds against what was reported.
namespace KillHarness {

// One thing a save writes that must be there whole or not at all: a record's row, a contract's row
// with its stored copy, a user's row, the company information.
struct StoredUnit {
    QString key;        // which unit: a record's tag, a contract's save id, "company"
    qint64 version = 0; // the save id whose payload it holds
    QString problem;    // what is wrong with it; empty when it is whole
};

// More saves than a child makes between two kills: the run n of a folder saves ids from
// n * IdsPerRun on, so no two runs share an id and a later run's ids are greater.
constexpr qint64 IdsPerRun = 100000;

// Performs the save of one id through the real save path; true when that path reported success.
using Saver = std::function<bool(qint64 id)>;

// An entry of the table (KillScenarios.cpp). To add a save path:
//   - name: letters and digits;
//   - start: builds the window (never shown) or finds the function once, and answers a Saver that
//     puts the payload of an id on it and runs its real save (the window's own save, or the function
//     its save calls), answering true only when that save reported success (its result, the
//     dialog's result, its success hook or box);
//   - writes: the keys of the units the save of an id writes (several for a save of several units);
//   - stored: reads every unit of this kind back from the folder (forEachAdminRow, files) and says
//     for each its key, the id whose payload it holds and what differs from that payload; anything
//     that belongs to no whole unit (a stray row or file) is a unit with a problem;
//   - settle: only when the console repairs something at its next start before it shows it.
// The payload of an id is a pure function of the id, shared by the saver and the reader; a save
// that updates can take odd ids for the unit the even id before inserted (tagOf, writesTag).
struct Scenario {
    // Letters and digits only: it names the test case and the child's argument.
    const char* name;
    // Child: called once per child run with the program folder as ProgramFolder's root, the seams
    // doubled (boxes answered with their first button) and a supervisor signed on.
    std::function<Saver(TestSeams::Installed& seams)> start;
    // The keys of the units the save of an id writes.
    std::function<QStringList(qint64 id)> writes;
    // Parent, may be empty: what the console does to the folder on its next start before it shows
    // anything of this kind, run with the folder as ProgramFolder's root.
    std::function<void()> settle;
    // Parent: every unit of this kind the folder holds, read with the folder as ProgramFolder's root.
    std::function<std::vector<StoredUnit>()> stored;
};

const std::vector<Scenario>& Scenarios();
const Scenario* Find(const QString& name);

// What is wrong with the folder's units, given the ids whose saves were reported: a unit that is
// not whole, stored twice or holding a payload no save writes to it, and a reported save whose
// unit is missing or holds an earlier save. Empty when the folder is sound.
QStringList Judge(const Scenario& scenario, const std::set<qint64>& confirmed,
                  const std::vector<StoredUnit>& stored);

// `PRAGMA integrity_check` of a database file, its rows joined: "ok" for a sound file.
QString IntegrityCheck(const QString& file);

} // namespace KillHarness
