#pragma once

#include <QString>
#include <QStringList>

struct ReleaseManifest;

// The rules of the online update that need no window: reading the update service's reply, the
// file list and its names, the file addresses, the progress step, the transfer-state texts and
// the failures of a run with their retry question.
namespace OnlineUpdate {

// The passport that the update service expects for this installation: db\config's
// UpdatePassport.txt (first line, GB18030). The agency's public key is StagedUpdate's setting.
QString PassportSetting();
// The passport, blanks around it dropped; empty when missing.
QString ReadPassport();

// The service's reply: a three-character status compared as a number with 0, then the payload.
struct ServiceReply {
    enum Kind {
        NotANumber, // also the empty reply of a failed call
        Refused,    // below 0: the payload is a message for the user
        ListAddress // 0 or above: the payload is the address of the file list
    };
    Kind kind = NotANumber;
    QString payload;
};
ServiceReply ReadServiceReply(const QString& reply);

// The file list: lines separated by CR LF (bare LF ends do not separate), kept as they stand.
// Line 0 is the base address of the release files, line 1 the version, then one name a line.
QStringList SplitFileList(const QString& text);
// A file line that is skipped: empty once blanks are trimmed (it still counts in the progress).
bool IsBlankLine(const QString& line);
// The 0-based index of the first file line that is neither blank nor a plain file name, or -1.
int FirstUnsafeName(const QStringList& lines);
// True when the list's file names (lines from 2 on, blank lines skipped) are the manifest's, each
// once and spelled exactly as signed: the list can neither leave a signed file out nor add one, nor
// have a file fetched and installed under a name its installer does not look for.
bool ListMatchesManifest(const QStringList& lines, const ReleaseManifest& manifest);
// NormalizeUrl of base, "/", version, "/" and the name, so a base ending in "/" is not doubled.
QString FileAddress(const QString& base, const QString& version, const QString& name);
// What each line from 2 on adds to the progress: 100 divided by their number (0 without any).
double ProgressStep(int lineCount);

// The text of the transfer-state line for a state of the transfer (ModInet::TransferState); the
// completed response (12) empties the line.
QString TransferStateText(int state);

// The failures of a run. Each has a positive error number, so each asks the retry question.
enum class Failure {
    NoServiceReply = 101,  // the service call failed (empty reply)
    UnreadableReply = 102, // the status is not a number
    ListNotFetched = 103,  // HTTP error, time-out, no success
    ListIncomplete = 104,  // fewer than two lines
    UnsafeFileName = 105,  // a name that is not a plain file name
    ListNotSigned = 106,   // the list's names are not the signed manifest's
    NoPublicKey = 201,     // no usable key in the settings file
    ManifestNotFetched = 202,
    BadSignature = 203,    // the manifest or its signature does not verify
    VersionMismatch = 204, // the manifest is for another version than the list's
    FileNotVerified = 205, // a file missing (its download failed) or not as the manifest says
    CopyFailed = 206,
    MarkerFailed = 207, // Update\download or the marker could not be created
    FolderFailed = 208, // the staging or update folder could not be made
    InstallerNotStarted = 301,
};
int ErrorNumber(Failure failure);
QString Description(Failure failure);
// The description, "，是否重试？", then "  错误代码：" (or without the two blanks) and the number.
QString RetryQuestion(Failure failure, bool blanks);

} // namespace OnlineUpdate
