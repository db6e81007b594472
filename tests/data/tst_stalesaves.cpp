// Two users of one company, each with the program's data modules on a connection of their own, open
// the same record; the first saves, then the second. Whatever the record, the second save is refused
// as a conflict after its rollback: nothing of the first user's save is lost, nothing of the second is
// written, and the second user's datasets still hold what was typed. A record the first user deleted
// is refused the same way and not written again. A save nobody came between goes through. Runs on
// the embedded engine (two attachments in one process) and, labelled "server", against a Firebird
// server.
#include <FixtureRows.h>
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_uriage.h>
#include <data/HaifuGrid.h>
#include <data/RowSums.h>
#include <data/UiHooks.h>
#include <dataset/ApplyResult.h>
#include <dataset/SaveBatch.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace staletest {

// Ids are ten-digit text, so leading zeros count and they are compared as strings. The code uses
// them as keys of rows it doesn't insert itself: kStock as the project of the stock receipt,
// kCommon as the vendor of the issues and as the project of the common cost, the other three as
// kinds of payment or receipt.
const QString kStock = u"0000000002"_s;
const QString kCommon = u"0000000000"_s;
const QString kCash = u"0000000001"_s;
const QString kNote = u"0000000004"_s;
const QString kDensai = u"0000000010"_s;
// The allocation is loaded and committed for this date. Its check reads T_HAIFU with the same date
// written out as '2024-05-31', so the two must be changed together.
const QDate kMonth(2024, 5, 31);

// One user of the program: the data modules on a connection of their own, and what the user read of
// an instrument and chose for it.
struct User {
    // m owns the connection, and s, u and haifu are built on its address. s and u stay null until
    // start(), and haifu until an allocation is opened.
    std::unique_ptr<TDM_db_m> m;
    std::unique_ptr<TDM_db_shiire> s;
    std::unique_ptr<TDM_db_uriage> u;
    std::unique_ptr<THaifuGrid> haifu;
    // Only the instrument records use these two: seen is the line as it stood when the user opened
    // it and goes back into the save unchanged, chosen is the text typed.
    TDM_db_uriage::ReceivableRow seen;
    QString chosen;

    explicit User(const sql::ConnectionParams& params)
        : m(std::make_unique<TDM_db_m>())
    {
        m->SQLC_DB.setParams(params);
        m->SQLC_DB.connect();
    }
    // The modules whose datasets take lookup fields: made once the lookups are there.
    void start()
    {
        s = std::make_unique<TDM_db_shiire>(&m->SQLC_DB);
        u = std::make_unique<TDM_db_uriage>(&m->SQLC_DB);
        u->reservationWait = [] {};
    }
    ~User()
    {
        // The grid and the two modules were given the address of the connection inside m, so they
        // go first and m last. The other way round they would be destroyed with a dangling
        // connection.
        haifu.reset();
        u.reset();
        s.reset();
        m.reset();
    }
    sql::Connection& conn() { return m->SQLC_DB; }
};

// The program's globals are the acting user's while it works.
struct Acting {
    // Each create, open, typing, save and delete runs inside one of these. The end sets the
    // globals to null, not to their former values, so scopes must follow one another: an inner one
    // would leave the outer one without modules. DM_db_lookup and DM_db_list are not switched, as
    // both users share them.
    explicit Acting(User& u)
    {
        DM_db_m = u.m.get();
        DM_db_shiire = u.s.get();
        DM_db_uriage = u.u.get();
    }
    ~Acting()
    {
        DM_db_m = nullptr;
        DM_db_shiire = nullptr;
        DM_db_uriage = nullptr;
    }
};

// Gives the first column of the first row, or an invalid QVariant when no row is found. The value
// is taken before the query is closed.
QVariant scalar(sql::Connection& c, const QString& text, const QVariant& id = {})
{
    sql::Query q(c, text);
    // Some statements have no :ID, such as the company's or the label sheet's. The parameter is
    // bound only where the text names it, so callers can pass the id every time.
    if (text.contains(u":ID"_s))
        q.setParam(u"ID"_s, id);
    q.open();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    return v;
}

void run(sql::Connection& c, const QString& text, const QVariantMap& params)
{
    fixture::rows::exec(c, text, params);
}

// Equal as the user sees them: numbers by value, anything else by its text.
bool sameValue(const QVariant& a, const QString& b)
{
    // Stored 15000.00 against typed "15000": both convert, and 15000 == 15000 holds although the
    // texts differ. Stored "甲" against "甲": neither converts, so the texts are compared. A null or
    // missing value gives an empty text, which matches no typed value used here.
    bool okA = false, okB = false;
    const double x = a.toString().toDouble(&okA), y = b.toDouble(&okB);
    return okA && okB ? x == y : a.toString() == b;
}

// A place of a record a user types into: a field of a row of one of its datasets, and the statement
// that reads what is stored there (the record's id bound as :ID).
struct Part {
    // Takes the user as argument, so one Part reaches the same place in either user's modules. It
    // is empty for an instrument, which is not typed into a dataset; refused() then leaves out its
    // check of pending changes.
    std::function<ClientDataSet&(User&)> dataSet;
    // Counted from 0 in the dataset, while the ROWS clause in the stored statement counts from 1.
    // Both must give the same order of rows, or the check reads another line than the one typed.
    int row = 0;
    QString field;
    QString stored;
    // The defaults suit text fields. Number fields need figures of their own, and the two should
    // differ wherever both users type into the same row, or the check couldn't tell whose value
    // was kept.
    QString first = u"甲"_s, second = u"乙"_s;  // what each user types
};

// What play() needs to act out any scenario on one sort of record. create, open, save and parts
// are needed each time; remove and exists only where the record is deleted; type and typed only
// where typeInto() and typedIn() don't fit.
struct Record {
    // Stores the record as the program does (the first user's modules act); its id.
    std::function<QString(User&)> create;
    std::function<void(User&, const QString&)> open;
    std::function<bool(User&)> save;
    // The program's delete of the record, where users delete it.
    std::function<bool(User&, const QString&)> remove;
    QString exists;  // counts the record's rows (:ID)
    // parts[0]: the record's own row; parts[1] and the last: two of its lines, where it has lines.
    QList<Part> parts;
    // A record typed otherwise than into a dataset field (an instrument's outcome, a ratio).
    std::function<void(User&, const Part&, const QString&)> type;
    // The text must come back exactly as typed: refused() compares it with the part's second value
    // as strings, not by number.
    std::function<QString(User&, const Part&)> typed;
};

ClientDataSet& at(ClientDataSet& ds, int row)
{
    // Moves the dataset's own cursor, so the row stays current for the caller, who edits or reads
    // it next.
    ds.first();
    ds.moveBy(row);
    return ds;
}

void typeInto(User& u, const Part& p, const QString& text)
{
    // A dataset already in an edit or insert state keeps it; only a browsing one is put into edit.
    // The post leaves the change pending in the dataset, where changeCount() counts it, and the
    // record's save writes it to the database afterwards.
    ClientDataSet& ds = at(p.dataSet(u), p.row);
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    // Given as text even for number fields, so the field does the conversion, as with keyboard
    // input.
    ds.fieldByName(p.field).setText(text);
    ds.post();
}

QString typedIn(User& u, const Part& p)
{
    return at(p.dataSet(u), p.row).fieldByName(p.field).asString();
}

// The save of an edit dialog without a routine of its own: its one dataset, as every record is saved.
bool dialogSave(ClientDataSet& ds)
{
    // A failure leaves here as an exception, not as false. refused() depends on that, since it
    // waits for an ApplyConflict.
    return SaveBatch(*ds.connection(), 0, ds.objectName()).add(ds).run().doneOrThrow();
}

// A part on the first row of a dataset of the main data module.
Part mainRow(ClientDataSet* TDM_db_m::*set, const char* field, const QString& stored, int row = 0)
{
    // The pointer to member picks the dataset out of whichever user's module is passed in. It is
    // applied to *u.m because unique_ptr has no ->* operator. first and second keep their defaults
    // unless the caller replaces them.
    return {[set](User& u) -> ClientDataSet& { return *((*u.m).*set); }, row, QString::fromLatin1(field), stored};
}

void openMain(User& u, ClientDataSet* TDM_db_m::*set, const char* param, const QString& id)
{
    // Closed first so that open() reads the rows anew with the new id. param is null for datasets
    // without a parameter, such as the company's.
    ClientDataSet& ds = *((*u.m).*set);
    ds.close();
    if (param)
        ds.setParam(QString::fromLatin1(param), id);
    ds.open();
}

// A master of one row saved by its edit dialog: opened by its id, its name typed.
Record dialogMaster(const char* table, const char* key, ClientDataSet* TDM_db_m::*set, const char* field,
                    const QString& insert, std::function<bool(TDM_db_m&, const QString&)> remove = {})
{
    // The row is inserted by plain SQL, and only opening, saving and deleting go through the
    // program. key serves twice: as the dataset's parameter in open and as the column in the
    // checking statements, so the two names must be equal.
    Record r;
    r.create = [insert](User& u) {
        const QString id = fixture::rows::nextId();
        // CD is the end of the id, "0000000123" giving "0123", which keeps codes apart within a
        // test. It is passed even where the insert doesn't name it, as for the remark.
        run(u.conn(), insert, {{u"ID"_s, id}, {u"CD"_s, id.right(4)}});
        return id;
    };
    // key is captured as a bare pointer, so it must be a string literal or otherwise outlive the
    // record. The other names are turned into QString at once.
    r.open = [set, key](User& u, const QString& id) { openMain(u, set, key, id); };
    r.save = [set](User& u) { return dialogSave(*((*u.m).*set)); };
    // Without a delete routine r.remove stays empty, and the Deleted scenario would fail on it.
    // Such records must therefore be listed under kept in laterSave_data().
    if (remove)
        r.remove = [remove](User& u, const QString& id) { return remove(*u.m, id); };
    const QString t = QString::fromLatin1(table), k = QString::fromLatin1(key);
    // For the customer this becomes SELECT COUNT(*) FROM T_CUSTMOR WHERE CUST_ID = :ID, and the
    // part below SELECT CUST_NAME FROM T_CUSTMOR WHERE CUST_ID = :ID.
    r.exists = u"SELECT COUNT(*) FROM %1 WHERE %2 = :ID"_s.arg(t, k);
    r.parts = {mainRow(set, field, u"SELECT %1 FROM %2 WHERE %3 = :ID"_s.arg(QString::fromLatin1(field), t, k))};
    return r;
}

// Who comes between the two saves.
enum class Scenario { Alone, SameRow, OtherLine, Deleted };

}  // namespace staletest

using namespace staletest;

// Qt Test calls init() and cleanup() round each data row, so every combination of record and
// scenario gets a new database, two new users and new fixture rows. The functions returning a
// Record only describe it; play() does the work: the first user creates it, both open it, and then
// the scenario decides who types and saves.
class tst_StaleSaves : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Both connect to the one database in db, which must outlive them.
    std::unique_ptr<User> one, two;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    // Ids of the fixture rows, filled in init(). Some records read them as soon as they are
    // described, such as the slip's person or the allocation's project, so recordNamed() must not
    // be called earlier.
    fixture::PurchaseWorld pw;
    fixture::SalesWorld sw;

    // Checks read through the first user's connection. What the second user wrote shows there only
    // once it is committed.
    sql::Connection& conn() { return one->conn(); }

    // ---- records as the program stores them

    QString vendorWithPrices(User& u, bool employee)
    {
        // One vendor row serves both sorts of record, told apart by the employee flag. The two
        // prices, 1000 and 2000, give the lines that the "another line" scenario needs.
        fixture::VendorRow v{employee ? u"W9"_s : u"V9"_s, employee ? u"作業員九郎"_s : u"九番商店"_s};
        v.employee = employee;
        const QString id = fixture::addVendor(u.conn(), v);
        fixture::addWorkerPrice(u.conn(), id, pw.item410, 1000);
        fixture::addWorkerPrice(u.conn(), id, pw.item430, 2000);
        return id;
    }
    Record vendor(bool employee)
    {
        Record r;
        r.create = [this, employee](User& u) { return vendorWithPrices(u, employee); };
        r.open = [](User& u, const QString& id) {
            openMain(u, &TDM_db_m::CDS_GYOSYA, "GYOSYA_ID", id);
            openMain(u, &TDM_db_m::CDS_G_KAMOKU, "GYOSYA_ID", id);
            u.m->G_KAMOKU_SAIMOKU_SET(id);
        };
        r.save = [](User& u) { return u.m->GYOSYA_COMMIT(); };
        r.remove = [](User& u, const QString& id) { return u.m->GYOSYA_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_GYOSYA WHERE GYOSYA_ID = :ID"_s;
        // arg() replaces every %1 at once, so arg(2) gives ROWS 2 TO 2, the second price alone.
        // The order by SAIMOKU_ID has to agree with the order of rows in CDS_G_KAMOKU.
        const QString price = u"SELECT JIKYU FROM T_GYOSYA_KAMOKU WHERE GYOSYA_ID = :ID ORDER BY SAIMOKU_ID ROWS %1 TO %1"_s;
        r.parts = {mainRow(&TDM_db_m::CDS_GYOSYA, "GYOSYA_NAME", u"SELECT GYOSYA_NAME FROM T_GYOSYA WHERE GYOSYA_ID = :ID"_s),
                   mainRow(&TDM_db_m::CDS_G_KAMOKU, "JIKYU", price.arg(1), 0),
                   mainRow(&TDM_db_m::CDS_G_KAMOKU, "JIKYU", price.arg(2), 1)};
        // Prices need figures. With another line changed, the first user's 1100 must replace 1000
        // in line one, while line two keeps its 2000 and never gets the second user's 1200.
        for (int i : {1, 2}) {
            r.parts[i].first = u"1100"_s;
            r.parts[i].second = u"1200"_s;
        }
        return r;
    }

    Record company()
    {
        Record r;
        // Nothing is stored, as the company's row is there already. The text only has to be
        // non-empty, because play() takes an empty id for a failed create; none of this record's
        // statements binds it.
        r.create = [](User&) { return u"company"_s; };
        r.open = [](User& u, const QString&) {
            openMain(u, &TDM_db_m::CDS_KAISYA, nullptr, {});
            openMain(u, &TDM_db_m::CDS_KOJI_KUBUN, nullptr, {});
        };
        r.save = [](User& u) { return u.m->KAISYA_COMMIT(); };
        // The condition on KOJI_KUBUN_ID2 and the order must single out the rows that the dataset
        // shows as its first and second.
        const QString kind = u"SELECT KYOKA_KUBUN FROM T_KOJI_KUBUN WHERE KOJI_KUBUN_ID2 IS NOT NULL "
                             "ORDER BY KOJI_KUBUN_ID1 ROWS %1 TO %1"_s;
        r.parts = {mainRow(&TDM_db_m::CDS_KAISYA, "KAISYA_NAME", u"SELECT KAISYA_NAME FROM T_KAISYA"_s),
                   mainRow(&TDM_db_m::CDS_KOJI_KUBUN, "KYOKA_KUBUN", kind.arg(1), 0),
                   mainRow(&TDM_db_m::CDS_KOJI_KUBUN, "KYOKA_KUBUN", kind.arg(2), 1)};
        return r;
    }

    Record userWithRights()
    {
        Record r;
        r.create = [](User& u) {
            const QString id = fixture::rows::nextId();
            run(u.conn(), u"INSERT INTO T_ACCOUNT (ACCOUNT_ID, ACCOUNT_CD, ACCOUNT_NAME) VALUES (:ID, :CD, '経理担当')"_s,
                {{u"ID"_s, id}, {u"CD"_s, id.right(2)}});
            // ROWS 2 takes the first two actions, so the user has exactly two rights, both '許可'.
            run(u.conn(), u"INSERT INTO T_ACC_ACTION (ACCOUNT_ID, ACTION_ID, KYOKA) "
                          "SELECT :ID, ACTION_ID, '許可' FROM T_ACTION ORDER BY ACTION_ID ROWS 2"_s,
                {{u"ID"_s, id}});
            return id;
        };
        r.open = [](User& u, const QString& id) {
            openMain(u, &TDM_db_m::CDS_ACCOUNT, "ACCOUNT_ID", id);
            openMain(u, &TDM_db_m::CDS_ACC_ACTION, "ACCOUNT_ID", id);
        };
        r.save = [](User& u) { return u.m->ACCOUNT_COMMIT(); };
        r.remove = [](User& u, const QString& id) { return u.m->ACCOUNT_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_ACCOUNT WHERE ACCOUNT_ID = :ID"_s;
        const QString right = u"SELECT KYOKA FROM T_ACC_ACTION WHERE ACCOUNT_ID = :ID ORDER BY ACTION_ID ROWS %1 TO %1"_s;
        r.parts = {mainRow(&TDM_db_m::CDS_ACCOUNT, "ACCOUNT_NAME", u"SELECT ACCOUNT_NAME FROM T_ACCOUNT WHERE ACCOUNT_ID = :ID"_s),
                   mainRow(&TDM_db_m::CDS_ACC_ACTION, "KYOKA", right.arg(1), 0),
                   mainRow(&TDM_db_m::CDS_ACC_ACTION, "KYOKA", right.arg(2), 1)};
        // Both users may type the same word here, since they type it into different rows. The
        // second row must still read '許可' after the refusal, which the comparison with the value
        // read beforehand shows.
        for (int i : {1, 2})
            r.parts[i].first = r.parts[i].second = u"不許可"_s;
        return r;
    }

    Record project()
    {
        Record r;
        r.create = [](User& u) { return fixture::addProject(u.conn(), u"K9"_s, u"九番工事"_s, QDate(2024, 4, 1), QDate(2025, 3, 31)); };
        r.open = [](User& u, const QString& id) { openMain(u, &TDM_db_m::CDS_KOJI, "KOJI_ID", id); };
        r.save = [](User& u) { return u.m->KOJI_COMMIT(); };
        r.remove = [](User& u, const QString& id) { return u.m->KOJI_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID = :ID"_s;
        r.parts = {mainRow(&TDM_db_m::CDS_KOJI, "KOJI_BIKOU", u"SELECT KOJI_BIKOU FROM T_KOJI WHERE KOJI_ID = :ID"_s)};
        return r;
    }

    Record contract()
    {
        Record r;
        r.create = [this](User& u) {
            return fixture::addContract(u.conn(), {sw.projectB, u"2"_s, u"追加工事"_s, QDate(2024, 5, 1), 200000, 20000, {}, sw.contractKind});
        };
        r.open = [](User& u, const QString& id) { openMain(u, &TDM_db_m::CDS_UKEOI, "K_ID", id); };
        r.save = [](User& u) { return dialogSave(*u.m->CDS_UKEOI); };
        r.remove = [](User& u, const QString& id) { return u.m->UKEOI_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_KEIYAKU WHERE K_ID = :ID"_s;
        r.parts = {mainRow(&TDM_db_m::CDS_UKEOI, "K_BIKOU", u"SELECT K_BIKOU FROM T_KEIYAKU WHERE K_ID = :ID"_s)};
        return r;
    }

    Record workTypeWithBudget()
    {
        Record r;
        r.create = [this](User& u) {
            // Two budget lines for the same vendor and project that differ only in account, 410
            // and 420. Ordering by KAMOKU_ID therefore gives them a fixed first and second place.
            const QString id = fixture::addWorkType(u.conn(), pw.project, u"09"_s, u"外構"_s);
            for (const char* account : {"410", "420"})
                run(u.conn(), u"INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID, YOSAN, TAX, YOSAN_KOMI) "
                              "VALUES (:ID, :K, :G, :P, 100000, 10000, 110000)"_s,
                    {{u"ID"_s, id}, {u"K"_s, QString::fromLatin1(account)}, {u"G"_s, pw.vendorRound}, {u"P"_s, pw.project}});
            return id;
        };
        r.open = [](User& u, const QString& id) {
            openMain(u, &TDM_db_m::CDS_KOSYU, "KOSYU_ID", id);
            openMain(u, &TDM_db_m::CDS_KOSYU_YOSAN, "KOSYU_ID", id);
        };
        r.save = [](User& u) { return u.m->KOSYU_COMMIT(); };
        r.remove = [](User& u, const QString& id) { return u.m->KOSYU_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_KOSYU WHERE KOSYU_ID = :ID"_s;
        const QString line = u"SELECT BIKOU FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :ID ORDER BY KAMOKU_ID ROWS %1 TO %1"_s;
        r.parts = {mainRow(&TDM_db_m::CDS_KOSYU, "KOSYU_BIKOU", u"SELECT KOSYU_BIKOU FROM T_KOSYU WHERE KOSYU_ID = :ID"_s),
                   mainRow(&TDM_db_m::CDS_KOSYU_YOSAN, "BIKOU", line.arg(1), 0),
                   mainRow(&TDM_db_m::CDS_KOSYU_YOSAN, "BIKOU", line.arg(2), 1)};
        return r;
    }

    // ---- purchase-side records

    // A slip of two lines of item M1 on project K1, saved by the program; its group.
    QString purchaseSlip(User& u, ClientDataSet* TDM_db_shiire::*set, const QString& person, const QString& item)
    {
        TDM_db_shiire& s = *u.s;
        ClientDataSet& ds = *(s.*set);
        // The new group id is set on the module before anything is opened, then read back for
        // opening. The slip opened under it is still empty, and the two lines are appended to it.
        s.SetDENPYO_GROUP_ID(s.NEW_D_GROUP_ID());
        openSlip(u, set, s.DENPYO_GROUP_ID(), person);
        for (const char* su : {"1", "2"}) {
            ds.append();
            ds.fieldByName(u"NOHIN_DATE"_s).setValue(QDate(2024, 4, 10));
            ds.fieldByName(u"SAIMOKU_CD"_s).setValue(item);
            ds.fieldByName(u"KOJI_ID"_s).setValue(pw.project);
            ds.fieldByName(u"SU"_s).setText(QString::fromLatin1(su));
            ds.fieldByName(u"TANKA"_s).setText(u"1000"_s);
            ds.post();
        }
        // The dataset decides the save routine: NIPPO_COMMIT for the daily report, DENPYO_COMMIT
        // for the purchase slip. A save that returns false gives an empty id, which play() reports
        // as a failed create.
        const bool saved = set == &TDM_db_shiire::CDS_NIPPO ? s.NIPPO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s)
                                                            : s.DENPYO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s);
        return saved ? s.DENPYO_GROUP_ID() : QString();
    }
    static void openSlip(User& u, ClientDataSet* TDM_db_shiire::*set, const QString& group, const QString& person)
    {
        // The module's group, person and period are set before the dataset is opened. The period
        // is April 2024, the month of the lines entered on the 10th, and both users open the slip
        // with the same values.
        TDM_db_shiire& s = *u.s;
        s.SetDENPYO_GROUP_ID(group);
        s.SetGYOSYA_ID(person);
        s.SetINPUT_S_DATE(QDate(2024, 4, 1));
        s.SetINPUT_E_DATE(QDate(2024, 4, 30));
        ClientDataSet& ds = *(s.*set);
        ds.close();
        ds.setParam(u"DENPYO_GROUP_ID"_s, group);
        ds.open();
    }
    Record slip(bool daily)
    {
        ClientDataSet* TDM_db_shiire::*set = daily ? &TDM_db_shiire::CDS_NIPPO : &TDM_db_shiire::CDS_DENPYO;
        // The daily report is for a worker with item R1, the purchase slip for a vendor with item
        // M1. Both are kept in T_DENPYO, so the statements below and the delete serve either.
        const QString person = daily ? pw.worker : pw.vendorRound;
        Record r;
        r.create = [this, set, person, daily](User& u) { return purchaseSlip(u, set, person, daily ? u"R1"_s : u"M1"_s); };
        r.open = [set, person](User& u, const QString& id) { openSlip(u, set, id, person); };
        r.save = [daily](User& u) {
            return daily ? u.s->NIPPO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s) : u.s->DENPYO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s);
        };
        r.remove = [](User& u, const QString& id) { return u.s->DENPYO_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :ID"_s;
        const QString remark = u"SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_GROUP_ID = :ID ORDER BY DENPYO_ID ROWS %1 TO %1"_s;
        auto line = [set, remark](int row) {
            return Part{[set](User& u) -> ClientDataSet& { return *((*u.s).*set); }, row, u"DENPYO_BIKOU"_s, remark.arg(row + 1)};
        };
        r.parts = {line(0), line(0), line(1)};
        // A loaded line is posted as the grid posts a remark: without its display fields' checks.
        r.type = [](User& u, const Part& p, const QString& text) {
            // The flag is raised only round the typing and is down again when the save runs.
            u.s->SetCALC_FIELD_FLG(true);
            typeInto(u, p, text);
            u.s->SetCALC_FIELD_FLG(false);
        };
        return r;
    }

    Record stockIssue()
    {
        Record r;
        r.create = [this](User& u) {
            // Stock of 10 at 1000 is received and 2 and 3 of it are issued to the project. The
            // fixed group ids 0000000900 and 0000000901 can't collide, as the database is new for
            // each test. The id returned is that of the receipt line, which OPEN_SYUKKO takes, not
            // that of the issues.
            const QString receipt = fixture::addLine(
                u.conn(), {{u"DENPYO_GROUP_ID"_s, u"0000000900"_s}, {u"GYOSYA_ID"_s, pw.vendorRound}, {u"NOHIN_DATE"_s, QDate(2024, 5, 10)},
                           {u"KOJI_ID"_s, kStock}, {u"KAMOKU_ID"_s, u"410"_s}, {u"SAIMOKU_ID"_s, pw.item410}, {u"SU"_s, 10},
                           {u"TANI"_s, u"本"_s}, {u"TANKA"_s, 1000}, {u"KINGAKU"_s, 10000}, {u"TAX_ID"_s, u"0000000001"_s},
                           {u"TAX_RITSU"_s, 10}, {u"NIPPO_FLG"_s, u"0"_s}});
            for (double su : {2.0, 3.0})
                fixture::addLine(u.conn(), {{u"DENPYO_GROUP_ID"_s, u"0000000901"_s}, {u"GYOSYA_ID"_s, kCommon},
                                            {u"NOHIN_DATE"_s, QDate(2024, 5, 12)}, {u"KOJI_ID"_s, pw.project},
                                            {u"SAIMOKU_ID"_s, pw.item410}, {u"KAMOKU_ID"_s, u"410"_s}, {u"SU"_s, su},
                                            {u"TANI"_s, u"本"_s}, {u"KINGAKU"_s, su * 1000}, {u"NIPPO_FLG"_s, u"2"_s}});
            // The receipt carries the totals of its issues: 2 + 3 = 5 in quantity and 2000 + 3000
            // = 5000 in amount. Whoever changes the issue lines above must change these too.
            run(u.conn(), u"UPDATE T_DENPYO SET SYUKKO_DENPYO_GROUP_ID = '0000000901', SYUKKO_SU = 5, SYUKKO_KINGAKU = 5000 "
                          "WHERE DENPYO_ID = :ID"_s,
                {{u"ID"_s, receipt}});
            return receipt;
        };
        r.open = [](User& u, const QString& id) { u.s->OPEN_SYUKKO(id); };
        r.save = [](User& u) { return u.s->SYUKKO_COMMIT(); };
        // The purchase slip of the receipt deleted takes its issues with it.
        r.remove = [](User& u, const QString&) { return u.s->DENPYO_DELETE(u"0000000900"_s); };
        // Counts the issues, not the receipt whose id is passed in. The statement names no :ID, so
        // scalar() leaves the id out.
        r.exists = u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000901'"_s;
        const QString remark = u"SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000901' ORDER BY DENPYO_ID ROWS %1 TO %1"_s;
        auto line = [remark](int row) {
            return Part{[](User& u) -> ClientDataSet& { return *u.s->CDS_SYUKKO; }, row, u"DENPYO_BIKOU"_s, remark.arg(row + 1)};
        };
        r.parts = {line(0), line(0), line(1)};
        r.type = [](User& u, const Part& p, const QString& text) {
            u.s->SetCALC_FIELD_FLG(true);
            typeInto(u, p, text);
            u.s->SetCALC_FIELD_FLG(false);
        };
        return r;
    }

    Record labourTable()
    {
        Record r;
        // The fiscal year's twelve months as the table's first save stores them.
        r.create = [](User& u) {
            // Opening the year provides the rows, so the first one is edited and none is appended.
            // The "2024" returned only marks success, since open and the checks don't use it.
            u.s->ROUMU_SAGAKU_OPEN(QDate(2024, 4, 1));
            ClientDataSet& ds = *u.s->CDS_ROUMU_SAGAKU;
            ds.first();
            ds.edit();
            ds.fieldByName(u"SHIHARAI"_s).setValue(100000);
            ds.post();
            return u.s->ROUMU_SAGAKU_COMMIT() ? u"2024"_s : QString();
        };
        r.open = [](User& u, const QString&) { u.s->ROUMU_SAGAKU_OPEN(QDate(2024, 4, 1)); };
        r.save = [](User& u) { return u.s->ROUMU_SAGAKU_COMMIT(); };
        // There is no condition on the year: the table holds only the year stored by create, so
        // ROWS 1 and ROWS 2 are its first two months.
        const QString month = u"SELECT SHIHARAI FROM T_ROUMU_SAGAKU ORDER BY NEN, TSUKI ROWS %1 TO %1"_s;
        auto row = [month](int i) {
            Part p{[](User& u) -> ClientDataSet& { return *u.s->CDS_ROUMU_SAGAKU; }, i, u"SHIHARAI"_s, month.arg(i + 1)};
            p.first = u"110000"_s;
            p.second = u"120000"_s;
            return p;
        };
        r.parts = {row(0), row(0), row(1)};
        return r;
    }

    Record paymentSlip()
    {
        Record r;
        r.create = [this](User& u) {
            const QString hojo = fixture::addSubAccount(u.conn(), u"410"_s, u"99"_s, u"値引"_s);
            // Two cash lines and one discount, so that the slip has rows in each of the three
            // tables the parts below refer to.
            fixture::PaymentRow p{pw.vendorRound, QDate(2024, 4, 30), 2024, 3, u"四捨五入"_s, {}, {}};
            p.lines = {{kCash, 10000, {}, {}, {}}, {kCash, 20000, {}, {}, {}}};
            p.discounts = {{hojo, u"410"_s, pw.project, {}, 1100, 100, 10}};
            return fixture::addPayment(u.conn(), p);
        };
        r.open = [](User& u, const QString& id) { u.s->KESSAI_OPEN(id); };
        // The header's sums from the lines, as the slip's Register puts them, then the save.
        r.save = [](User& u) {
            TDM_db_shiire& s = *u.s;
            // The sums go into the header before the commit, so they are saved together with the
            // lines. A user who changed just one line therefore saves a changed header as well.
            rowsums::putSums(*s.CDS_KES_MIDASHI, *s.CDS_KES_SYU, {{"SUM_KESSAI", "KESSAI"}, {"SUM_TAX", "TAX"}, {"SUM_KESSAI_KOMI", "KESSAI_KOMI"}});
            return s.KESSAI_COMMIT();
        };
        r.remove = [](User& u, const QString& id) { return u.s->KESSAI_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :ID"_s;
        auto part = [](ClientDataSet* TDM_db_shiire::*set, int row, const char* field, const QString& stored) {
            return Part{[set](User& u) -> ClientDataSet& { return *((*u.s).*set); }, row, QString::fromLatin1(field), stored};
        };
        const QString amount = u"SELECT KESSAI_KOMI FROM T_KES_SYU WHERE KES_GROUP_ID = :ID ORDER BY KES_SYU_ID ROWS %1 TO %1"_s;
        // The discount stands last, so "another line" sets a change to a payment line against one
        // to a row of another table of the same slip.
        r.parts = {part(&TDM_db_shiire::CDS_KES_MIDASHI, 0, "BIKOU", u"SELECT BIKOU FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :ID"_s),
                   part(&TDM_db_shiire::CDS_KES_SYU, 0, "KESSAI_KOMI", amount.arg(1)),
                   part(&TDM_db_shiire::CDS_KES_SYU, 1, "KESSAI_KOMI", amount.arg(2)),
                   part(&TDM_db_shiire::CDS_KES_NEBIKI, 0, "BIKOU", u"SELECT BIKOU FROM T_KES_NEBIKI WHERE KES_GROUP_ID = :ID"_s)};
        r.parts[1].first = r.parts[2].first = u"15000"_s;
        r.parts[1].second = r.parts[2].second = u"25000"_s;
        return r;
    }

    // The allocation of a month: the common expenses item shared between two projects by hand.
    Record allocation()
    {
        Record r;
        r.create = [this](User& u) {
            // The same cost of 100, or 110 with the second figure, is booked in May 2024 to both
            // projects and to the common one. Only the two real projects are flagged '配賦'.
            const QString hojo = fixture::addSubAccount(u.conn(), u"450"_s, u"45"_s, u"経費"_s, u"450"_s);
            const QString item = fixture::rows::nextId();
            run(u.conn(), u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID) "
                          "VALUES (:ID, 'E1', '共通経費', '450', :H)"_s,
                {{u"ID"_s, item}, {u"H"_s, hojo}});
            for (const QString& koji : {pw.project, pw.otherProject, kCommon}) {
                if (koji != kCommon)
                    fixture::setProjectColumns(u.conn(), koji, {{u"HAIFU_FLG"_s, u"配賦"_s}});
                fixture::addCostLine(u.conn(), koji, u"450"_s, 2024, 5, 100, 110, hojo, item);
            }
            // type and typed are not given the record's id, so the item is kept in the test object
            // for them.
            allocationItem = item;
            return item;
        };
        r.open = [](User& u, const QString&) {
            // Each opening makes a new grid on the user's own connection. The user keeps it,
            // because typing, saving and checking all happen after this call.
            u.haifu = std::make_unique<THaifuGrid>(&u.conn());
            u.haifu->HaifuTaxFlg = u"税抜"_s;
            QVERIFY2(u.haifu->load(kMonth), qPrintable(u.haifu->loadError()));
        };
        r.save = [](User& u) {
            // This routine reports a conflict as a result, while refused() expects an exception,
            // so the result is turned into one. Any other result but Saved gives false.
            const THaifuGrid::CommitResult c = u.haifu->HAIFU_COMMIT(kMonth);
            if (c == THaifuGrid::CommitResult::Conflict)
                throw ApplyConflict(u"allocation of the month"_s);
            return c == THaifuGrid::CommitResult::Saved;
        };
        // row and field are not used, as the record has its own type and typed. The dataset is
        // still given, so that refused() can check that the grid keeps its pending changes.
        Part p{[](User& u) -> ClientDataSet& { return *u.haifu->CDS_HAIFU; }, 0, {},
               u"SELECT HAIFU_RITSU FROM T_HAIFU WHERE SYUKEI_DATE = '2024-05-31' AND SAIMOKU_ID = :ID AND KOJI_ID = '%1'"_s.arg(pw.project)};
        // An amount is typed but a ratio is read back. The common cost is 100 without tax, so both
        // are the same figure: 60 out of 100 is 60 percent. Another cost in create would break
        // this.
        p.first = u"60"_s;
        p.second = u"70"_s;
        r.parts = {p};
        // The project's amount typed into the item's row, by hand.
        r.type = [this](User& u, const Part&, const QString& text) {
            ClientDataSet& ds = *u.haifu->CDS_HAIFU;
            // The filter is taken off first, so that locate() also finds the item's row when the
            // filter would hide it.
            ds.setFiltered(false);
            QVERIFY(ds.locate(u"SAIMOKU_ID;SORT_ID"_s, {allocationItem, int(THaifuGrid::LineRow)}));
            if (!u.haifu->isManual())
                QVERIFY(u.haifu->A_MANUAL());
            QVERIFY(u.haifu->setTypedAmount(pw.project, text));
        };
        r.typed = [this](User& u, const Part&) {
            ClientDataSet& ds = *u.haifu->CDS_HAIFU;
            // A missing row gives an empty text, which then fails the comparison with the typed
            // "70". The column belongs to one project, its name being KOJI, the project's id and
            // _HAIFU_RITSU.
            if (!ds.locate(u"SAIMOKU_ID;SORT_ID"_s, {allocationItem, int(THaifuGrid::LineRow)}))
                return QString();
            return ds.fieldByName(u"KOJI%1_HAIFU_RITSU"_s.arg(pw.project)).asString();
        };
        return r;
    }
    QString allocationItem;

    // ---- sales-side records

    Record invoice()
    {
        Record r;
        r.create = [this](User& u) {
            TDM_db_uriage& s = *u.u;
            // The header row is made first and gives the id. It is then opened and filled like any
            // other invoice, so the save stores a changed header and two new lines.
            const QString id = s.INSERT_T_S_MIDASHI();
            s.SEIKYU_OPEN(id, true);
            ClientDataSet& h = *s.CDS_S_MIDASHI;
            h.edit();
            h.fieldByName(u"CUST_ID"_s).setValue(sw.custRound);
            h.fieldByName(u"KOJI_ID"_s).setValue(sw.projectA);
            h.fieldByName(u"K_ID"_s).setValue(sw.contractA);
            h.fieldByName(u"S_KUBUN"_s).setValue(u"一般"_s);
            h.fieldByName(u"SEIKYU_DATE"_s).setValue(QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
            h.fieldByName(u"TAX_RITSU"_s).setValue(10);
            h.post();
            for (const char* name : {"品目1", "品目2"}) {
                s.CDS_SEIKYU->append();
                // The names hold Japanese characters in UTF-8. fromLatin1, used for field names
                // elsewhere, would garble them.
                s.CDS_SEIKYU->fieldByName(u"HINMEI"_s).setValue(QString::fromUtf8(name));
                s.CDS_SEIKYU->fieldByName(u"SU"_s).setValue(1);
                s.CDS_SEIKYU->fieldByName(u"TANKA"_s).setValue(100);
                s.CDS_SEIKYU->post();
            }
            return s.SEIKYU_COMMIT() ? id : QString();
        };
        r.open = [](User& u, const QString& id) { u.u->SEIKYU_OPEN(id, true); };
        r.save = [](User& u) { return u.u->SEIKYU_COMMIT(); };
        r.remove = [](User& u, const QString& id) { return u.u->SEIKYU_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s;
        const QString line = u"SELECT HINMEI FROM T_SEIKYU WHERE SEIKYU_ID = :ID ORDER BY MEISAI_ID ROWS %1 TO %1"_s;
        auto part = [](ClientDataSet* TDM_db_uriage::*set, int row, const QString& field, const QString& stored) {
            return Part{[set](User& u) -> ClientDataSet& { return *((*u.u).*set); }, row, field, stored};
        };
        r.parts = {part(&TDM_db_uriage::CDS_S_MIDASHI, 0, u"BIKOU2"_s, u"SELECT BIKOU2 FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s),
                   part(&TDM_db_uriage::CDS_SEIKYU, 0, u"HINMEI"_s, line.arg(1)), part(&TDM_db_uriage::CDS_SEIKYU, 1, u"HINMEI"_s, line.arg(2))};
        return r;
    }

    // Used both for the first registration and for the later saves, so both go through the same
    // steps in the same order. If building the rows or the check returns false, it stops before
    // the sums are set and nothing is committed.
    static bool registerReceipt(TDM_db_uriage& u)
    {
        if (!u.CDS_NYUKIIN_MAKE_DATA() || !u.NYUKIN_SAI_CHK())
            return false;
        u.NYUKIN_SUMS_SET();
        return u.NYUKIN_COMMIT();
    }
    Record receipt()
    {
        Record r;
        r.create = [this](User& u) {
            TDM_db_uriage& s = *u.u;
            const QString id = s.INSERT_T_N_MIDASHI();
            s.NYUKIN_OPEN(id);
            if (!s.N_TMP_OPEN())
                return QString();
            ClientDataSet& h = *s.CDS_N_MIDASHI;
            h.edit();
            h.fieldByName(u"CUST_ID"_s).setValue(sw.custRound);
            h.fieldByName(u"NYUKIN_DATE"_s).setValue(QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
            h.post();
            // The two lines come to 30000 + 20000 = 50000, and the same 50000 is put on the
            // contract below. The figures belong together: change one and the other has to follow.
            for (int amount : {30000, 20000}) {
                s.CDS_NYUKIN_SYU->append();
                s.CDS_NYUKIN_SYU->fieldByName(u"N_KUBUN_ID"_s).setValue(kCash);
                s.CDS_NYUKIN_SYU->fieldByName(u"NYUKIN_KOMI"_s).setValue(amount);
                s.CDS_NYUKIN_SYU->post();
            }
            // The contract must be added to CDS_N_TMP before its row can be located and edited.
            // The amount column is named K followed by the id of the receipt kind, here that of
            // kCash.
            s.N_TMP_ADD_CONTRACT(sw.projectA, sw.contractA);
            ClientDataSet& t = *s.CDS_N_TMP;
            t.locate(u"K_ID"_s, {sw.contractA});
            t.edit();
            t.fieldByName(u"K0000000001"_s).setText(u"50000"_s);
            t.post();
            return registerReceipt(s) ? id : QString();
        };
        r.open = [](User& u, const QString& id) {
            u.u->NYUKIN_OPEN(id);
            QVERIFY(u.u->N_TMP_OPEN());
        };
        r.save = [](User& u) { return registerReceipt(*u.u); };
        r.remove = [](User& u, const QString& id) { return u.u->NYUKIN_DELETE(id); };
        r.exists = u"SELECT COUNT(*) FROM T_N_MIDASHI WHERE N_GROUP_ID = :ID"_s;
        const QString line = u"SELECT BIKOU2 FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :ID ORDER BY N_SYU_ID ROWS %1 TO %1"_s;
        auto part = [](ClientDataSet* TDM_db_uriage::*set, int row, const QString& stored) {
            return Part{[set](User& u) -> ClientDataSet& { return *((*u.u).*set); }, row, u"BIKOU2"_s, stored};
        };
        r.parts = {part(&TDM_db_uriage::CDS_N_MIDASHI, 0, u"SELECT BIKOU2 FROM T_N_MIDASHI WHERE N_GROUP_ID = :ID"_s),
                   part(&TDM_db_uriage::CDS_NYUKIN_SYU, 0, line.arg(1)), part(&TDM_db_uriage::CDS_NYUKIN_SYU, 1, line.arg(2))};
        return r;
    }

    // A received note or electronic receivable: its outcome (a note) or its split (でんさい) as the
    // receivables list writes it, from the line as the user read it.
    Record instrument(bool densai)
    {
        Record r;
        r.create = [this, densai](User& u) {
            // One line of 9000, allocated in full to one contract. The record's id is that of the
            // line, while the delete works on the whole receipt, so the group is kept in
            // instrumentGroup. Without a line, value(0) gives an empty id and play() stops.
            const QString group = fixture::addReceipt(u.conn(), sw.custRound, QDate(2024, 3, 1),
                                                      {{densai ? kDensai : kNote, 9000, 0, QDate(2024, 6, 30), u"R1"_s}},
                                                      {{sw.projectA, sw.contractA, densai ? kDensai : kNote, 9000}});
            instrumentGroup = group;
            return fixture::receiptLineIds(u.conn(), group).value(0);
        };
        r.open = [](User& u, const QString& id) {
            // The dataset lasts only for this call. What remains is the row copied into u.seen,
            // which therefore shows the line as it was before the other user's save.
            ClientDataSet ds(&u.conn());
            // The join adds the kind's name and its DENSAI_FLG to the line's own columns, so that
            // receivableRow() gets them in the same row.
            ds.setCommandText(u"SELECT S.*, K.N_KUBUN, K.DENSAI_FLG FROM T_NYUKIN_SYU S "
                              "LEFT OUTER JOIN T_NYUKIN_KUBUN K ON K.N_KUBUN_ID = S.N_KUBUN_ID WHERE S.N_SYU_ID = :ID"_s);
            ds.setParam(u"ID"_s, id);
            ds.open();
            u.seen = TDM_db_uriage::receivableRow(ds);
            u.chosen.clear();
        };
        if (densai)
            r.save = [](User& u) {
                const Money kept(u.chosen.toDouble());
                // The two parts must add up to the line as read: keeping 6000 of 9000 splits off
                // 3000, keeping 5000 splits off 4000. The original line is expected to hold the
                // kept part, which the stored statement reads.
                return u.u->DENSAI_BUNKATSU(u.seen, u"R2"_s, kept, u.seen.nyukinKomi - kept);
            };
        else
            r.save = [](User& u) { return u.u->UKETE_COMMIT(u.chosen, u.seen); };
        r.remove = [this](User& u, const QString&) { return u.u->NYUKIN_DELETE(instrumentGroup); };
        r.exists = u"SELECT COUNT(*) FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s;
        // No dataset and no field: the choice is held in User::chosen, and the type and typed
        // below go there.
        Part p{{}, 0, {}, densai ? u"SELECT NYUKIN_KOMI FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s
                                 : u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s};
        p.first = densai ? u"6000"_s : u"満期"_s;
        p.second = densai ? u"5000"_s : u"割引"_s;
        r.parts = {p};
        r.type = [](User& u, const Part&, const QString& text) { u.chosen = text; };
        r.typed = [](User& u, const Part&) { return u.chosen; };
        return r;
    }
    QString instrumentGroup;

    // ---- the interleavings

    void type(Record& r, User& u, const Part& p, const QString& text)
    {
        Acting acting(u);
        if (r.type)
            r.type(u, p, text);
        else
            typeInto(u, p, text);
    }
    // Runs outside any Acting scope, so a typed function must reach its data through the user
    // passed in, not through the globals.
    QString typed(Record& r, User& u, const Part& p) { return r.typed ? r.typed(u, p) : typedIn(u, p); }
    QVariant stored(const Part& p, const QString& id) { return scalar(conn(), p.stored, id); }
    bool save(Record& r, User& u)
    {
        Acting acting(u);
        return r.save(u);
    }
    // The second save refused: thrown as a conflict, rolled back, what was typed still there.
    void refused(Record& r, const Part& p)
    {
        // Another exception, or a save that merely returns false, fails here too. The macro
        // returns only from refused(), so play() goes on to its checks of the stored values.
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, save(r, *two));
        // The save itself must have rolled back before the exception got here; the test does no
        // rollback of its own.
        QVERIFY(!two->conn().inTransaction());
        QCOMPARE(typed(r, *two, p), p.second);
        // The text alone could be there without being marked as a change. A count above zero shows
        // that the dataset still holds it as pending.
        if (p.dataSet)
            QVERIFY(p.dataSet(*two).changeCount() > 0);
    }

    Record recordNamed(const QString& name)
    {
        using M = TDM_db_m;
        // The names must be spelled as in laterSave_data(). Masters with a commit routine in the
        // module replace the dialog's save with it; the others keep dialogSave().
        if (name == u"customer") {
            Record r = dialogMaster("T_CUSTMOR", "CUST_ID", &M::CDS_CUSTMOR, "CUST_NAME",
                                    u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S) VALUES (:ID, :CD, '九番建設', '九番')"_s,
                                    [](M& m, const QString& i) { return m.CUST_DELETE(i); });
            r.save = [](User& u) { return u.m->CUST_COMMIT(); };
            return r;
        }
        if (name == u"vendor")
            return vendor(false);
        if (name == u"employee")
            return vendor(true);
        if (name == u"sub-account") {
            Record r = dialogMaster("T_HOJO_KAMOKU", "HOJO_KAMOKU_ID", &M::CDS_HOJO_KAMOKU, "HOJO_KAMOKU_NAME",
                                    u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME) "
                                    "VALUES (:ID, '410', :CD, '鋼材')"_s);
            r.save = [](User& u) { return u.m->HOJO_KAMOKU_COMMIT(); };
            return r;
        }
        if (name == u"cost item") {
            Record r = dialogMaster("T_SAIMOKU", "SAIMOKU_ID", &M::CDS_SAIMOKU, "SAIMOKU_NAME",
                                    u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, TAX_ID) "
                                    "VALUES (:ID, :CD, '異形棒鋼', '410', '0000000001')"_s,
                                    [](M& m, const QString& i) { return m.SAIMOKU_DELETE(i); });
            r.save = [](User& u) { return u.m->SAIMOKU_COMMIT(); };
            return r;
        }
        if (name == u"part") {
            Record r = dialogMaster("T_HINMEI", "HIN_ID", &M::CDS_HINMEI, "HIN_NAME",
                                    u"INSERT INTO T_HINMEI (HIN_ID, HIN_CD, HIN_NAME, SAIMOKU_ID) VALUES (:ID, :CD, 'D13', '%1')"_s.arg(pw.item410),
                                    [](M& m, const QString& i) { return m.HIN_DELETE(i); });
            r.save = [](User& u) { return u.m->HIN_COMMIT(); };
            return r;
        }
        if (name == u"material grade")
            return dialogMaster("T_ZAISHITSU", "ZAI_ID", &M::CDS_ZAISHITSU, "ZAI_NAME",
                                u"INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES (:ID, :CD, 'SD345')"_s);
        if (name == u"delivery place")
            return dialogMaster("T_NOHINSAKI", "NOHINSAKI_ID", &M::CDS_NOHINSAKI, "NOHINSAKI_NAME",
                                u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME) VALUES (:ID, :CD, '第二倉庫')"_s,
                                [](M& m, const QString& i) { return m.NOHINSAKI_DELETE(i); });
        if (name == u"remark")
            return dialogMaster("T_BIKOU", "BIKOU_ID", &M::CDS_BIKOU, "BIKOU_NAME",
                                u"INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME) VALUES (:ID, '現場渡し')"_s);
        if (name == u"contract kind")
            return dialogMaster("T_KEIYAKU_KUBUN", "K_KUBUN_ID", &M::CDS_K_KUBUN, "K_KUBUN",
                                u"INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES (:ID, :CD, '追加工事')"_s);
        if (name == u"receipt kind")
            return dialogMaster("T_NYUKIN_KUBUN", "N_KUBUN_ID", &M::CDS_NYUKIN_KUBUN, "BIKOU",
                                u"INSERT INTO T_NYUKIN_KUBUN (N_KUBUN_ID, N_KUBUN_CD, N_KUBUN) VALUES (:ID, :CD, '相殺')"_s);
        if (name == u"customer category")
            return dialogMaster("T_C_SYOZOKU", "SYOZOKU_ID", &M::CDS_C_SYOZOKU, "SYOZOKU_NAME",
                                u"INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES (:ID, :CD, '官公庁')"_s);
        if (name == u"unit-weight formula")
            return dialogMaster("T_SHIKI", "SHIKI_ID", &M::CDS_SHIKI, "SHIKI_NAME",
                                u"INSERT INTO T_SHIKI (SHIKI_ID, SHIKI_CD, SHIKI_NAME, SHIKI, KETA) VALUES (:ID, :CD, '丸鋼', 'a*b', 3)"_s);
        if (name == u"invoice line item")
            return dialogMaster("T_S_HINMEI", "S_HINMEI_ID", &M::CDS_S_HINMEI, "HINMEI",
                                u"INSERT INTO T_S_HINMEI (S_HINMEI_ID, HINMEI) VALUES (:ID, '仮設工事')"_s);
        // A folder's id serves as its code and its link id too, so :ID stands three times in the
        // insert.
        if (name == u"folder")
            return dialogMaster("T_K_FOLDER", "K_FOLDER_ID", &M::CDS_K_FOLDER, "K_FOLDER_NAME",
                                u"INSERT INTO T_K_FOLDER (K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG) "
                                "VALUES (:ID, :ID, :ID, '0000000000', 1, '令和六年度', 0)"_s,
                                [](M& m, const QString& i) { return m.K_FOLDER_DELETE(i); });
        if (name == u"label sheet") {
            Record r = dialogMaster("T_LABEL", "LABEL_ID", &M::CDS_LABEL, "LABEL_NAME",
                                    u"INSERT INTO T_LABEL (LABEL_ID, LABEL_NAME, LABEL_COL, LABEL_ROW, LABEL_WIDTH, LABEL_HEIGHT, "
                                    "FONT_SIZE) VALUES (:ID, 'A4 12面', 2, 6, 86.4, 42.3, 10)"_s);
            // The sheet dialog edits the first sheet of the table.
            r.open = [](User& u, const QString&) { openMain(u, &M::CDS_LABEL, nullptr, {}); };
            // The statement has to read the sheet that the dataset shows first, so it takes one
            // row without looking at the id. With a second sheet in the table the order would
            // matter.
            r.parts.first().stored = u"SELECT LABEL_NAME FROM T_LABEL ROWS 1"_s;
            return r;
        }
        if (name == u"company")
            return company();
        if (name == u"user and rights")
            return userWithRights();
        if (name == u"project")
            return project();
        if (name == u"contract")
            return contract();
        if (name == u"work type and budget")
            return workTypeWithBudget();
        if (name == u"purchase slip")
            return slip(false);
        if (name == u"daily report")
            return slip(true);
        if (name == u"stock issue")
            return stockIssue();
        if (name == u"labour table")
            return labourTable();
        if (name == u"payment slip")
            return paymentSlip();
        if (name == u"allocation")
            return allocation();
        if (name == u"invoice")
            return invoice();
        if (name == u"receipt")
            return receipt();
        if (name == u"note")
            return instrument(false);
        if (name == u"でんさい")
            return instrument(true);
        // An unknown name gives an empty record, which play() rejects because it has no create.
        return {};
    }
private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        // The order matters from here on: both users connect, the fixture rows are stored, the
        // lookups are opened on them, and only then does start() make the modules whose datasets
        // take lookup fields.
        QVERIFY_DB(one = std::make_unique<User>(db->params()));
        QVERIFY_DB(two = std::make_unique<User>(db->params()));
        QVERIFY_DB(pw = fixture::buildPurchaseWorld(conn()));
        QVERIFY_DB(sw = fixture::buildSalesWorld(conn()));
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&conn());
        QVERIFY(lookup->Master_Open());
        lists = std::make_unique<TDM_db_list>(&conn());
        DM_db_list = lists.get();
        one->start();
        two->start();
        // Warnings go to the test log and every question is answered with yes, so no routine waits
        // for a user. A refused delete or save leaves its reason in the log.
        UiHooks::hooks().warn = [](const QString& t) { qInfo().noquote() << "warned:" << t; };
        UiHooks::hooks().askYesNo = [](const QString&) { return true; };
    }
    void cleanup()
    {
        // The globals are cleared before the objects they point to are destroyed. The database
        // goes last, after both users have given up their connections.
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        UiHooks::hooks() = {};
        // The lookups and lists read through the first user's connection: they go first.
        lists.reset();
        lookup.reset();
        two.reset();
        one.reset();
        db.reset();
    }

    void laterSave_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<Scenario>("scenario");
        // Records of one row, and records with lines (a second user's change to another line counts).
        const QStringList single = {u"customer"_s, u"sub-account"_s, u"cost item"_s, u"part"_s, u"material grade"_s,
                                    u"delivery place"_s, u"remark"_s, u"contract kind"_s, u"receipt kind"_s,
                                    u"customer category"_s, u"unit-weight formula"_s, u"invoice line item"_s, u"folder"_s,
                                    u"label sheet"_s, u"project"_s, u"contract"_s, u"allocation"_s, u"note"_s, u"でんさい"_s};
        const QStringList withLines = {u"vendor"_s, u"employee"_s, u"company"_s, u"user and rights"_s,
                                       u"work type and budget"_s, u"purchase slip"_s, u"daily report"_s, u"stock issue"_s,
                                       u"labour table"_s, u"payment slip"_s, u"invoice"_s, u"receipt"_s};
        // Records no user deletes while another may have them open.
        const QStringList kept = {u"sub-account"_s, u"material grade"_s, u"remark"_s, u"contract kind"_s, u"receipt kind"_s,
                                  u"customer category"_s, u"unit-weight formula"_s, u"invoice line item"_s,
                                  u"label sheet"_s, u"allocation"_s, u"company"_s, u"labour table"_s};
        // 19 records of one row and 12 with lines make 31. Two scenarios for each are 62 rows, the
        // 12 with lines add one each, and the 19 outside kept add a delete: 93 rows in all, each
        // with a database of its own.
        for (const QString& r : single + withLines) {
            QTest::addRow("%s: nobody between", qPrintable(r)) << r << Scenario::Alone;
            QTest::addRow("%s: same row", qPrintable(r)) << r << Scenario::SameRow;
            if (withLines.contains(r))
                QTest::addRow("%s: another line", qPrintable(r)) << r << Scenario::OtherLine;
            if (!kept.contains(r))
                QTest::addRow("%s: deleted", qPrintable(r)) << r << Scenario::Deleted;
        }
    }
    void laterSave()
    {
        QFETCH(QString, record);
        QFETCH(Scenario, scenario);
        // An exception from storing, opening or an unexpected refusal fails this row with its
        // text, and the remaining rows still run.
        try {
            play(recordNamed(record), scenario);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

private:
    void play(Record r, Scenario scenario)
    {
        QVERIFY(r.create);
        QString id;
        {
            Acting acting(*one);
            id = r.create(*one);
        }
        // Several create functions return an empty id when the program refuses to store the
        // record. The test ends here, before anything is compared with a record that isn't there.
        QVERIFY(!id.isEmpty());
        // The lookups every screen reads know what was just stored.
        QVERIFY(lookup->Master_Open());
        // Both users read the record before either one saves. Opening it for the second user after
        // the first save would give them current data and leave nothing to conflict.
        for (User* u : {one.get(), two.get()}) {
            Acting acting(*u);
            r.open(*u, id);
            // A QVERIFY inside an open function returns only from that function. Without this
            // question the test would go on with a record that was not opened.
            if (QTest::currentTestFailed())
                return;
        }
        const Part& head = r.parts.first();
        switch (scenario) {
        case Scenario::Alone:
            // The first user has the record open too but saves nothing: merely reading it must not
            // count as a conflict.
            type(r, *two, head, head.second);
            QVERIFY(save(r, *two));
            QVERIFY(sameValue(stored(head, id), head.second));
            break;
        case Scenario::SameRow:
            type(r, *one, head, head.first);
            QVERIFY(save(r, *one));
            // Typed after the first save, yet into rows read before it, as the second user's
            // datasets are not opened again.
            type(r, *two, head, head.second);
            refused(r, head);
            QVERIFY(sameValue(stored(head, id), head.first));
            break;
        case Scenario::OtherLine: {
            const Part& a = r.parts.at(1);
            const Part& b = r.parts.last();
            // Read before anyone saves, so the comparison at the end shows that neither the first
            // user's save nor the refused one touched this line.
            const QVariant before = stored(b, id);
            type(r, *one, a, a.first);
            QVERIFY(save(r, *one));
            type(r, *two, b, b.second);
            refused(r, b);
            QVERIFY(sameValue(stored(a, id), a.first));
            QCOMPARE(stored(b, id), before);
            break;
        }
        case Scenario::Deleted:
            QVERIFY(r.remove);
            {
                Acting acting(*one);
                QVERIFY(r.remove(*one, id));
            }
            type(r, *two, head, head.second);
            refused(r, head);
            // The refused save must not have inserted the record again from the rows the second
            // user still holds.
            QCOMPARE(scalar(conn(), r.exists, id).toInt(), 0);
            break;
        }
        // The first user's work must leave no open transaction behind, in any scenario.
        QVERIFY(!one->conn().inTransaction());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc makes for it is included below.
// Without that include the class's meta-object functions would have no definition and the program
// wouldn't link.
VELNA_TEST_GUILESS_MAIN(tst_StaleSaves)
#include "tst_stalesaves.moc"
