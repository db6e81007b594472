/*
 * Keeps notes in the settings while a backup, restore or deletion runs, and turns notes that
 * outlived their run into messages for the user. The constructors write the notes and the
 * destructors remove them, so they remain only when the process ended without unwinding. Further
 * notes mark the steps after which the outcome changes. At the next start a cut deletion is read
 * with cutDeletion, its outcome is recorded with deletionChecked, and tidyUp then words the
 * messages, deletes leftover files and clears the notes.
 */
#include "UnfinishedRuns.h"

#include <platform/Settings.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kBackup = QStringLiteral("Unfinished/Backup");
const QString kBackupStarted = QStringLiteral("Unfinished/BackupStarted");
const QString kRestore = QStringLiteral("Unfinished/Restore");
const QString kStaging = QStringLiteral("Unfinished/RestoreStaging");
const QString kSwapping = QStringLiteral("Unfinished/RestoreSwapping");
const QString kKept = QStringLiteral("Unfinished/RestoreKept");
const QString kDelete = QStringLiteral("Unfinished/Delete");
const QString kDeleteCut = QStringLiteral("Unfinished/DeleteCut");
const QString kDeleteGroups = QStringLiteral("Unfinished/DeleteGroups");
const QString kDeleteCommitting = QStringLiteral("Unfinished/DeleteCommitting");
const QString kDeleteTookPlace = QStringLiteral("Unfinished/DeleteTookPlace");

// Each note is on disk before the step it announces (the handle writes as it goes).
void note(const QString& key, const QVariant& value)
{
    Settings::open()->setValue(key, value);
}

void forget(const QStringList& keys)
{
    const auto s = Settings::open();
    for (const QString& k : keys)
        s->remove(k);
}

const QString kNotFinished = QStringLiteral("は、途中で終了したため完了していません。");

// Judges the run by two traces: a leftover .part file, and whether the target was modified since
// the start. With a start at 5000 ms, a target modified at 7000 counts as finished and gives an
// empty text; one modified at 3000 is the earlier backup, still in place.
QString unfinishedBackup(const QSettings& s)
{
    const QString file = s.value(kBackup).toString();
    const qint64 started = s.value(kBackupStarted).toLongLong();
    const QString part = file + QStringLiteral(".part");
    // Remembered before the removal, because the checks and the wording below depend on whether
    // the part was there.
    const bool leftPart = QFileInfo::exists(part);
    if (leftPart && !QFile::remove(part))
        qWarning().noquote() << "the part of an unfinished backup stays at" << part;
    const QFileInfo target(file);
    // Put in place as the run's very last step: then it finished, only the note was left.
    if (!leftPart && target.exists() && target.lastModified().toMSecsSinceEpoch() >= started)
        return {};
    QString text = QStringLiteral("前回のデータベースのバックアップ") + kNotFinished;
    if (leftPart)
        text += QStringLiteral("\r\n作りかけのバックアップファイルは削除しました。");
    text += target.exists()
                ? QStringLiteral("\r\n\r\n※バックアップファイル「%1」は置き換えられていません（それより前のバックアップのままです）。")
                : QStringLiteral("\r\n\r\n※バックアップファイル「%1」は作られていません。");
    text += QStringLiteral("\r\n※データベースはそのままです。");
    return text.arg(QDir::toNativeSeparators(file));
}

// The kept-backup note is looked at first, because with it the outcome cannot be told from files.
// Otherwise the swapping note and the staged file decide together: the note with the file gone
// means the switch took place, while the note with the file still there means it did not.
QString unfinishedRestore(const QSettings& s)
{
    const QString kept = s.value(kKept).toString();
    if (!kept.isEmpty()) {
        // A server's database was being replaced: only the server knows how far it got.
        return QStringLiteral("前回のデータベースの復元") + kNotFinished +
               QStringLiteral("\r\n\r\n※データベースが復元前のままか、復元した内容かは確かめられません。"
                              "\r\n※復元前のデータベースは次のバックアップファイルに残してあります。\r\n　%1")
                   .arg(QDir::toNativeSeparators(kept));
    }
    const QString staging = s.value(kStaging).toString();
    const bool swapping = Settings::readFlag(s, kSwapping, false);
    const bool leftStaging = !staging.isEmpty() && QFileInfo::exists(staging);
    if (leftStaging && !QFile::remove(staging))
        qWarning().noquote() << "the file of an unfinished restore stays at" << staging;
    // The rename is one step: the staged file is either still beside the live one or in its place.
    if (swapping && !leftStaging)
        return QStringLiteral("前回のデータベースの復元は、復元したデータベースに切り替えた直後に終了しました。"
                              "\r\n\r\n※データベースはバックアップから復元した内容になっています。");
    QString text = QStringLiteral("前回のデータベースの復元") + kNotFinished;
    if (leftStaging)
        text += QStringLiteral("\r\n作りかけのデータベースファイルは削除しました。");
    return text + QStringLiteral("\r\n\r\n※データベースは復元前の状態のままです。");
}

// A deletion is one transaction: a kill before its commit leaves none of it; during the commit the
// start-up reads from the data whether it had gone through.
QString unfinishedDeletion(const QSettings& s)
{
    // Three states: the true text, the false text, or empty when the check gave no answer. Only
    // the empty one, together with the committing note, leads to the message that the outcome is
    // unknown.
    const QString checked = s.value(kDeleteTookPlace).toString();
    const bool committing = Settings::readFlag(s, kDeleteCommitting, false);
    if (checked == Settings::flagText(true))
        return QStringLiteral("前回のデータの削除は、終了する直前に完了していました。"
                              "\r\n\r\n※指定した日付までのデータは削除されています。");
    if (committing && checked != Settings::flagText(false))
        return QStringLiteral("前回のデータの削除は、途中で終了しました。"
                              "\r\n\r\n※削除が完了したかどうかを確かめられませんでした。データを確認してください。");
    return QStringLiteral("前回のデータの削除") + kNotFinished +
           QStringLiteral("\r\n\r\n※データは削除されていません（削除を始める前のままです）。");
}

}  // namespace

// The details go in before the database note, which is the one cutDeletion and tidyUp look for, so
// a run cut short in between is not taken for a deletion with missing details. Old commit and
// outcome notes go first, or they would be read as this run's.
UnfinishedRuns::Deletion::Deletion(const QString& database, const QDate& cut, bool genka, bool uriage, bool koji)
{
    forget({kDeleteCommitting, kDeleteTookPlace});
    note(kDeleteCut, cut.toString(Qt::ISODate));
    // One letter per chosen group: genka and koji without uriage give "GK".
    note(kDeleteGroups, QString(genka ? QStringLiteral("G") : QString()) + (uriage ? QStringLiteral("U") : QString()) +
                            (koji ? QStringLiteral("K") : QString()));
    note(kDelete, database);
}

UnfinishedRuns::Deletion::~Deletion()
{
    // The note that marks the run goes first, so being cut off here leaves only details that
    // nobody looks at.
    forget({kDelete, kDeleteCut, kDeleteGroups, kDeleteCommitting, kDeleteTookPlace});
}

// Must be called before the commit starts; a run ended without this note and without a recorded
// outcome is reported as having deleted nothing.
void UnfinishedRuns::Deletion::committing()
{
    note(kDeleteCommitting, Settings::flagText(true));
}

// Must be called before tidyUp, which removes the notes read here.
std::optional<UnfinishedRuns::CutDeletion> UnfinishedRuns::cutDeletion()
{
    const auto s = Settings::open();
    if (!s->contains(kDelete))
        return std::nullopt;
    CutDeletion d;
    d.database = s->value(kDelete).toString();
    d.cut = QDate::fromString(s->value(kDeleteCut).toString(), Qt::ISODate);
    const QString groups = s->value(kDeleteGroups).toString();
    d.genka = groups.contains(QLatin1Char('G'));
    d.uriage = groups.contains(QLatin1Char('U'));
    d.koji = groups.contains(QLatin1Char('K'));
    d.committing = Settings::readFlag(*s, kDeleteCommitting, false);
    return d;
}

// Without an answer nothing is written, and a deletion cut off during its commit is then reported
// as unconfirmed.
void UnfinishedRuns::deletionChecked(std::optional<bool> tookPlace)
{
    if (tookPlace)
        note(kDeleteTookPlace, Settings::flagText(*tookPlace));
}

UnfinishedRuns::Backup::Backup(const QString& file)
{
    // Written before the file name: without a start time it would read as 0, and any older backup
    // at the target would pass for a finished one.
    note(kBackupStarted, QDateTime::currentMSecsSinceEpoch());
    note(kBackup, file);
}

UnfinishedRuns::Backup::~Backup()
{
    forget({kBackup, kBackupStarted});
}

UnfinishedRuns::Restore::Restore(const QString& database)
{
    // A kept-backup note left from an earlier run would make unfinishedRestore report the wrong
    // kind of restore.
    forget({kStaging, kSwapping, kKept});
    note(kRestore, database);
}

UnfinishedRuns::Restore::~Restore()
{
    forget({kRestore, kStaging, kSwapping, kKept});
}

// Names the file that tidyUp deletes if the run is cut off, so it must be a file that may be lost.
void UnfinishedRuns::Restore::intoStaging(const QString& staging)
{
    note(kStaging, staging);
}

void UnfinishedRuns::Restore::swapping()
{
    note(kSwapping, Settings::flagText(true));
}

void UnfinishedRuns::Restore::keptAt(const QString& kept)
{
    note(kKept, kept);
}

QStringList UnfinishedRuns::tidyUp()
{
    QStringList said;
    const auto s = Settings::open();
    if (s->contains(kBackup)) {
        if (const QString t = unfinishedBackup(*s); !t.isEmpty())
            said << t;
    }
    if (s->contains(kRestore))
        said << unfinishedRestore(*s);
    if (s->contains(kDelete))
        said << unfinishedDeletion(*s);
    // Cleared even when a finished backup produced no message, so each run is reported at one
    // start only.
    for (const QString& k : {kBackup, kBackupStarted, kRestore, kStaging, kSwapping, kKept, kDelete, kDeleteCut,
                             kDeleteGroups, kDeleteCommitting, kDeleteTookPlace})
        s->remove(k);
    return said;
}
