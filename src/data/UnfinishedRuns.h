#pragma once
// Backups, restores and deletions of old data that a kill, a crash or a power cut ended part-way.
// Each run is noted in the settings store as it begins (and each step that changes what a kill would
// leave), and the note is taken away as it ends, whatever its outcome. A note found at the next start
// means the run never ended: tidyUp() removes what it left beside the files (a backup's
// "<file>.part", a restore's "<database>.restoring-…") and says, in a sentence for the user, what
// state the company is in; what a deletion left inside the database is mended before the database
// is opened (TDM_db_delete::mendCutDeletion).
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class UnfinishedRuns {
public:
    // A backup into file, from now until the object goes.
    class Backup {
    public:
        explicit Backup(const QString& file);
        ~Backup();
        Backup(const Backup&) = delete;
        Backup& operator=(const Backup&) = delete;
    };

    // A restore of the database at database (a plain path, or "server:path"), from now until the
    // object goes; the steps that change what a kill leaves are noted as they begin.
    class Restore {
    public:
        explicit Restore(const QString& database);
        ~Restore();
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;
        // A local restore writes into staging beside the live file.
        void intoStaging(const QString& staging);
        // The staged file is about to take the live file's place (one rename).
        void swapping();
        // A server's restore: the live database was first backed up to kept.
        void keptAt(const QString& kept);
    };

    // A deletion of old data in database (a plain path, or "server:path") up to cut, from now until
    // the object goes; committing() as its transaction is about to be committed.
    class Deletion {
    public:
        Deletion(const QString& database, const QDate& cut, bool genka, bool uriage, bool koji);
        ~Deletion();
        Deletion(const Deletion&) = delete;
        Deletion& operator=(const Deletion&) = delete;
        void committing();
    };
    // The deletion a kill cut short, as noted; none when every one ended.
    struct CutDeletion {
        QString database;
        QDate cut;
        bool genka = false, uriage = false, koji = false;
        bool committing = false;  // killed while it was being committed
    };
    static std::optional<CutDeletion> cutDeletion();
    // What the start-up found of it: whether it had taken place (nullopt: not known).
    static void deletionChecked(std::optional<bool> tookPlace);

    // At start-up, before the database is opened: removes the leftovers of runs that never ended and
    // forgets them; the sentences to show, one per run (none when every run ended).
    static QStringList tidyUp();
};
