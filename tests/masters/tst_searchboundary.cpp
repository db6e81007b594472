// The one search boundary of the pickers, for each way a picker searches (a query once typing pauses,
// a query per keystroke, an in-memory filter): typed "%", "_" and "\" match only themselves, and a
// character the database cannot store is refused by name and leaves no rows or count of the
// previous search behind.
#include "MasterTestUtil.h"

#include <masters/Fjyutyu_kubun_list.h>
#include <masters/Fk_name_list.h>
#include <masters/Fnohinsaki_list.h>
#include <masters/Fs_hinmei_list.h>

#include <QLabel>
#include <QRadioButton>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

namespace {

// Runs one table of search texts through five picker set-ups, so that the same four cases hold
// however a picker searches. For a data row the test empties the tables, seeds the six names where
// that picker looks for them, opens the dialog, types the text and compares names, messages and
// count. Kind ties the steps together: it selects the seeded table, the dialog class and the name
// column. The history kind shares its dialog and column with SHinmei and differs in the table and
// the radio button. A new value needs a case in seed(), make() and nameField() and an entry in
// typedSearch_data().
enum class Kind { JyutyuKubun, Nohinsaki, SHinmei, SHinmeiHistory, KName };

// The names the tests search among: each wildcard next to a name the wildcard alone would match.
const QStringList kNames = {u"10%引"_s, u"1000円"_s, u"A_B"_s, u"AXB"_s, u"C\\D"_s, u"CXD"_s};

}  // namespace

// Lets a Kind be stored in a QVariant, which QTest::addColumn and QFETCH need. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class tst_SearchBoundary : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // Empties all five tables and fills one, so a picker that reads the wrong table finds nothing
    // and fails the count of six before a key is typed.
    void seed(Kind kind)
    {
        for (const QString& table : {u"T_JYUTYU_KUBUN"_s, u"T_NOHINSAKI"_s, u"T_S_HINMEI"_s, u"T_SEIKYU"_s, u"T_K_NAME"_s})
            env->exec(u"DELETE FROM "_s + table);
        for (int i = 0; i < kNames.size(); ++i) {
            const QString& n = kNames.at(i);
            switch (kind) {
            case Kind::JyutyuKubun:
                env->exec(u"INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES (:I, :C, :N)"_s,
                          {{u"I"_s, id(i + 1)}, {u"C"_s, QString::number(i + 1)}, {u"N"_s, n}});
                break;
            case Kind::Nohinsaki:
                env->exec(u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME) VALUES (:I, :C, :N)"_s,
                          {{u"I"_s, id(i + 1)}, {u"C"_s, QString::number(i + 1)}, {u"N"_s, n}});
                break;
            case Kind::SHinmei:
                env->exec(u"INSERT INTO T_S_HINMEI (S_HINMEI_ID, HINMEI, TANI) VALUES (:I, :H, :T)"_s,
                          {{u"I"_s, id(i + 1)}, {u"H"_s, n}, {u"T"_s, u"式"_s}});
                break;
            case Kind::SHinmeiHistory:
                env->exec(u"INSERT INTO T_SEIKYU (SEIKYU_ID, MEISAI_ID, HINMEI, TANI) VALUES (:I, :I, :H, :T)"_s,
                          {{u"I"_s, id(i + 1)}, {u"H"_s, n}, {u"T"_s, u"式"_s}});
                break;
            case Kind::KName:
                env->exec(u"INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES (:N, :S)"_s, {{u"N"_s, n}, {u"S"_s, i + 1}});
                break;
            }
        }
    }

    static std::unique_ptr<PickerDialog> make(Kind kind)
    {
        switch (kind) {
        case Kind::JyutyuKubun: return std::make_unique<TF_jyutyu_kubun_list>();
        case Kind::Nohinsaki: return std::make_unique<TF_nohinsaki_list>();
        case Kind::SHinmei:
        case Kind::SHinmeiHistory: return std::make_unique<TF_s_hinmei_list>();
        case Kind::KName: return std::make_unique<TF_k_name_list>();
        }
        // Reached for a value outside the enumerators. The switch has no default, so a compiler
        // can warn when a new Kind lacks its case.
        return {};
    }

    static QString nameField(Kind kind)
    {
        switch (kind) {
        case Kind::JyutyuKubun: return u"JYUTYU_KUBUN"_s;
        case Kind::Nohinsaki: return u"NOHINSAKI_NAME"_s;
        case Kind::SHinmei:
        case Kind::SHinmeiHistory: return u"HINMEI"_s;
        case Kind::KName: return u"K_NAME"_s;
        }
        return {};
    }

    // A refused search may leave the data set closed, which counts as no rows here. The names are
    // sorted, so the comparison does not depend on the order of the list.
    static QStringList shown(PickerDialog& dlg, const QString& field)
    {
        QStringList r = dlg.list().isActive() ? columnOf(dlg.list(), field) : QStringList();
        r.sort();
        return r;
    }

private slots:
    // Qt Test calls init() and cleanup() around every data row, so no row works with the Env of
    // the row before it.
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup() { env.reset(); }

    void typedSearch_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        const QList<std::pair<const char*, Kind>> kinds = {{"after a pause", Kind::JyutyuKubun},
                                                           {"after a pause, three columns", Kind::Nohinsaki},
                                                           {"per keystroke", Kind::SHinmei},
                                                           {"per keystroke, history", Kind::SHinmeiHistory},
                                                           {"in memory", Kind::KName}};
        for (const auto& [label, kind] : kinds) {
            // Read as a wildcard, the percent sign would let 1000円 through beside 10%引; in the
            // next row the underscore would do the same for AXB beside A_B.
            QTest::addRow("%s: percent", label) << kind << u"10%"_s << QStringList{u"10%引"_s} << QString();
            QTest::addRow("%s: underscore", label) << kind << u"A_"_s << QStringList{u"A_B"_s} << QString();
            // The literal is two characters, C and one backslash.
            QTest::addRow("%s: backslash", label) << kind << u"C\\"_s << QStringList{u"C\\D"_s} << QString();
            // The character takes two UTF-16 units, so the message has to quote the pair as one
            // character and not half of it.
            QTest::addRow("%s: refused", label) << kind << u"A😀"_s << QStringList{}
                                                << u"「😀」はデータベースに保存できない文字です。"_s;
        }
    }
    void typedSearch()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        QVERIFY_DB(seed(kind));
        auto dlg = make(kind);
        // Set before the opening, because the history names exist in T_SEIKYU alone and the count
        // below already expects them.
        if (kind == Kind::SHinmeiHistory)
            static_cast<TF_s_hinmei_list*>(dlg.get())->RB_RIREKI->setChecked(true);
        QVERIFY_DB(dlg->LIST_OPEN(QString()));
        QVERIFY(showActive(dlg.get()));
        // Proves that a full list stood before the typing; without it the empty list after a
        // refusal would prove nothing.
        QCOMPARE(dlg->SB_COUNT->text(), PickerDialog::countText(int(kNames.size())));
        // Created after the opening, so it holds just the messages that the typing causes.
        Msg::Recorder rec;
        type(dlg->E_ID, text);
        const QString field = nameField(kind);
        if (message.isEmpty()) {
            // Retries until the names match or the time runs out, since some pickers search only
            // after a pause. The others pass at the first look.
            QTRY_COMPARE(shown(*dlg, field), names);
            QVERIFY(rec.boxes().isEmpty());
        } else {
            // Waits for the message before looking at the rows: until the search has run, the six
            // names of the opening are still listed.
            QTRY_COMPARE(rec.texts(), QStringList{message});
            QVERIFY(shown(*dlg, field).isEmpty());
        }
        // The count follows the rows: a refusal never leaves the previous "6 件" standing.
        QCOMPARE(dlg->SB_COUNT->text(), PickerDialog::countText(int(names.size())));
        // With no names listed the action has to be disabled; with names listed this line demands
        // nothing.
        QVERIFY(!dlg->A_LOAD->isEnabled() || !names.isEmpty());
    }
};

VELNA_TEST_MAIN(tst_SearchBoundary)
#include "tst_searchboundary.moc"
