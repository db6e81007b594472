/*
 * Stands in for the picker screens: create() hands out a FakePicker, which appends one Call to its
 * opener's log and fills it in as the code under test sets the mode, the project and the search
 * text, opens the list and shows it. open() runs a real query on a dataset of DM_db_list, so that
 * module must be set first, and exec() passes the dataset to the test's answer. The opener must
 * outlive its pickers, and calls must not be cleared while one lives, since each picker finds its
 * entry by index.
 */
#pragma once
// A picker opener for tests: each picker loads its real list dataset of DM_db_list with the list
// query its screen runs, records what the code entry asked of it, and lets the test answer the
// modal show.
#include <data/DMdb_list.h>
#include <data/PickerOpener.h>

#include <QList>
#include <QMap>
#include <functional>

class FakePickerOpener : public PickerOpener {
public:
    // One entry for each picker created, shown or not. A value set twice keeps the last one.
    struct Call {
        PickerKind kind;
        QString listMode;
        QString kojiId;
        QString opened;      // text of the list routine
        QString searchText;  // text put into the search edit
        bool shown = false;
    };
    QList<Call> calls;
    // Answers a modal show: true for a choice, with the chosen id (or with the list moved to the
    // chosen row). Unset: the user closes the picker without choosing.
    std::function<bool(PickerKind kind, ClientDataSet& list, QString& chosenId)> answer;
    // The list query fails in the database, as with a lost connection.
    bool failingList = false;

    std::unique_ptr<Picker> create(PickerKind kind) override;
    // A kind never created has no entry in the map and counts as 0.
    bool exists(PickerKind kind) const override { return live_.value(kind) > 0; }
    // Counts pickers, not shows: one picker shown twice adds 1.
    int shownCount() const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.shown ? 1 : 0;
        return n;
    }

private:
    friend class FakePicker;
    QMap<PickerKind, int> live_;
};

class FakePicker : public Picker {
public:
    // The index is taken before the append: with two calls logged it becomes 2, the place the new
    // entry then gets.
    FakePicker(FakePickerOpener& opener, PickerKind kind) : opener_(opener), kind_(kind), index_(int(opener.calls.size()))
    {
        opener_.calls.append({kind, {}, {}, {}, {}, false});
        // A count and not a flag, because several pickers of one kind may be alive; the destructor
        // takes it back.
        ++opener_.live_[kind];
    }
    ~FakePicker() override { --opener_.live_[kind_]; }

    void setListMode(const QString& mode) override { call().listMode = mode; }
    void setKojiId(const QString& kojiId) override { call().kojiId = kojiId; }
    void setSearchText(const QString& text) override { call().searchText = text; }

    // The screens' list queries, with the search text bound.
    void open(const QString& text) override
    {
        // Logged before the query runs, so the text is on record even if the query fails.
        call().opened = text;
        ClientDataSet& ds = list();
        QString sql;
        QStringList conditions;
        switch (kind_) {
        case PickerKind::JyutyuKubunList:
            sql = QStringLiteral("SELECT * FROM T_JYUTYU_KUBUN WHERE JYUTYU_KUBUN_ID IS NOT NULL %1 ORDER BY JYUTYU_KUBUN_CD");
            conditions = {QStringLiteral("JYUTYU_KUBUN_CD"), QStringLiteral("JYUTYU_KUBUN")};
            break;
        case PickerKind::CustList:
            sql = QStringLiteral("SELECT * FROM T_CUSTMOR WHERE CUST_ID IS NOT NULL %1 ORDER BY CUST_CD");
            conditions = {QStringLiteral("CUST_CD"), QStringLiteral("CUST_NAME_S"), QStringLiteral("CUST_NAME_KANA")};
            break;
        case PickerKind::GyosyaList: {
            // Any other mode, an unset one included, adds no condition and lists both values of
            // SYAIN_FLG.
            QString mode;
            if (call().listMode == QStringLiteral("社員"))
                mode = QStringLiteral("AND SYAIN_FLG = '1' ");
            else if (call().listMode == QStringLiteral("発注先"))
                mode = QStringLiteral("AND SYAIN_FLG = '0' ");
            sql = QStringLiteral("SELECT * FROM T_GYOSYA WHERE GYOSYA_ID IS NOT NULL AND GYOSYA_CD <> '-1' AND TAISYOKU IS NULL ") +
                  mode + QStringLiteral("%1 ORDER BY GYOSYA_CD");
            conditions = {QStringLiteral("GYOSYA_CD"), QStringLiteral("GYOSYA_NAME_S"), QStringLiteral("GYOSYA_NAME_KANA")};
            break;
        }
        case PickerKind::SaimokuList:
            sql = QStringLiteral("SELECT * FROM T_SAIMOKU WHERE SAIMOKU_ID IS NOT NULL %1 ORDER BY SAIMOKU_CD");
            conditions = {QStringLiteral("SAIMOKU_CD"), QStringLiteral("SAIMOKU_NAME")};
            break;
        case PickerKind::HinmeiList1:
            sql = QStringLiteral("SELECT * FROM T_HINMEI WHERE HIN_ID IS NOT NULL %1 ORDER BY HIN_CD");
            conditions = {QStringLiteral("HIN_CD")};
            break;
        case PickerKind::ShikiList:
            sql = QStringLiteral("SELECT * FROM T_SHIKI WHERE SHIKI_ID IS NOT NULL %1 ORDER BY SHIKI_CD");
            conditions = {QStringLiteral("SHIKI_CD")};
            break;
        default:
            qFatal("no list query for this picker in the test double");
        }
        // The dataset belongs to DM_db_list and is used again by later pickers, so parameters of
        // an earlier search must not remain.
        ds.close();
        ds.clearParams();
        QString where;
        // For the customer list and the text ab this gives AND (CUST_CD LIKE :T0 OR CUST_NAME_S
        // LIKE :T1 OR CUST_NAME_KANA LIKE :T2), each bound to %ab%. An empty text adds nothing and
        // lists every row the base query allows.
        if (!text.isEmpty()) {
            QStringList terms;
            for (int i = 0; i < conditions.size(); ++i) {
                const QString p = QStringLiteral("T%1").arg(i);
                terms << QStringLiteral("%1 LIKE :%2").arg(conditions.at(i), p);
                ds.setParam(p, QLatin1Char('%') + text + QLatin1Char('%'));
            }
            where = QStringLiteral("AND (") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        }
        // A table that does not exist makes the error come from the database itself when the
        // dataset is opened.
        ds.setCommandText(opener_.failingList ? QStringLiteral("SELECT * FROM T_NO_SUCH_TABLE") : sql.arg(where));
        ds.open();
    }

    bool exec() override
    {
        // Set before the answer is looked up, so a show the test leaves unanswered counts too.
        call().shown = true;
        if (!opener_.answer)
            return false;
        // An answer may only move the list and leave the id alone; an id from an earlier show must
        // not pass for its choice.
        chosenId_.clear();
        return opener_.answer(kind_, list(), chosenId_);
    }
    QString chosenId() const override { return chosenId_; }

private:
    // Looked up anew each time, because appending to the log can move its entries and a kept
    // reference would dangle.
    FakePickerOpener::Call& call() { return opener_.calls[index_]; }
    ClientDataSet& list() const
    {
        switch (kind_) {
        case PickerKind::JyutyuKubunList: return *DM_db_list->CDS_JYUTYU_KUBUN_LIST;
        case PickerKind::CustList: return *DM_db_list->CDS_CUST_LIST;
        case PickerKind::GyosyaList: return *DM_db_list->CDS_GYOSYA_LIST;
        case PickerKind::SaimokuList: return *DM_db_list->CDS_SAIMOKU_LIST;
        case PickerKind::HinmeiList1: return *DM_db_list->CDS_HINMEI_LIST;
        case PickerKind::ShikiList: return *DM_db_list->CDS_SHIKI_LIST;
        default: qFatal("no list dataset for this picker in the test double");
        }
    }

    FakePickerOpener& opener_;
    PickerKind kind_;
    int index_;
    QString chosenId_;
};

// Defined down here because make_unique needs the complete FakePicker; inline lets several sources
// include the header.
inline std::unique_ptr<Picker> FakePickerOpener::create(PickerKind kind)
{
    return std::make_unique<FakePicker>(*this, kind);
}
