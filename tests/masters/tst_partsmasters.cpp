// Parts, weight formulas, material grades, work-type names and the unit-price reader: the weight a
// formula gives, the parts picker's start node, numbering without padding, the usage refusals, the
// order of work-type names and the lines the reader adds.
#include "MasterTestUtil.h"

#include <controls/PartsTree.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <masters/Fg_kamoku_read.h>
#include <masters/Fhinmei.h>
#include <masters/Fhinmei_list1.h>
#include <masters/Fhinmei_serch.h>
#include <masters/Fhinmei_sub.h>
#include <masters/Fk_name_list.h>
#include <masters/Fkosyu_name_list.h>
#include <masters/Fkosyu_name_sub.h>
#include <masters/Fshiki_list.h>
#include <masters/Fshiki_sub.h>
#include <masters/Fzaishitsu.h>
#include <masters/Fzaishitsu_list.h>
#include <masters/Fzaishitsu_sub.h>

#include <Gestures.h>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QGroupBox>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Runs the masters' windows and pickers against a test database: each test seeds rows with the SQL
// helpers, drives a dialog by keys or clicks, then compares tables, datasets and recorded messages
// with what is expected. `init()` builds a new `Env` before each test and data row, and
// `cleanup()` destroys it, so ids such as `id(1)` can be reused freely. Code for a modal dialog is
// handed to `whenModal` before the key press or `exec()` that opens it, because control returns to
// the test after the dialog has closed. Rows inserted by SQL bypass the datasets, so helpers
// refresh a lookup dataset where a test depends on it.
class tst_PartsMasters : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // The account is bound once and used twice: `:K` fills both KAMOKU_ID and ANBUN_KAMOKU_ID, so
    // a seeded sub-account points to its own account in both columns.
    void subAccount(const QString& id, const QString& kamoku, const QString& code, const QString& name)
    {
        env->exec(u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME, ANBUN_KAMOKU_ID) "
                  "VALUES (:I, :K, :C, :N, :K)"_s,
                  {{u"I"_s, id}, {u"K"_s, kamoku}, {u"C"_s, code}, {u"N"_s, name}});
    }
    // Takes the sub-account before the account. Both are stored as given, so the caller must pass
    // the account that the sub-account was created under, as `materials()` does.
    void costItem(const QString& id, const QString& hojo, const QString& kamoku, const QString& code, const QString& name)
    {
        env->exec(u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID, TAX_ID) "
                  "VALUES (:I, :C, :N, :K, :H, '0000000001')"_s,
                  {{u"I"_s, id}, {u"C"_s, code}, {u"N"_s, name}, {u"K"_s, kamoku}, {u"H"_s, hojo}});
    }
    // Places a part under a line item and leaves its formula and weights unset. The sub-account
    // and account follow from the line item, so `saimoku` alone decides where the part appears in
    // the tree.
    void part(const QString& id, const QString& code, const QString& name, const QString& saimoku)
    {
        env->exec(u"INSERT INTO T_HINMEI (HIN_ID, HIN_CD, HIN_NAME, SAIMOKU_ID) VALUES (:I, :C, :N, :S)"_s,
                  {{u"I"_s, id}, {u"C"_s, code}, {u"N"_s, name}, {u"S"_s, saimoku}});
    }
    // Names the first two values 幅 and 厚, which the tests later expect as captions beside the
    // value fields. The formula's own name is 式 followed by its code.
    void formula(const QString& id, const QString& code, const QString& text, const QString& unit)
    {
        env->exec(u"INSERT INTO T_SHIKI (SHIKI_ID, SHIKI_CD, SHIKI_NAME, SHIKI, TANJYU_TANI, KETA, VAL1_NAME, VAL2_NAME) "
                  "VALUES (:I, :C, :N, :S, :U, 3, '幅', '厚')"_s,
                  {{u"I"_s, id}, {u"C"_s, code}, {u"N"_s, u"式"_s + code}, {u"S"_s, text}, {u"U"_s, unit}});
        // The row was written by SQL, behind the lookup dataset's back; without the refresh that
        // dataset would still hold the formulas read earlier.
        env->lookup->CDS_T_SHIKI->refresh();
    }
    // Account 410 with two sub-accounts, three line items and parts under two of them.
    void materials()
    {
        subAccount(id(1), u"410"_s, u"01"_s, u"鋼材"_s);
        subAccount(id(2), u"410"_s, u"02"_s, u"木材"_s);
        // Account 420 exists to give the picker tests a line item, `id(4)`, that lies outside
        // account 410. It gets no parts.
        subAccount(id(3), u"420"_s, u"03"_s, u"外注"_s);
        costItem(id(1), id(1), u"410"_s, u"M1"_s, u"鉄骨"_s);
        costItem(id(2), id(1), u"410"_s, u"M2"_s, u"鉄筋"_s);
        costItem(id(3), id(2), u"410"_s, u"W1"_s, u"合板"_s);
        costItem(id(4), id(3), u"420"_s, u"S1"_s, u"塗装"_s);
        part(id(1), u"AB1"_s, u"H形鋼"_s, id(1));
        part(id(2), u"AB2"_s, u"角鋼"_s, id(1));
        part(id(3), u"CD1"_s, u"異形棒鋼"_s, id(2));
        // AB3 sits under the second sub-account, so the full list is expected as AB1, AB2, CD1,
        // AB3. That is tree order; sorting by code alone would put AB3 before CD1.
        part(id(4), u"AB3"_s, u"構造用合板"_s, id(3));
        env->lookup->CDS_T_HOJO_KAMOKU->refresh();
    }
    // Sets the company's member number, which decides the block new ids are taken from and which
    // rows count as the company's own. After `member(3)` the first new id is expected to be
    // 0000300001. The UPDATE has no WHERE clause, so it covers every row of the table.
    void member(const QVariant& m)
    {
        env->exec(u"UPDATE T_KAISYA SET MEMBER_ID = :M"_s, {{u"M"_s, m}});
        env->lookup->CDS_T_KAISYA->refresh();
    }
    // Does nothing unless VELNA_SCREENSHOTS names a directory, so ordinary runs neither wait nor
    // write files.
    static void screenshot(QWidget* w, const QString& name)
    {
        const QString shots = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (shots.isEmpty())
            return;
        // Lets pending layout and painting finish before the widget is grabbed.
        QTest::qWait(300);
        w->grab().save(QDir(shots).filePath(name));
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows seeded
    // for one case are not seen by the next.
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup() { env.reset(); }

    // An invalid `weight` means the column is expected to stay null. `column` names the field that
    // should receive the result and has to agree with `unit`: kg/m goes to TANJYU_M, kg/m2 to
    // TANJYU_M2.
    void weightFromFormula_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<bool>("warned");
        // 12.3 × 4.56 is 56.088, and the stored weight is expected to be rounded to 56.1.
        QTest::newRow("a*b per metre") << u"a*b"_s << u"kg/m"_s << u"12.3"_s << u"4.56"_s << u"TANJYU_M"_s
                                       << QVariant(56.1) << false;
        QTest::newRow("per square metre") << u"a*b"_s << u"kg/m2"_s << u"12.3"_s << u"4.56"_s << u"TANJYU_M2"_s
                                          << QVariant(56.1) << false;
        // b is 0, so a/b has no value: the weight column must stay null and at least one message
        // must appear.
        QTest::newRow("division by zero") << u"a/b"_s << u"kg/m"_s << u"1"_s << u"0"_s << u"TANJYU_M"_s << QVariant()
                                          << true;
    }
    // The weight fields sit in the framed group 重量計算: each value captioned by its variable's
    // meaning, each unit weight followed by its unit; Enter walks them in that order.
    void weightGroupByKeys()
    {
        materials();
        formula(id(1), u"1"_s, u"a*b"_s, u"kg/m"_s);
        auto* w = new TF_hinmei;
        QVERIFY(showActive(w));
        QTRY_VERIFY(env->dm->CDS_Q_HINMEI->isActive());
        // Sub-account 1, line item 2: the node that holds CD1. A part added from here belongs to
        // that line item.
        QVERIFY(w->VST->choose(id(1), id(2)));
        QStringList walked;
        bool framed = false;
        bool captioned = false;
        QStringList units;
        // The callback collects its findings in variables of the test, which are checked once the
        // dialog is gone. A failed check inside a lambda returns from the lambda alone, not from
        // the test.
        whenModal<TF_hinmei_sub>([&](TF_hinmei_sub* sub) {
            auto* group = sub->findChild<QGroupBox*>(u"GroupBox1"_s);
            framed = group && group->title() == u" 重量計算 "_s && group->isAncestorOf(sub->DBE_SHIKI_ID)
                     && group->isAncestorOf(sub->DBE_VAL[7]) && group->isAncestorOf(sub->DBE_KASAN_JYURYO)
                     && !group->isAncestorOf(sub->DBE_BIKOU);
            // Nested handler for the formula picker that F4 opens on top of this dialog. It has to
            // be in place before the key is pressed, and Enter on the grid takes the first
            // formula.
            whenModal<TF_shiki_list>([](TF_shiki_list* l) {
                l->RxDBGrid1->setFocus();
                press(l->RxDBGrid1, Qt::Key_Return);
            });
            QTest::mouseClick(sub->DBE_SHIKI_ID, Qt::LeftButton);
            // The key goes to whichever widget the click left with the focus, as it would from a
            // keyboard, rather than to a widget named by the test.
            press(QApplication::focusWidget(), Qt::Key_F4);
            // Both rectangles are mapped into the dialog's coordinates, so they can be compared
            // even if label and field have different parents. The caption must end left of the
            // field and share its vertical centre.
            const QRect caption(sub->LB_VAL[0]->mapTo(sub, QPoint()), sub->LB_VAL[0]->size());
            const QRect value(sub->DBE_VAL[0]->mapTo(sub, QPoint()), sub->DBE_VAL[0]->size());
            captioned = sub->LB_VAL[0]->text() == u"幅"_s && caption.right() < value.left()
                        && caption.center().y() == value.center().y();
            for (DBEdit* e : {sub->DBE_TANJYU_M, sub->DBE_TANJYU_M2, sub->DBE_TANJYU_PCS, sub->DBE_KASAN_JYURYO}) {
                // Probes the point six pixels beyond the field's right edge, at half its height.
                // If no label lies there, an empty string is recorded and the comparison of units
                // fails.
                const QPoint right = e->mapTo(sub, QPoint(e->width() + 6, e->height() / 2));
                auto* label = qobject_cast<QLabel*>(sub->childAt(right));
                units << (label ? label->text() : QString());
            }
            // The offscreen platform gives no activation back when the picker closes; a desktop does.
            sub->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(sub));
            // Starts the walk from the formula field again; the Enter that follows moves to
            // DBE_VAL1, the first name recorded.
            QTest::mouseClick(sub->DBE_SHIKI_ID, Qt::LeftButton);
            press(QApplication::focusWidget(), Qt::Key_Return);
            // Thirteen stops: eight values, three unit weights, the unit box and the additional
            // weight. The name is recorded before Enter is pressed, and losing the focus ends the
            // loop early instead of dereferencing null.
            for (int i = 0; i < 13 && QApplication::focusWidget(); ++i) {
                walked << QApplication::focusWidget()->objectName();
                press(QApplication::focusWidget(), Qt::Key_Return);
            }
            testutil::closeModal(sub);
        });
        w->RxDBGrid1->setFocus();
        press(w->RxDBGrid1, Qt::Key_F1);
        QVERIFY(framed);
        QVERIFY(captioned);
        QCOMPARE(units, (QStringList{u"kg/m"_s, u"kg/m2"_s, u"kg/pcs"_s, u"kg"_s}));
        QCOMPARE(walked, (QStringList{u"DBE_VAL1"_s, u"DBE_VAL2"_s, u"DBE_VAL3"_s, u"DBE_VAL4"_s, u"DBE_VAL5"_s,
                                      u"DBE_VAL6"_s, u"DBE_VAL7"_s, u"DBE_VAL8"_s, u"DBE_TANJYU_M"_s,
                                      u"DBE_TANJYU_M2"_s, u"DBE_TANJYU_PCS"_s, u"DBCB_TANJYU_TANI"_s,
                                      u"DBE_KASAN_JYURYO"_s}));
        delete w;
    }

    // A part's unit weight follows its formula and values into the column of the formula's unit; a
    // formula that cannot be evaluated leaves that weight empty and says why.
    void weightFromFormula()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, column);
        QFETCH(QVariant, weight);
        QFETCH(bool, warned);
        materials();
        formula(id(1), u"1"_s, text, unit);
        auto* w = new TF_hinmei;
        QVERIFY(showActive(w));
        QTRY_VERIFY(env->dm->CDS_Q_HINMEI->isActive());
        // Line item 2 of sub-account 1 holds just CD1. Waiting for that list makes sure the node
        // has taken effect before F1 adds a part to it.
        QVERIFY(w->VST->choose(id(1), id(2)));
        QTRY_COMPARE(columnOf(*env->dm->CDS_Q_HINMEI, u"HIN_CD"_s), QStringList{u"CD1"_s});
        // Collects the messages shown from here on, so that the test can tell whether the
        // evaluation complained.
        Msg::Recorder rec;
        whenModal<TF_hinmei_sub>([&](TF_hinmei_sub* sub) {
            // The new part takes its line item from the node selected in the tree, without any
            // typing.
            QCOMPARE(sub->DBE_SAIMOKU_CD->text(), u"M2"_s);
            QCOMPARE(sub->DBE_SAIMOKU_NAME->text(), u"鉄筋"_s);
            // Typed in lower case on purpose: the field turns it into P9, the code the queries
            // below look for.
            type(sub->DBE_HIN_CD, u"p9"_s);
            type(sub->DBE_NAME, u"丸鋼"_s);
            whenModal<TF_shiki_list>([](TF_shiki_list* l) {
                l->RxDBGrid1->setFocus();
                press(l->RxDBGrid1, Qt::Key_Return);
            });
            sub->DBE_SHIKI_ID->setFocus();
            press(sub->DBE_SHIKI_ID, Qt::Key_F4);
            // Choosing the formula fills three things: the formula code, the captions of the
            // values and the unit. The unit in turn decides which weight column receives the
            // result.
            QCOMPARE(sub->DBE_SHIKI_ID->text(), u"1"_s);
            QCOMPARE(sub->LB_VAL[0]->text(), u"幅"_s);
            QCOMPARE(sub->DBCB_TANJYU_TANI->currentText(), unit);
            type(sub->DBE_VAL[0], a);
            type(sub->DBE_VAL[1], b);
            // Moves the focus out of the last value field first, so the value typed there has been
            // left before F11 saves.
            sub->DBE_BIKOU->setFocus();
            press(sub->DBE_BIKOU, Qt::Key_F11);
            // If the dialog is still open after F11 it must be closed here; otherwise the F1 press
            // that opened it would not return.
            if (sub->isVisible())
                testutil::closeModal(sub);
        });
        w->RxDBGrid1->setFocus();
        press(w->RxDBGrid1, Qt::Key_F1);
        // Any message counts as a warning. The row that evaluates must produce none, and the
        // division by zero at least one.
        QCOMPARE(!rec.texts().isEmpty(), warned);
        // A column name cannot be an SQL parameter, so it is inserted into the text. It comes from
        // the data rows above.
        const QVariant stored = env->value(u"SELECT %1 FROM T_HINMEI WHERE HIN_CD = 'P9'"_s.arg(column));
        if (weight.isValid()) {
            QCOMPARE(stored.toDouble(), weight.toDouble());
            // After saving, the list's cursor is expected on the new part, and the row computed
            // below relies on that.
            QCOMPARE(env->dm->CDS_Q_HINMEI->fieldByName(u"HIN_CD"_s).asString(), u"P9"_s);
            // Turns the field's grid column into the model's column, so the check still holds if
            // the columns are shown in another order.
            const int col = w->RxDBGrid1->logicalColumn(w->RxDBGrid1->columnOfField(column));
            // `recNo()` counts from 1, model rows from 0.
            const int row = env->dm->CDS_Q_HINMEI->recNo() - 1;
            QCOMPARE(w->RxDBGrid1->model()->index(row, col).data().toString(), u"56.1"_s);
        } else {
            QVERIFY(stored.isNull());
        }
        if (!warned)
            screenshot(w, u"hinmei_window.png"_s);
        w->close();
    }

    // Level 2 is a line item and level 0 the top of the tree. Line item 1 opens on its own node
    // and lists AB1 and AB2. An empty preselection, or line item 4 of account 420, falls back to
    // the top and lists all four parts.
    void pickerStartNode_data()
    {
        QTest::addColumn<QString>("preselect");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("line item of materials") << id(1) << 2 << QStringList{u"AB1"_s, u"AB2"_s};
        QTest::newRow("empty") << QString() << 0 << QStringList{u"AB1"_s, u"AB2"_s, u"CD1"_s, u"AB3"_s};
        QTest::newRow("line item of another account") << id(4) << 0 << QStringList{u"AB1"_s, u"AB2"_s, u"CD1"_s, u"AB3"_s};
    }
    void pickerStartNode()
    {
        QFETCH(QString, preselect);
        QFETCH(int, level);
        QFETCH(QStringList, codes);
        materials();
        TF_hinmei_list1 dlg(nullptr, preselect);
        QCOMPARE(dlg.VST->level(), level);
        // An empty code sets no prefix, so the list shows everything under the start node, and the
        // count label must agree with it.
        dlg.HIN_LIST_OPEN(QString());
        QCOMPARE(columnOf(*env->lists->CDS_HINMEI_LIST, u"HIN_CD"_s), codes);
        QCOMPARE(dlg.SB_COUNT->text(), u"%1 件"_s.arg(codes.size()));
        if (level == 2) {
            QVERIFY(showActive(&dlg));
            screenshot(&dlg, u"hinmei_list1.png"_s);
        }
    }

    // A code typed in lower case into a picker's search field: the field takes it upper case and the
    // list shows the codes that begin with it, the query reading what the field shows.
    void lowerCaseCodeTypedIntoTheSearch_data()
    {
        // Each picker is seeded with at least one code that must not match: the AB and CD parts,
        // formula B2 and grade T3. The two FB parts lie under different sub-accounts, so finding
        // both shows that the search covers the whole tree.
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("部材リスト f") << u"parts"_s << u"f"_s << u"F"_s << QStringList{u"FB-65X6"_s, u"FB-75X9"_s};
        QTest::newRow("部材リスト fb-75x") << u"parts"_s << u"fb-75x"_s << u"FB-75X"_s << QStringList{u"FB-75X9"_s};
        QTest::newRow("計算式リスト a") << u"formulas"_s << u"a"_s << u"A"_s << QStringList{u"AB1"_s};
        QTest::newRow("材質リスト s") << u"grades"_s << u"s"_s << u"S"_s << QStringList{u"S1"_s, u"SS2"_s};
    }
    void lowerCaseCodeTypedIntoTheSearch()
    {
        QFETCH(QString, picker);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, codes);
        materials();
        part(id(5), u"FB-65X6"_s, u"平鋼"_s, id(1));
        part(id(6), u"FB-75X9"_s, u"平鋼"_s, id(3));
        formula(id(1), u"AB1"_s, u"a*b"_s, u"kg/m"_s);
        formula(id(2), u"B2"_s, u"a"_s, u"kg/m"_s);
        // `:C` fills both code and name. T3 is the grade that a search for S has to leave out.
        for (const auto& [zid, code] : {std::pair{1, u"S1"_s}, std::pair{2, u"SS2"_s}, std::pair{3, u"T3"_s}})
            env->exec(u"INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES (:I, :C, :C)"_s, {{u"I"_s, id(zid)}, {u"C"_s, code}});
        // Held by the base class, so the checks below serve all three pickers; `codeField` tells
        // them which column holds the code.
        std::unique_ptr<PickerDialog> dlg;
        QString codeField;
        if (picker == u"parts"_s) {
            dlg = std::make_unique<TF_hinmei_list1>();
            codeField = u"HIN_CD"_s;
        } else if (picker == u"formulas"_s) {
            dlg = std::make_unique<TF_shiki_list>();
            codeField = u"SHIKI_CD"_s;
        } else {
            dlg = std::make_unique<TF_zaishitsu_list>();
            codeField = u"ZAI_CD"_s;
        }
        QVERIFY_DB(dlg->openAt(QString()));
        QVERIFY(showActive(dlg.get()));
        // Real click and keystrokes, so the text passes through the field's own upper-casing;
        // setting it by code could bypass that.
        gesture::click(dlg->E_ID);
        gesture::type(typed);
        QCOMPARE(dlg->E_ID->text(), shown);
        // Keeps checking for a while, since the list may be refreshed some time after the last
        // keystroke.
        QTRY_COMPARE(columnOf(dlg->list(), codeField), codes);
        QCOMPARE(dlg->SB_COUNT->text(), PickerDialog::countText(int(codes.size())));
    }

    // Code prefix within a sub-account; 編集 refused outside the own block while コピー is allowed.
    void pickerSearchAndOwnBlock()
    {
        materials();
        member(3);
        Commands commands;
        // With the command permitted, the refusal below can come from ownership alone.
        // `gradePickerOwnBlockAndOrder()` covers the case without permission.
        commands.set(u"A_M_HINMEI"_s, true);
        TF_hinmei_list1 dlg;
        QVERIFY(showActive(&dlg));
        QVERIFY(dlg.VST->choose(id(1)));
        // The prefix AB fits three parts, but AB3 lies under the second sub-account, so the chosen
        // node narrows the result to AB1 and AB2.
        dlg.HIN_LIST_OPEN(u"AB"_s);
        QCOMPARE(columnOf(*env->lists->CDS_HINMEI_LIST, u"HIN_CD"_s), (QStringList{u"AB1"_s, u"AB2"_s}));
        dlg.VST->setFocus();
        // Edit and copy act on the grid's current row, so they must be disabled while the tree has
        // the focus and become available once the grid gets it.
        QVERIFY(!dlg.A_LOAD->isEnabled());
        QVERIFY(!dlg.A_INS_COPY->isEnabled());
        dlg.RxDBGrid1->setFocus();
        QTRY_VERIFY(dlg.A_INS_COPY->isEnabled());
        Msg::Recorder rec;
        // AB1 has the id 0000000001, which is outside the block of member 3, so editing is
        // refused.
        press(dlg.RxDBGrid1, Qt::Key_F2);
        QCOMPARE(rec.texts(), QStringList{u"このデータは自社作成データでないため編集できません。"_s});
        whenModal<TF_hinmei_sub>([&](TF_hinmei_sub* sub) {
            QCOMPARE(sub->DBE_HIN_CD->text(), u"AB1コピー"_s);
            QCOMPARE(sub->DBE_SAIMOKU_CD->text(), u"M1"_s);
            type(sub->DBE_NAME, u"H形鋼２"_s);
            press(sub->DBE_NAME, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F5);
        // Still the one message from F2: copying the foreign row raised none.
        QCOMPARE(rec.texts().size(), 1);
        // The copy is a new record with an id from the company's own block, while the original
        // keeps its id.
        QCOMPARE(env->value(u"SELECT HIN_ID FROM T_HINMEI WHERE HIN_CD = 'AB1コピー'"_s).toString(), u"0000300001"_s);
        // The picker moves to the copy and shows its code in the search field, so Enter on the
        // grid picks the new part at once.
        QCOMPARE(dlg.E_ID->text(), u"AB1コピー"_s);
        QCOMPARE(env->lists->CDS_HINMEI_LIST->fieldByName(u"HIN_CD"_s).asString(), u"AB1コピー"_s);
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_Return);
        QVERIFY(dlg.SEL_FLG);
        // This picker hands back the part's code, whereas the grade picker hands back the id. A
        // caller must know which of the two it receives.
        QCOMPARE(dlg.SEL_KEY, u"AB1コピー"_s);
    }

    // The next code is the highest number plus one, compared as numbers and written without
    // leading zeros. 7, 12, 003 gives 13, and 1, 2, 10 gives 11, where a text comparison would
    // have taken 7 and 2 as highest. 001, 002 gives 3, not 003, and an empty table gives 1.
    void numberingWithoutPadding_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grades 7 12 003") << u"grade"_s << QStringList{u"7"_s, u"12"_s, u"003"_s} << u"13"_s;
        QTest::newRow("grades none") << u"grade"_s << QStringList() << u"1"_s;
        QTest::newRow("formulas 001 002") << u"formula"_s << QStringList{u"001"_s, u"002"_s} << u"3"_s;
        QTest::newRow("formulas 1 2 10") << u"formula"_s << QStringList{u"1"_s, u"2"_s, u"10"_s} << u"11"_s;
    }
    void numberingWithoutPadding()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        const bool grade = kind == u"grade"_s;
        for (int i = 0; i < codes.size(); ++i) {
            if (grade)
                env->exec(u"INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES (:I, :C, :N)"_s,
                          {{u"I"_s, id(i + 1)}, {u"C"_s, codes.at(i)}, {u"N"_s, u"材%1"_s.arg(i)}});
            else
                formula(id(i + 1), codes.at(i), u"a"_s, u"kg/m"_s);
        }
        Msg::Recorder rec;
        // Prepares Yes for the question that F4 asks before it fills in a number.
        rec.answer(QMessageBox::Yes);
        std::unique_ptr<EditDialog> dlg;
        if (grade)
            dlg = std::make_unique<TF_zaishitsu_sub>();
        else
            dlg = std::make_unique<TF_shiki_sub>();
        dlg->KEY_ID = u"0000000000"_s;
        dlg->P_KUBUN->setNew();
        // Looks the field up by object name, since both dialogs call their code field DBE_CD and
        // the test holds them by their common base.
        DBEdit* code = dlg->edit(u"DBE_CD"_s);
        QString got;
        whenModal<EditDialog>([&](EditDialog* d) {
            code->setFocus();
            press(code, Qt::Key_F4);
            // Copied while the dialog is open; the closing line below discards the entry.
            got = code->text();
            testutil::closeModal(d);
        });
        dlg->exec();
        QCOMPARE(got, expected);
        // Exactly one question may appear, so numbering must neither ask twice nor add a message
        // of its own.
        QCOMPARE(rec.texts(), QStringList{EditDialog::numberingQuestion()});
    }

    void gradeUsedBySlipIsKept()
    {
        env->exec(u"INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES ('0000000001', '1', 'SS400')"_s);
        env->exec(u"INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES ('0000000002', '2', 'SUS304')"_s);
        // The slip refers to grade 1, which makes that grade undeletable; grade 2 stays unused.
        env->exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, ZAI_ID) VALUES ('0000000901', '0000000901', '0000000001')"_s);
        auto* w = new TF_zaishitsu;
        QVERIFY(showActive(w));
        QTRY_VERIFY(env->dm->CDS_Q_ZAISHITSU->isActive());
        env->dm->CDS_Q_ZAISHITSU->first();
        Msg::Recorder rec;
        w->RxDBGrid1->setFocus();
        press(w->RxDBGrid1, Qt::Key_F3);
        // The refusal is the sole message, so the usage check runs before any question whether to
        // delete.
        QCOMPARE(rec.texts(), QStringList{u"仕入伝票で使用されているので削除できません。"_s});
        // On to the unused grade 2, whose deletion asks first, hence the prepared Yes.
        env->dm->CDS_Q_ZAISHITSU->last();
        rec.answer(QMessageBox::Yes);
        press(w->RxDBGrid1, Qt::Key_F3);
        QCOMPARE(env->column(u"SELECT ZAI_CD FROM T_ZAISHITSU"_s), QStringList{u"1"_s});
        // The deletion must also reach the lookup dataset, or other windows would go on resolving
        // a grade that no longer exists.
        QVERIFY(!env->lookup->CDS_T_ZAISHITSU->lookup(u"ZAI_ID"_s, {id(2)}, u"ZAI_ID"_s).isValid());
        w->close();
    }

    void gradePickerOwnBlockAndOrder()
    {
        member(3);
        // The id lies outside the block of member 3, so this grade counts as foreign.
        env->exec(u"INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES ('0000200005', 'S1', 'SS400')"_s);
        Commands commands;
        // Both obstacles apply to the first F2: no permission and a foreign row. The permission
        // message must come first; once the command is allowed, the ownership message appears.
        commands.set(u"A_M_ZAISHITSU"_s, false);
        TF_zaishitsu_list dlg;
        dlg.ZAISHITSU_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        Msg::Recorder rec;
        press(dlg.RxDBGrid1, Qt::Key_F2);
        QCOMPARE(rec.texts(), QStringList{u"実行する権限がありません。"_s});
        rec.clear();
        commands.set(u"A_M_ZAISHITSU"_s, true);
        press(dlg.RxDBGrid1, Qt::Key_F2);
        QCOMPARE(rec.texts(), QStringList{u"このデータは自社作成データでないため編集できません。"_s});
        rec.clear();
        whenModal<TF_zaishitsu_sub>([&](TF_zaishitsu_sub* sub) {
            type(sub->DBE_CD, u"s2"_s);
            type(sub->DBE_NAME, u"SUS304"_s);
            press(sub->DBE_NAME, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        QCOMPARE(rec.texts(), QStringList());
        // Adding a grade is allowed even though editing the foreign one was not. Its id is the
        // first of the own block, and the list moves to it.
        QCOMPARE(env->value(u"SELECT ZAI_ID FROM T_ZAISHITSU WHERE ZAI_CD = 'S2'"_s).toString(), u"0000300001"_s);
        QCOMPARE(dlg.list().fieldByName(u"ZAI_ID"_s).asString(), u"0000300001"_s);
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_Return);
        QCOMPARE(dlg.SEL_KEY, u"0000300001"_s);
    }

    void workTypeNamesOrder()
    {
        // Empties the table so that A, B and C are its whole content and the numbering can be
        // expected to start at 1.
        env->exec(u"DELETE FROM T_KOSYU_NAME"_s);
        {
            TF_kosyu_name_list dlg;
            QVERIFY(showActive(&dlg));
            // Each F1 adds one name at the end, so the sort numbers follow the order of entry.
            for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) {
                whenModal<TF_kosyu_name_sub>([&](TF_kosyu_name_sub* sub) {
                    type(sub->nameEdit(), name);
                    press(sub->nameEdit(), Qt::Key_F11);
                });
                press(dlg.RxDBGrid1, Qt::Key_F1);
            }
            // The cast to INTEGER gives plain text such as A=1, whatever numeric type the column
            // has.
            QCOMPARE(env->column(u"SELECT KOSYU_NAME || '=' || CAST(SORT_ID AS INTEGER) FROM T_KOSYU_NAME ORDER BY SORT_ID"_s),
                     (QStringList{u"A=1"_s, u"B=2"_s, u"C=3"_s}));
            dlg.list().locate(u"KOSYU_NAME"_s, {u"B"_s});
            dlg.RxDBGrid1->setFocus();
            // Moves B above A by exchanging their numbers: B goes from 2 to 1, A from 1 to 2, and
            // C keeps 3. The cursor stays on B, so the key can be repeated.
            press(dlg.RxDBGrid1, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(env->column(u"SELECT KOSYU_NAME || '=' || CAST(SORT_ID AS INTEGER) FROM T_KOSYU_NAME ORDER BY SORT_ID"_s),
                     (QStringList{u"B=1"_s, u"A=2"_s, u"C=3"_s}));
            QCOMPARE(dlg.list().fieldByName(u"KOSYU_NAME"_s).asString(), u"B"_s);
        }
        // A second picker, built after the first is gone, shows that the order was stored and not
        // just rearranged in the first one's list.
        TF_kosyu_name_list again;
        QCOMPARE(columnOf(again.list(), u"KOSYU_NAME"_s), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    }

    // A right click on a name opens the grid's menu: the work-type names carry 「CSV出力」 after the
    // moves, greyed (no export behind it); the contract names have none.
    void namesMenu_data()
    {
        // A minus sign stands for a separator and the suffix (disabled) for a greyed item,
        // matching the way the menu is turned into text below.
        QTest::addColumn<bool>("workTypes");
        QTest::addColumn<QStringList>("items");
        const QStringList common{u"新規"_s, u"編集"_s, u"削除"_s, u"-"_s, u"上へ移動"_s, u"下へ移動"_s};
        QTest::newRow("work-type names") << true << (common + QStringList{u"-"_s, u"CSV出力 (disabled)"_s});
        QTest::newRow("contract names") << false << common;
    }
    void namesMenu()
    {
        QFETCH(bool, workTypes);
        QFETCH(QStringList, items);
        env->exec(u"DELETE FROM T_KOSYU_NAME"_s);
        env->exec(u"INSERT INTO T_KOSYU_NAME (KOSYU_NAME, SORT_ID) VALUES ('仮設工事', 1)"_s);
        env->exec(u"DELETE FROM T_K_NAME"_s);
        env->exec(u"INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES ('本体工事', 1)"_s);
        std::unique_ptr<PickerDialog> dlg;
        if (workTypes)
            dlg = std::make_unique<TF_kosyu_name_list>();
        else
            dlg = std::make_unique<TF_k_name_list>();
        QVERIFY(showActive(dlg.get()));
        // Makes the first row current before the menu is requested.
        gesture::clickCell(dlg->RxDBGrid1, 0, 0);
        QStringList shown;
        auto* poll = new QTimer(this);
        poll->setInterval(10);
        // The menu is read from a timer because an open popup may run its own event loop and hold
        // up `sendEvent`. Each tick looks for an active popup, and the first one found stops the
        // timer, so the items are collected once.
        connect(poll, &QTimer::timeout, this, [&, poll] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->stop();
            for (QAction* a : menu->actions())
                if (a->isVisible())
                    shown << (a->isSeparator() ? u"-"_s : a->text() + (a->isEnabled() ? QString() : u" (disabled)"_s));
            // Closes the menu, which lets a blocked `sendEvent` return.
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        poll->start();
        // A right click on the row, as the platform hands it over.
        const QPoint at = dlg->RxDBGrid1->visualRect(dlg->RxDBGrid1->model()->index(0, 0)).center();
        // Built by hand because a simulated right click from Qt Test does not produce a context
        // menu event. It takes the position twice, in viewport and in screen coordinates.
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, dlg->RxDBGrid1->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(dlg->RxDBGrid1->viewport(), &e);
        gesture::settle(50);
        // The timer's lambda refers to local variables, and its parent is the test object, which
        // outlives them. It must be gone before this function returns.
        delete poll;
        QCOMPARE(shown, items);
        // The Escape must have closed the menu alone and not the picker behind it.
        QVERIFY(dlg->isVisible());
    }

    // A move that cannot be written leaves the stored order and the list as they were.
    void workTypeMoveFailureKeepsOrder()
    {
        env->exec(u"DELETE FROM T_KOSYU_NAME"_s);
        env->exec(u"INSERT INTO T_KOSYU_NAME (KOSYU_NAME, SORT_ID) VALUES ('A', 1)"_s);
        env->exec(u"INSERT INTO T_KOSYU_NAME (KOSYU_NAME, SORT_ID) VALUES ('B', 2)"_s);
        env->exec(u"CREATE EXCEPTION E_TEST_REFUSED 'refused for the test'"_s);
        // Moving B up needs two updates, B to 1 and A to 2. The trigger refuses the one for A, so
        // the move can succeed only in part, and the test checks that the other half does not
        // remain.
        env->exec(u"CREATE TRIGGER T_KOSYU_NAME_TEST FOR T_KOSYU_NAME BEFORE UPDATE AS BEGIN "
                  "IF (NEW.KOSYU_NAME = 'A') THEN EXCEPTION E_TEST_REFUSED; END"_s);
        TF_kosyu_name_list dlg;
        QVERIFY(showActive(&dlg));
        dlg.list().locate(u"KOSYU_NAME"_s, {u"B"_s});
        dlg.RxDBGrid1->setFocus();
        Msg::Recorder rec;
        press(dlg.RxDBGrid1, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rec.texts(), QStringList{u"登録エラーが発生しました。"_s});
        QCOMPARE(env->column(u"SELECT KOSYU_NAME || '=' || CAST(SORT_ID AS INTEGER) FROM T_KOSYU_NAME ORDER BY SORT_ID"_s),
                 (QStringList{u"A=1"_s, u"B=2"_s}));
        // No pending change may stay in the dataset, or a later save could still write the
        // half-finished move.
        QCOMPARE(dlg.list().changeCount(), 0);
    }

    void unitPriceCopyAppendsMissingLines()
    {
        materials();
        env->exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG) VALUES ('0000000011', 'V1', '鈴木鋼業', '0')"_s);
        env->exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG) VALUES ('0000000012', 'V2', '佐藤建材', '0')"_s);
        // Supplier V1 gets line items 1, 2 and 3 at 1000, 2000 and 3000. Item 3 belongs to the
        // second sub-account, the other two to the first.
        for (int i = 1; i <= 3; ++i)
            env->exec(u"INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID, JIKYU) "
                      "VALUES ('0000000011', '410', :H, :S, :J)"_s,
                      {{u"H"_s, id(i == 3 ? 2 : 1)}, {u"S"_s, id(i)}, {u"J"_s, 1000.0 * i}});
        // Supplier V2 already has item 2, at a price of 5. This overlap with V1 is the line that
        // copying must leave alone.
        env->exec(u"INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID, JIKYU) "
                  "VALUES ('0000000012', '410', :H, :S, 5)"_s,
                  {{u"H"_s, id(1)}, {u"S"_s, id(2)}});
        env->lookup->CDS_T_GYOSYA->refresh();
        ClientDataSet& target = *env->dm->CDS_GYOSYA;
        // Opens V2 and its lines as the target; the reader then supplies the lines of V1.
        target.setParam(u"GYOSYA_ID"_s, u"0000000012"_s);
        target.open();
        env->dm->CDS_G_KAMOKU->setParam(u"GYOSYA_ID"_s, u"0000000012"_s);
        env->dm->CDS_G_KAMOKU->open();
        QCOMPARE(env->dm->CDS_G_KAMOKU->recordCount(), 1);
        TF_g_kamoku_read dlg;
        dlg.KUBUN = u"仕入先"_s;
        whenModal<TF_g_kamoku_read>([&](TF_g_kamoku_read* d) {
            type(d->E_GYOSYA_CD, u"v1"_s);
            QCOMPARE(d->E_GYOSYA_NAME->text(), u"鈴木鋼業"_s);
            QCOMPARE(d->RxDBGrid1->dataSet()->recordCount(), 3);
            // Escape in the code field must not close the reader, since the OK button is still
            // needed.
            press(d->E_GYOSYA_CD, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            d->BB_OK->click();
        });
        dlg.exec();
        QVERIFY(dlg.OK_FLG);
        // The copy is a separate step after the dialog was confirmed; OK by itself sets `OK_FLG`.
        // Items 1 and 3 are missing from V2 and are added, item 2 is already there, so one line
        // becomes three.
        env->dm->G_KAMOKU_COPY();
        ClientDataSet& lines = *env->dm->CDS_G_KAMOKU;
        QCOMPARE(lines.recordCount(), 3);
        QCOMPARE(lines.lookup(u"SAIMOKU_ID"_s, {id(2)}, u"JIKYU"_s).toDouble(), 5.0);  // kept its own price
        QCOMPARE(lines.lookup(u"SAIMOKU_ID"_s, {id(3)}, u"JIKYU"_s).toDouble(), 3000.0);
    }

    // Two rows tie the formula to a part or to the cost items and expect a refusal. The third
    // leaves it unused and expects the question, which quotes the formula's text.
    void formulaInUseIsKept_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("message");
        QTest::newRow("part") << u"INSERT INTO T_HINMEI (HIN_ID, HIN_CD, SAIMOKU_ID, SHIKI_ID) VALUES ('0000000009', 'P', '0000000001', '0000000001')"_s
                              << u"部材で使用されているので削除できません。"_s;
        QTest::newRow("cost item") << u"UPDATE T_SAIMOKU SET SHIKI_ID = '0000000001'"_s
                                   << u"摘要で使用されているので削除できません。"_s;
        QTest::newRow("unused") << QString() << u"a*b を削除してよろしいですか？"_s;
    }
    void formulaInUseIsKept()
    {
        QFETCH(QString, insert);
        QFETCH(QString, message);
        materials();
        formula(id(1), u"1"_s, u"a*b"_s, u"kg/m"_s);
        if (!insert.isEmpty())
            env->exec(insert);
        TF_shiki_list dlg;
        dlg.SHIKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        Msg::Recorder rec;
        // Yes is prepared for every row, but where the formula is in use no question may appear:
        // the refusal has to be the single message.
        rec.answer(QMessageBox::Yes);
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_SHIKI"_s).toInt(), insert.isEmpty() ? 0 : 1);
    }

    // The formula list searches codes only: its search field, reached from the grid by keys, has the
    // input method closed, which Ctrl+Shift+W applies.
    void formulaSearchTypesWithTheInputMethodClosed()
    {
        formula(id(1), u"1"_s, u"a*b"_s, u"kg/m"_s);
        TF_shiki_list dlg;
        dlg.SHIKI_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        press(QApplication::focusWidget(), Qt::Key_Up);  // first row: back to the search field
        // `QCOMPARE` needs both sides to have the same type, hence the cast to `QWidget*`.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.E_ID));
        QCOMPARE(ShellServices::GetImeMode(QApplication::focusWidget()), imClose);
        // The mode is a property of the field until this shortcut applies it; the effect shows up
        // as the Latin-input hint on the focused widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget()->inputMethodHints().testFlag(Qt::ImhPreferLatin));
    }

    // A formula the evaluator cannot read is refused with the evaluator's message.
    void unreadableFormulaRefused()
    {
        TF_shiki_sub dlg;
        dlg.KEY_ID = QString();
        dlg.P_KUBUN->setNew();
        Msg::Recorder rec;
        whenModal<TF_shiki_sub>([&](TF_shiki_sub* d) {
            type(d->DBE_CD, u"1"_s);
            type(d->DBE_NAME, u"角"_s);
            type(d->DBE_SHIKI, u"A*(B"_s);
            // The field turns typed letters into lower case, so the evaluator sees a*(b, and the
            // expected message is built from that text.
            QCOMPARE(d->DBE_SHIKI->text(), u"a*(b"_s);
            press(d->DBE_SHIKI, Qt::Key_F11);
            // After a refused save the dialog stays open with its entries, so it must be closed
            // explicitly.
            QVERIFY(d->isVisible());
            testutil::closeModal(d);
        });
        dlg.exec();
        QCOMPARE(rec.texts().size(), 1);
        QCOMPARE(rec.texts().first(), TF_shiki_sub::formulaError(u"a*(b"_s));
        // Two empty strings would also pass the comparison above, so this makes sure that there
        // really is a message.
        QVERIFY(!rec.texts().first().isEmpty());
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_SHIKI"_s).toInt(), 0);
    }

    void partsSearch()
    {
        materials();
        auto* w = new TF_hinmei;
        QVERIFY(showActive(w));
        QTRY_VERIFY(env->dm->CDS_Q_HINMEI->isActive());
        // With nothing chosen in the tree the window lists every part in tree order, and the
        // searches below step through the parts in that order.
        QCOMPARE(columnOf(*env->dm->CDS_Q_HINMEI, u"HIN_CD"_s), (QStringList{u"AB1"_s, u"AB2"_s, u"CD1"_s, u"AB3"_s}));
        Msg::Recorder rec;
        whenModal<TF_hinmei_serch>([&](TF_hinmei_serch* s) {
            // Three names contain 鋼: those of AB1, AB2 and CD1. AB3, 構造用合板, does not.
            s->E_NAME->setText(u"鋼"_s);
            // The dialog moves the cursor of the window's own dataset. The button searches from
            // the first row, F3 from the current match onwards.
            s->B_SERCH->click();
            QCOMPARE(env->dm->CDS_Q_HINMEI->fieldByName(u"HIN_CD"_s).asString(), u"AB1"_s);
            press(s->E_NAME, Qt::Key_F3);
            QCOMPARE(env->dm->CDS_Q_HINMEI->fieldByName(u"HIN_CD"_s).asString(), u"AB2"_s);
            press(s->E_NAME, Qt::Key_F3);
            QCOMPARE(env->dm->CDS_Q_HINMEI->fieldByName(u"HIN_CD"_s).asString(), u"CD1"_s);
            // No match follows CD1, so the cursor stays there and the end-of-search message
            // appears.
            press(s->E_NAME, Qt::Key_F3);
            QCOMPARE(env->dm->CDS_Q_HINMEI->fieldByName(u"HIN_CD"_s).asString(), u"CD1"_s);
            press(s->E_NAME, Qt::Key_F12);
        });
        w->RxDBGrid1->setFocus();
        press(w->RxDBGrid1, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(rec.texts(), QStringList{u"検索終了しました。"_s});
        w->close();
    }

    // The search dialog's keys: Enter walks its controls, also from a focused button, and runs no
    // search (a search with the text typed would move the list); F3 and Space still search.
    void partsSearchEnterWalks()
    {
        materials();
        auto* w = new TF_hinmei;
        QVERIFY(showActive(w));
        QTRY_VERIFY(env->dm->CDS_Q_HINMEI->isActive());
        Msg::Recorder rec;
        QStringList walked;
        QString afterWalk;
        QString afterSpace;
        bool stayedOpen = false;
        whenModal<TF_hinmei_serch>([&](TF_hinmei_serch* s) {
            // Typed without choosing a field first: the name field has the focus when the dialog
            // opens.
            gesture::type(u"構造"_s);
            // Four Enters make a full round over the three buttons and back to the name field.
            for (int i = 0; i < 4; ++i) {
                gesture::press(Qt::Key_Return);
                walked << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            }
            stayedOpen = s->isVisible();
            // 構造 occurs in AB3 alone, so a cursor still on AB1 shows that none of the Enters
            // started a search.
            afterWalk = env->dm->CDS_Q_HINMEI->fieldByName(u"HIN_CD"_s).asString();
            gesture::press(Qt::Key_Return);  // on 先頭から検索
            // Space presses the focused search button, which moves the cursor to AB3.
            gesture::press(Qt::Key_Space);
            afterSpace = env->dm->CDS_Q_HINMEI->fieldByName(u"HIN_CD"_s).asString();
            gesture::press(Qt::Key_F12);
        });
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(walked, (QStringList{u"B_SERCH"_s, u"B_NEXT"_s, u"B_CLOSE"_s, u"E_NAME"_s}));
        QVERIFY(stayedOpen);
        QCOMPARE(afterWalk, u"AB1"_s);
        QCOMPARE(afterSpace, u"AB3"_s);
        // The search found its match and Enter started none, so not even the end-of-search message
        // may have appeared.
        QCOMPARE(rec.texts(), QStringList{});
        w->close();
    }
};

// The class with `Q_OBJECT` is defined in this source file, so the generated moc code has to be
// included after it for the test slots to be found.
VELNA_TEST_MAIN(tst_PartsMasters)
#include "tst_partsmasters.moc"
