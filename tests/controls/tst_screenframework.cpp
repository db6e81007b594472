// The screen bases on a tiny declared master (delivery places): the edit dialog's key policy, its
// checks in declared order, F4 numbering, the questions of F12, Esc and the close box, a failing save
// that keeps the dialog open, every widget kind bound by name; the list window's count and one-row
// rule; the condition dialog's protocol, values, F4 aids and field buttons, date typing, period preset,
// tax mode and drill-in; and the one error boundary.
#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <controls/ConditionDialog.h>
#include <controls/EditDialog.h>
#include <controls/Fcalender.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/SearchText.h>
#include <data/ValidationError.h>
#include <platform/Settings.h>
#include <sql/Query.h>
#include <sql/SqlError.h>

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// A probe dialog: every widget kind, bound by object name as a .ui form's widgets would be.
class ProbeDialog : public EditDialog {
    Q_OBJECT
public:
    static Declaration declare(Key key)
    {
        Declaration s;
        s.form = u"F_probe_sub"_s;
        s.caption = u"納品先登録"_s;
        s.dataset = DM_db_m->CDS_NOHINSAKI;
        s.keyField = u"NOHINSAKI_ID"_s;
        s.idProcedure = u"STR_GET_NOHINSAKI_ID"_s;
        s.table = u"T_NOHINSAKI"_s;
        s.codeField = u"NOHINSAKI_CD"_s;
        s.trimmed = {u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s};
        s.key = key;
        return s;
    }
    explicit ProbeDialog(Key key = Key::AtRegister) : EditDialog(nullptr, declare(key))
    {
        auto* code = new DBEdit(this);
        code->setObjectName(u"DBE_CD"_s);
        auto* name = new QLineEdit(this);
        name->setObjectName(u"E_NAME"_s);
        auto* kana = new QComboBox(this);
        kana->setObjectName(u"CB_KANA"_s);
        kana->setEditable(true);
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(u"M_BIKOU"_s);
        auto* flag = new QCheckBox(this);
        flag->setObjectName(u"CB_FLG"_s);
        auto* number = new QSpinBox(this);
        number->setObjectName(u"SE_SU"_s);
        number->setRange(0, 9999);
        DBE_KIN = new DBEdit(this);
        DBE_KIN->setObjectName(u"DBE_KIN"_s);
        DBE_KIN->setDisplayWhenIdle(true);
        auto* day = new QDateEdit(this);
        day->setObjectName(u"DE_DAY"_s);
        for (QWidget* w : std::initializer_list<QWidget*>{code, name, kana, memo, flag, number, DBE_KIN, day})
            layout()->addWidget(w);
        DBE_CD = qobject_cast<DBEdit*>(bind(u"DBE_CD"_s, u"NOHINSAKI_CD"_s));
        bind(u"E_NAME"_s, u"NOHINSAKI_NAME"_s);
        bind(u"CB_KANA"_s, u"NOHINSAKI_NAME_KANA"_s);
        bind(u"M_BIKOU"_s, u"NOHINSAKI_BIKOU"_s);
        bind(u"CB_FLG"_s, u"X_FLG"_s);
        bind(u"SE_SU"_s, u"X_SU"_s);
        bind(u"DE_DAY"_s, u"X_DAY"_s);
        bind(u"DBE_KIN"_s, u"X_KIN"_s);
        numbering(DBE_CD);
        require(DBE_CD, u"CodeNoを入力して下さい。"_s);
        check(name, [name] { return !name->text().trimmed().isEmpty(); }, u"納品先名を入力してください。"_s);
        unique(DBE_CD, [](const QString& c) { return u"No： "_s + c + u" はすでに登録されています。"_s; }, u"NOHINSAKI_CD"_s,
               [this] { return KEY_CD; });
        emptyDateLocks(false);
    }
    // The date held to the fiscal start is dated; an invalid one is none.
    void emptyDateLocks(bool on) { holdToFiscalStart({.date = [this] { return dated; }, .emptyLocks = on}); }
    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_KIN = nullptr;  // an amount shown with its separators out of the focus
    std::function<bool()> failSave;
    QDate dated;  // the record's date as the fiscal start sees it

protected:
    bool save() override { return failSave ? failSave() : EditDialog::save(); }
};

class ProbeConditions : public ConditionDialog {
    Q_OBJECT
public:
    ProbeConditions() : ConditionDialog(nullptr, {.form = u"F_probe_sql"_s, .caption = u"抽出条件"_s})
    {
        row(1, u"納品先"_s, [](const QString& code) { return code == u"01"_s ? u"本社"_s : QString(); });
        period(u"期間"_s);
        field(u"KINGAKU"_s, u"金額"_s, FieldKind::Amount);
    }
};

// Conditions of rows alone (a check box, a relation and a code each), every row unticked.
class ProbeRows : public ConditionDialog {
    Q_OBJECT
public:
    ProbeRows() : ConditionDialog(nullptr, {.form = u"F_probe_rows_sql"_s, .caption = u"抽出条件"_s})
    {
        row(1, u"納品先"_s, [](const QString& code) { return code == u"01"_s ? u"本社"_s : QString(); });
        row(2, u"発注先"_s, [](const QString&) { return QString(); });
    }
};

// One row of each kind a condition dialog reads for the data modules.
class ProbeRowKinds : public ConditionDialog {
    Q_OBJECT
public:
    ProbeRowKinds() : ConditionDialog(nullptr, {.form = u"F_probe_kinds_sql"_s, .caption = u"抽出条件"_s})
    {
        Lookup places;
        places.name = [](const QString& code) { return code == u"01"_s ? u"本社"_s : QString(); };
        places.id = [](const QString& code) { return code == u"01"_s ? u"0000000101"_s : QString(); };
        lookupRow(1, u"納品先"_s, places);
        textRow(2, u"備考"_s, 20, imOpen, false);
        choiceRow(3, u"掛け区分"_s, {u"買掛金"_s, u"未払金"_s});
        dateRangeRow(4, u"納品日"_s, u"S_DATE"_s, u"E_DATE"_s, u"納品日"_s);
        numberRow(5, u"金額"_s, 10, u"[0-9,]*"_s, {Relation::AtLeast, Relation::AtMost});
        monthRow(6, u"仕入年月"_s, u"VNE_Y"_s, u"VNE_M"_s);
    }
};

// A report's conditions: a row with its picker, a period, a date and the tax mode, preset as a new
// dialog is.
class ProbeReportConditions : public ConditionDialog {
    Q_OBJECT
public:
    ProbeReportConditions() : ConditionDialog(nullptr, {.form = u"F_probe_report_sql"_s, .caption = u"集計条件"_s,
                                                          .runCaption = u"集計実行(&E)"_s})
    {
        row(1, u"納品先"_s, [](const QString& code) { return code == u"01"_s ? u"本社"_s : QString(); },
            [this] {
                ++picks;
                return u"01"_s;
            });
        period(u"集計期間"_s);
        field(u"S_DATE"_s, u"締日"_s, FieldKind::Date);
        taxMode();
        presetPeriod();
    }
    void declareClear(std::function<void()> f) { clearAction(std::move(f)); }
    int picks = 0;
};

// A list whose own command leads its tool bar, before the group of the standard commands (as a
// report with drill-down commands and no record commands has it).
class ProbeLedList : public ListWindow {
    Q_OBJECT
public:
    ProbeLedList(const Declaration& d, bool ownCommand) : ListWindow(nullptr, d)
    {
        if (!ownCommand)
            return;
        auto* a = new QAction(u"台帳"_s, this);
        a->setObjectName(u"A_DAITYO"_s);
        QWidget::addAction(a);
        addToolCommand(a, u"台帳 ［F2］"_s, QStyle::SP_FileIcon);
    }
};

}  // namespace

namespace {

// The condition fields that open something, with what they open: rows of (field, picks, text, caption).
void fieldsWithAPickerOrACalendar()
{
    QTest::newRow("code row: its picker") << u"E_CD1"_s << 1 << u"01"_s << QString();
    QTest::newRow("period start: the calendar") << u"E_DATE1"_s << 0 << u"2024/05/17"_s << u"集計期間"_s;
    QTest::newRow("period end: the calendar") << u"E_DATE2"_s << 0 << u"2024/05/17"_s << u"集計期間"_s;
    QTest::newRow("date field: the calendar") << u"E_S_DATE"_s << 0 << u"2024/05/17"_s << u"締日"_s;
}

}  // namespace

class tst_ScreenFramework : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<Msg::Recorder> boxes;
    ProgramSettings settings;

    void place(int n, const QString& code, const QString& name)
    {
        auto c = db->connect();
        sql::Query q(*c, u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME) VALUES (:I, :C, :N)"_s);
        q.setParam(u"I"_s, TDM_db_m::formatId(n));
        q.setParam(u"C"_s, code);
        q.setParam(u"N"_s, name);
        q.exec();
    }
    QVariant value(const QString& sqlText)
    {
        auto c = db->connect();
        sql::Query q(*c, sqlText);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    // A list window over the delivery places, named form.
    static ListWindow::Declaration probeList(const QString& form)
    {
        ListWindow::Declaration s;
        s.form = form;
        s.caption = u"納品先"_s;
        s.menuCaption = u"納品先(&A)"_s;
        s.dataset = DM_db_m->CDS_Q_NOHINSAKI;
        s.statement = MasterTable{.table = u"T_NOHINSAKI"_s, .codeField = u"NOHINSAKI_CD"_s}.listStatement();
        s.keyField = u"NOHINSAKI_ID"_s;
        s.codeField = u"NOHINSAKI_CD"_s;
        s.nameField = u"NOHINSAKI_NAME"_s;
        return s;
    }
    // Opens the dialog modally with the record (empty id: new) and runs act in it.
    bool run(ProbeDialog& d, const QString& id, std::function<void(ProbeDialog*)> act)
    {
        d.KEY_ID = id;
        if (id.isEmpty())
            d.P_KUBUN->setNew();
        else
            d.P_KUBUN->setChange();
        testutil::whenModal<ProbeDialog>(std::move(act));
        d.exec();
        return d.COMMIT_FLG;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        ScreenContext::setSettings(&settings);
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        QVERIFY_DB(dm->SQLC_DB.connect());
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
        DM_db_list = lists.get();
        QVERIFY(lookup->Master_Open());
        // The probe's further widgets keep their values in memory beside the record.
        ClientDataSet& ds = *dm->CDS_NOHINSAKI;
        ds.close();
        ds.addField(FieldDef::inMemory(u"X_FLG"_s, FieldType::Text, 1));
        ds.addField(FieldDef::inMemory(u"X_SU"_s, FieldType::Int32));
        ds.addField(FieldDef::inMemory(u"X_DAY"_s, FieldType::Timestamp));
        FieldDef amount = FieldDef::inMemory(u"X_KIN"_s, FieldType::Money);
        amount.label = u"金額"_s;
        amount.displayFormat = u",0"_s;
        amount.editFormat = u"0"_s;
        ds.addField(amount);
        boxes = std::make_unique<Msg::Recorder>();
    }
    void cleanup()
    {
        ScreenContext::setFiscalStart({});
        boxes.reset();
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        lists.reset();
        lookup.reset();
        dm.reset();
        db.reset();
    }

    void checksRunInDeclaredOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("required code first") << u" "_s << u""_s << u"CodeNoを入力して下さい。"_s << u"DBE_CD"_s;
        QTest::newRow("own check next") << u"7"_s << u" "_s << u"納品先名を入力してください。"_s << u"E_NAME"_s;
        QTest::newRow("duplicate last") << u"01"_s << u"Branch"_s << u"No： 01 はすでに登録されています。"_s << u"DBE_CD"_s;
    }
    void checksRunInDeclaredOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        place(1, u"01"_s, u"本社"_s);
        ProbeDialog d;
        QString focused;
        boxes->answer(QMessageBox::Ok);
        boxes->answer(QMessageBox::Yes);
        const bool saved = run(d, {}, [&](ProbeDialog* p) {
            QTest::keyClicks(p->DBE_CD, code);
            QTest::keyClicks(p->findChild<QLineEdit*>(u"E_NAME"_s), name);
            QTest::keyClick(p->DBE_CD, Qt::Key_F11);
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClick(p->DBE_CD, Qt::Key_F12);
        });
        QVERIFY(!saved);
        QCOMPARE(boxes->boxes().first().text, message);
        QCOMPARE(boxes->boxes().first().icon, Msg::Icon::Warning);
        QCOMPARE(focused, focus);
        QCOMPARE(value(u"SELECT COUNT(*) FROM T_NOHINSAKI"_s).toInt(), 1);
    }

    void everyWidgetKindIsBoundByName()
    {
        place(1, u"01"_s, u"本社"_s);
        ProbeDialog d;
        const bool saved = run(d, {}, [&](ProbeDialog* p) {
            QTest::keyClicks(p->DBE_CD, u"a5"_s);
            p->findChild<QLineEdit*>(u"E_NAME"_s)->setFocus();
            QTest::keyClicks(p->findChild<QLineEdit*>(u"E_NAME"_s), u" Depot "_s);
            QTest::keyClicks(p->findChild<QComboBox*>(u"CB_KANA"_s)->lineEdit(), u"depo"_s);
            p->findChild<QPlainTextEdit*>(u"M_BIKOU"_s)->setPlainText(u"line 1\nline 2"_s);
            p->findChild<QCheckBox*>(u"CB_FLG"_s)->setChecked(true);
            p->findChild<QSpinBox*>(u"SE_SU"_s)->setValue(42);
            p->findChild<QDateEdit*>(u"DE_DAY"_s)->setDate(QDate(2024, 3, 31));
            QTest::keyClick(p->DBE_CD, Qt::Key_F11);
            ClientDataSet& ds = *DM_db_m->CDS_NOHINSAKI;
            QCOMPARE(ds.fieldByName(u"X_FLG"_s).asString(), u"1"_s);
            QCOMPARE(ds.fieldByName(u"X_SU"_s).asInt(), 42);
            QCOMPARE(ds.fieldByName(u"X_DAY"_s).asDate(), QDate(2024, 3, 31));
        });
        QVERIFY(saved);
        QVERIFY2(boxes->boxes().isEmpty(), qPrintable(boxes->texts().join(u'\n')));
        // A new record took MAXID + 1 at F11; texts trimmed, the memo kept as typed.
        QCOMPARE(value(u"SELECT NOHINSAKI_NAME FROM T_NOHINSAKI WHERE NOHINSAKI_ID = '0000000002'"_s).toString(), u"Depot"_s);
        QCOMPARE(value(u"SELECT NOHINSAKI_NAME_KANA FROM T_NOHINSAKI WHERE NOHINSAKI_ID = '0000000002'"_s).toString(), u"depo"_s);
        QCOMPARE(value(u"SELECT NOHINSAKI_BIKOU FROM T_NOHINSAKI WHERE NOHINSAKI_ID = '0000000002'"_s).toString(),
                 u"line 1\nline 2"_s);

        // Opened again, the widgets show the stored values.
        ProbeDialog again;
        QString shown;
        run(again, TDM_db_m::formatId(2), [&](ProbeDialog* p) {
            shown = p->findChild<QLineEdit*>(u"E_NAME"_s)->text() + u'|' + p->findChild<QComboBox*>(u"CB_KANA"_s)->currentText() +
                    u'|' + p->findChild<QPlainTextEdit*>(u"M_BIKOU"_s)->toPlainText();
            QTest::keyClick(p->DBE_CD, Qt::Key_F12);
        });
        QCOMPARE(shown, u"Depot|depo|line 1\nline 2"_s);
        QVERIFY(boxes->boxes().isEmpty());  // nothing typed: no question
    }

    void f4NumbersTheCode()
    {
        place(1, u"007"_s, u"本社"_s);
        place(2, u"12"_s, u"支店"_s);
        ProbeDialog d;
        QString code;
        boxes->answer(QMessageBox::Yes);  // "CodeNoを採番します。よろしいですか？"
        boxes->answer(QMessageBox::Yes);  // the cancel question: numbering was a change
        run(d, {}, [&](ProbeDialog* p) {
            QTest::keyClick(p->DBE_CD, Qt::Key_F4);
            code = p->DBE_CD->text();
            QTest::keyClick(p->DBE_CD, Qt::Key_F12);
        });
        // The greatest number plus one, as wide as the greatest code in text order.
        QCOMPARE(code, u"13"_s);
        QCOMPARE(boxes->texts(), (QStringList{EditDialog::numberingQuestion(), Msg::kCancelText}));
    }

    void cancelAsksOnlyWhenSomethingWasTyped_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("key");
        QTest::newRow("F12, nothing typed") << false << int(Qt::Key_F12);
        QTest::newRow("Esc, nothing typed") << false << int(Qt::Key_Escape);
        QTest::newRow("F12 after typing") << true << int(Qt::Key_F12);
        QTest::newRow("Esc after typing") << true << int(Qt::Key_Escape);
    }
    void cancelAsksOnlyWhenSomethingWasTyped()
    {
        QFETCH(bool, typed);
        QFETCH(int, key);
        ProbeDialog d;
        bool stayed = false;
        boxes->answer(QMessageBox::No);
        run(d, {}, [&](ProbeDialog* p) {
            if (typed)
                QTest::keyClicks(p->DBE_CD, u"9"_s);
            QTest::keyClick(p->DBE_CD, Qt::Key(key));
            stayed = p->isVisible();
            if (stayed)
                testutil::closeModal(p);
        });
        QCOMPARE(stayed, typed);
        QCOMPARE(boxes->texts(), typed ? QStringList{Msg::kCancelText} : QStringList{});
    }

    // A record dated before the fiscal start is shown, not saved: 登録 and its button are disabled
    // together, a click or F11 stores nothing, and the close box asks nothing even after typing.
    void beforeFiscalStartIsReadOnly_data()
    {
        QTest::addColumn<QDate>("kisyu");
        QTest::addColumn<QDate>("dated");
        QTest::addColumn<bool>("emptyLocks");
        QTest::addColumn<bool>("savable");
        QTest::newRow("the day before the start") << QDate(2024, 4, 1) << QDate(2024, 3, 31) << false << false;
        QTest::newRow("years before the start") << QDate(2024, 4, 1) << QDate(1899, 12, 30) << false << false;
        QTest::newRow("on the start") << QDate(2024, 4, 1) << QDate(2024, 4, 1) << false << true;
        QTest::newRow("no date") << QDate(2024, 4, 1) << QDate() << false << true;
        QTest::newRow("no date, an empty date locks") << QDate(2024, 4, 1) << QDate() << true << false;
        QTest::newRow("no fiscal start") << QDate() << QDate(2000, 1, 1) << false << true;
        QTest::newRow("no fiscal start, no date") << QDate() << QDate() << true << true;
    }
    void beforeFiscalStartIsReadOnly()
    {
        QFETCH(QDate, kisyu);
        QFETCH(QDate, dated);
        QFETCH(bool, emptyLocks);
        QFETCH(bool, savable);
        ScreenContext::setFiscalStart([kisyu] { return kisyu; });
        place(1, u"01"_s, u"本社"_s);
        ProbeDialog d;
        d.dated = dated;
        d.emptyDateLocks(emptyLocks);
        bool command = !savable, button = !savable, stayed = savable;
        const bool saved = run(d, TDM_db_m::formatId(1), [&](ProbeDialog* p) {
            command = p->A_COMMIT->isEnabled();
            button = p->BB_COMMIT->isEnabled();
            gesture::type(u"9"_s);
            if (!savable)
                gesture::click(p->BB_COMMIT);
            gesture::press(Qt::Key_F11);
            stayed = p->isVisible();
            if (stayed)
                p->close();
        });
        QCOMPARE(command, savable);
        QCOMPARE(button, savable);
        QCOMPARE(stayed, !savable);
        QCOMPARE(saved, savable);
        QCOMPARE(boxes->texts(), QStringList());
        QCOMPARE(value(u"SELECT NOHINSAKI_CD FROM T_NOHINSAKI"_s).toString() != u"01"_s, savable);
    }

    // 登録 holds the date to the fiscal start before any other check, by F11 and by the close box's
    // Yes; an empty date is left to the check that asks for it.
    void registerHoldsTheDateToTheFiscalStart_data()
    {
        QTest::addColumn<QDate>("dated");
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<QStringList>("texts");
        const QString early = ShellServices::kisyuMessage(QDate(2024, 4, 1));
        QTest::newRow("F11, before the start") << QDate(2024, 3, 31) << false << QStringList{early};
        QTest::newRow("close box, before the start") << QDate(2024, 3, 31) << true << QStringList{Msg::kSaveText, early};
        QTest::newRow("F11, no date") << QDate() << false << QStringList{u"CodeNoを入力して下さい。"_s};
        QTest::newRow("F11, on the start") << QDate(2024, 4, 1) << false << QStringList{u"CodeNoを入力して下さい。"_s};
    }
    void registerHoldsTheDateToTheFiscalStart()
    {
        QFETCH(QDate, dated);
        QFETCH(bool, byCloseBox);
        QFETCH(QStringList, texts);
        ScreenContext::setFiscalStart([] { return QDate(2024, 4, 1); });
        ProbeDialog d;
        d.dated = dated;
        d.emptyDateLocks(true);
        bool stayed = false;
        boxes->answer(QMessageBox::Yes);  // 内容を保存しますか？
        run(d, {}, [&](ProbeDialog* p) {
            gesture::click(p->findChild<QLineEdit*>(u"E_NAME"_s));
            gesture::type(u"X"_s);
            if (byCloseBox)
                p->close();
            else
                gesture::press(Qt::Key_F11);
            stayed = p->isVisible();
            p->EDIT_FLG = false;
            testutil::closeModal(p);
        });
        QVERIFY(stayed);
        QCOMPARE(boxes->texts(), texts);
    }

    // The hourglass of a busy scope is lifted while a dialog or message box opened in it is shown and
    // comes back when it closes; work begun inside the dialog shows it there.
    void busyCursorLiftedOverItsDialogs()
    {
        boxes.reset();
        auto shape = [] {
            const QCursor* c = QApplication::overrideCursor();
            return c ? c->shape() : Qt::ArrowCursor;
        };
        QList<Qt::CursorShape> seen;
        ProbeDialog d;
        {
            Screen::BusyCursor busy;
            seen << shape();
            run(d, {}, [&](ProbeDialog* p) {
                seen << shape();
                {
                    Screen::BusyCursor work;
                    seen << shape();
                    testutil::whenModal<QMessageBox>([&](QMessageBox*) {
                        seen << shape();
                        gesture::press(Qt::Key_Return);
                    });
                    Msg::warn(u"確認してください。"_s, nullptr, p);
                    seen << shape();
                }
                seen << shape();
                gesture::press(Qt::Key_F12);
            });
            seen << shape();
        }
        seen << shape();
        QCOMPARE(seen, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor, Qt::WaitCursor, Qt::ArrowCursor,
                                               Qt::WaitCursor, Qt::ArrowCursor, Qt::WaitCursor, Qt::ArrowCursor}));
    }

    void closeBoxYesWithAFailingSaveStaysOpen()
    {
        ProbeDialog d;
        d.failSave = [] { return false; };
        bool stayed = false;
        boxes->answer(QMessageBox::Yes);  // 内容を保存しますか？
        run(d, {}, [&](ProbeDialog* p) {
            QTest::keyClicks(p->DBE_CD, u"9"_s);
            QTest::keyClicks(p->findChild<QLineEdit*>(u"E_NAME"_s), u"X"_s);
            p->close();
            stayed = p->isVisible();
            testutil::closeModal(p);
        });
        QVERIFY(stayed);
        QCOMPARE(boxes->texts(), (QStringList{Msg::kSaveText, u"登録エラーが発生しました。"_s}));
    }

    void errorBoundaryShowsTheFrameworkText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("key violation") << 0 << u"登録エラーが発生しました。"_s << int(Msg::Icon::Critical);
        QTest::newRow("validation") << 1 << u"発注先を指定してください。"_s << int(Msg::Icon::Warning);
        QTest::newRow("character the database cannot store") << 2 << u"「😀」はデータベースに保存できない文字です。"_s
                                                            << int(Msg::Icon::Warning);
    }
    void errorBoundaryShowsTheFrameworkText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, icon);
        place(1, u"01"_s, u"本社"_s);
        QWidget screen;
        const bool done = Screen::guard(&screen, [&] {
            if (kind == 0) {
                // The same key twice: the server's own text must not reach the user.
                auto c = db->connect();
                sql::Query q(*c, u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD) VALUES ('0000000001', 'X')"_s);
                q.exec();
            } else if (kind == 1) {
                throw ValidationError(u"発注先を指定してください。"_s, u"GYOSYA_ID"_s);
            } else {
                SearchText::check(u"abc😀"_s);
            }
        });
        QVERIFY(!done);
        QCOMPARE(boxes->texts(), QStringList{text});
        QCOMPARE(int(boxes->last().icon), icon);
    }

    // An amount field reached by Enter or Tab selects what it holds, so that the typed amount replaces
    // it (issue 94: the field showed its edit text after the line edit had selected it, which dropped
    // the selection, and 3100000 typed over 3,000,000 became 30,000,003,100,000).
    void amountReachedByKeysIsReplaced_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void amountReachedByKeysIsReplaced()
    {
        QFETCH(int, key);
        ProbeDialog d;
        Money stored;
        QString selected;
        boxes->answer(QMessageBox::Yes);  // the cancel question at the end
        run(d, {}, [&](ProbeDialog* p) {
            ClientDataSet& ds = p->dataSet();
            if (ds.state() == ClientDataSet::State::Browse)
                ds.edit();
            ds.fieldByName(u"X_KIN"_s).setValue(3000000);
            QCOMPARE(p->DBE_KIN->text(), u"3,000,000"_s);
            gesture::click(p->findChild<QSpinBox*>(u"SE_SU"_s));
            gesture::press(Qt::Key(key));
            QCOMPARE(QApplication::focusWidget(), p->DBE_KIN);
            selected = p->DBE_KIN->selectedText();
            gesture::type(u"3100000"_s);
            gesture::press(Qt::Key_Tab);
            stored = ds.fieldByName(u"X_KIN"_s).asMoney();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        QCOMPARE(selected, u"3000000"_s);
        QCOMPARE(stored, Money(3100000));
    }

    // An amount whose results leave the money range is refused naming the field, and the typed text
    // and the focus stay in it (issue 94: an overflow thrown by a handler of the typed value escaped the
    // field, and Qt ended the program with the open record).
    void amountOutOfRangeIsRefusedByName()
    {
        ProbeDialog d;
        QString text;
        QWidget* focus = nullptr;
        boxes->answer(QMessageBox::Ok);
        boxes->answer(QMessageBox::Yes);  // the cancel question at the end
        run(d, {}, [&](ProbeDialog* p) {
            ClientDataSet& ds = p->dataSet();
            // A screen's figure over the amount, as a footer sums it with the others.
            connect(&ds, &ClientDataSet::cellChanged, p, [&ds] {
                const Money total = ds.fieldByName(u"X_KIN"_s).asMoney().orZero() + Money(900000000000000LL);
                Q_UNUSED(total);
            });
            gesture::click(p->DBE_KIN);
            gesture::type(u"30000000000000"_s);
            gesture::press(Qt::Key_Tab);
            text = p->DBE_KIN->text();
            gesture::settle();
            focus = QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        QVERIFY(!boxes->texts().isEmpty());
        QCOMPARE(boxes->texts().constFirst(), u"「金額」の値が範囲を超えています。"_s);
        QCOMPARE(text, u"30000000000000"_s);
        QCOMPARE(focus, d.DBE_KIN);
    }

    // Enter on a check box moves on as on every other field, and leaves the box as it was (issue 94:
    // the focus stayed on it and the next typing was lost).
    void enterOnACheckBoxMovesOn()
    {
        ProbeDialog d;
        bool ticked = false;
        QString after;
        boxes->answer(QMessageBox::Yes);
        run(d, {}, [&](ProbeDialog* p) {
            auto* flag = p->findChild<QCheckBox*>(u"CB_FLG"_s);
            gesture::click(flag);
            QCOMPARE(QApplication::focusWidget(), flag);
            gesture::press(Qt::Key_Space);
            gesture::press(Qt::Key_Return);
            ticked = flag->isChecked();
            after = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        QVERIFY(ticked);
        QCOMPARE(after, u"SE_SU"_s);
    }

    // Tab and Shift+Tab reach a group of choices at its checked one, whether the group is a button
    // group or the buttons of one parent.
    void choicesAreReachedAtTheChecked_data()
    {
        QTest::addColumn<bool>("buttonGroup");
        QTest::addColumn<bool>("backwards");
        QTest::newRow("button group, Tab") << true << false;
        QTest::newRow("button group, Shift+Tab") << true << true;
        QTest::newRow("one parent, Tab") << false << false;
        QTest::newRow("one parent, Shift+Tab") << false << true;
    }
    void choicesAreReachedAtTheChecked()
    {
        QFETCH(bool, buttonGroup);
        QFETCH(bool, backwards);
        Screen::keepKeyRules();
        QWidget window;
        auto* v = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        first->setObjectName(u"first"_s);
        v->addWidget(first);
        auto* choices = new QWidget(&window);
        auto* h = new QHBoxLayout(choices);
        auto* group = new QButtonGroup(&window);
        QList<QRadioButton*> radios;
        for (const QString& name : {u"RB_1"_s, u"RB_2"_s, u"RB_3"_s}) {
            auto* r = new QRadioButton(name, choices);
            r->setObjectName(name);
            if (buttonGroup) {
                r->setAutoExclusive(false);
                group->addButton(r);
            }
            h->addWidget(r);
            radios << r;
        }
        group->setExclusive(buttonGroup);
        radios.at(1)->setChecked(true);
        v->addWidget(choices);
        auto* box = new QComboBox(&window);
        box->setObjectName(u"box"_s);
        box->setEditable(true);
        box->addItems({u"15"_s, u"20"_s, u"末日"_s});
        v->addWidget(box);
        auto* last = new QLineEdit(&window);
        last->setObjectName(u"last"_s);
        v->addWidget(last);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        (backwards ? static_cast<QWidget*>(box) : first)->setFocus(Qt::OtherFocusReason);
        gesture::press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(focused(), u"RB_2"_s);
        QVERIFY(radios.at(1)->isChecked());
    }

    // F11 with a required field empty: the warning names it and the keys go to that field once its box
    // is answered by key (issue 94: the window's focus keeper put them back on the register button
    // the command had focused).
    void requiredFieldTakesTheKeysAfterItsWarning()
    {
        boxes.reset();
        place(1, u"01"_s, u"本社"_s);
        ProbeDialog d;
        QStringList texts;
        QString focus;
        QString typed;
        run(d, {}, [&](ProbeDialog* p) {
            gesture::click(p->DBE_CD);
            gesture::type(u"02"_s);
            testutil::answerBoxesByKey(texts, 1);
            gesture::press(Qt::Key_F11);
            QTRY_COMPARE(texts.size(), 1);
            gesture::settle(50);
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            gesture::type(u"Shiten"_s);
            typed = p->findChild<QLineEdit*>(u"E_NAME"_s)->text();
            p->EDIT_FLG = false;
            testutil::closeModal(p);
        });
        QCOMPARE(texts, QStringList{u"納品先名を入力してください。"_s});
        QCOMPARE(focus, u"E_NAME"_s);
        QCOMPARE(typed, u"Shiten"_s);
    }

    // A condition dialog whose rows are all unticked opens on its first box with the focus mark the
    // keyboard shows (issue 94: the box had the focus but drew no mark).
    void conditionFirstBoxShowsTheFocusMark()
    {
        ProbeRows c;
        bool marked = false;
        QString first;
        testutil::whenModal<ProbeRows>([&](ProbeRows* q) {
            first = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            marked = q->testAttribute(Qt::WA_KeyboardFocusChange);
            gesture::press(Qt::Key_Escape);
        });
        c.exec();
        QCOMPARE(first, c.rowCheck(1)->objectName());
        QVERIFY(marked);
    }

    void listWindowCountsAndKeepsTheLastRow()
    {
        place(1, u"01"_s, u"本社"_s);
        ListWindow::Declaration s = probeList(u"F_probe"_s);
        s.columns = {{.fieldName = u"NOHINSAKI_CD"_s, .caption = u"CodeNo"_s}};
        s.commands.keepLastRow = true;
        s.count.rule = ListWindow::Count::Thousands;
        ListWindow w(nullptr, s);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QTRY_VERIFY(w.list().isActive());
        QCOMPARE(w.SB_COUNT->text(), u"1 件"_s);
        QVERIFY(!w.A_DELETE->isEnabled());
        QVERIFY(w.A_LOAD->isEnabled());
        QVERIFY(!w.A_PRINT->isVisible());  // not declared: no key, not in the menu
        QCOMPARE(ListWindow::countText(1234, ListWindow::Count::Thousands), u"1,234 件"_s);
        QCOMPARE(ListWindow::countText(1234), u"1234 件"_s);
    }

    // A tool bar's separators stand between groups of commands: never first, never two in a row,
    // whatever the window's commands; a command of the window's own ahead of the standard ones keeps
    // the separator after it.
    void listToolBarSeparatorsStandBetweenGroups_data()
    {
        QTest::addColumn<unsigned>("actions");
        QTest::addColumn<bool>("ownCommand");
        QTest::addColumn<QString>("bar");
        using D = ListWindow::Declaration;
        QTest::newRow("record commands") << unsigned(D::MasterSet) << false
                                         << u"新規 ［F1］|編集 ［F2］|削除 ［F3］|-|Excel [F8]|-|閉じる ［F12］"_s;
        QTest::newRow("no record commands") << unsigned(D::Settings | D::Excel) << false
                                            << u"設定 ［F6］|-|Excel [F8]|-|閉じる ［F12］"_s;
        QTest::newRow("own command first") << unsigned(D::Settings | D::Excel) << true
                                           << u"台帳 ［F2］|-|設定 ［F6］|-|Excel [F8]|-|閉じる ［F12］"_s;
        QTest::newRow("close alone") << 0u << false << u"閉じる ［F12］"_s;
    }
    void listToolBarSeparatorsStandBetweenGroups()
    {
        QFETCH(unsigned, actions);
        QFETCH(bool, ownCommand);
        QFETCH(QString, bar);
        ListWindow::Declaration s = probeList(u"F_probe_bar"_s);
        s.columns = {{.fieldName = u"NOHINSAKI_CD"_s, .caption = u"CodeNo"_s}};
        s.actions = actions;
        ProbeLedList w(s, ownCommand);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        QStringList shown;
        for (QAction* a : w.ToolBar1->actions()) {
            if (!a->isVisible())
                continue;
            if (a->isSeparator()) {
                shown << u"-"_s;
                continue;
            }
            auto* b = qobject_cast<QToolButton*>(w.ToolBar1->widgetForAction(a));
            shown << (b ? b->text() : a->text());
        }
        QCOMPARE(shown.join(u'|'), bar);
    }

    // A click on a column title sorts (descending first, then ascending), shows the arrow of the order
    // in that title and puts the cursor on the first row of the new order; a new load drops the arrow.
    void titleClickGoesToTheFirstRowAndShowsTheOrder()
    {
        place(1, u"03"_s, u"本社"_s);
        place(2, u"01"_s, u"支店"_s);
        place(3, u"02"_s, u"倉庫"_s);
        place(4, u"05"_s, u"現場"_s);
        ListWindow::Declaration s = probeList(u"F_probe"_s);
        s.columns = {{.fieldName = u"NOHINSAKI_CD"_s, .caption = u"CodeNo"_s, .width = 80},
                     {.fieldName = u"NOHINSAKI_NAME"_s, .caption = u"納品先名"_s, .width = 160}};
        ListWindow w(nullptr, s);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.resize(600, 400);
        w.show();
        QTRY_VERIFY(w.list().isActive());
        TMultiTitleRxDBGrid* g = w.RxDBGrid1;
        auto codeAt = [&](int row) { return g->model()->index(row, 0).data().toString(); };
        auto currentCode = [&] { return w.list().fieldByName(u"NOHINSAKI_CD"_s).asString(); };
        QCOMPARE(codeAt(0), u"01"_s);
        QVERIFY(g->sortMarkField().isEmpty());
        // The user stands on 02 (the second row) and clicks the title of CodeNo.
        gesture::clickCell(g, 1, 1);
        QCOMPARE(currentCode(), u"02"_s);
        auto clickTitle = [&](int column) {
            QHeaderView* h = g->horizontalHeader();
            const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
            QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, h->height() / 2));
            gesture::settle();
        };
        clickTitle(0);
        QCOMPARE(codeAt(0), u"05"_s);
        QCOMPARE(currentCode(), u"05"_s);
        QCOMPARE(gesture::currentCell(g).first, 0);  // 05, 03, 02, 01: the first of them
        QCOMPARE(g->sortMarkField(), u"NOHINSAKI_CD"_s);
        QCOMPARE(g->sortMarkOrder(), Qt::DescendingOrder);
        gesture::clickCell(g, 2, 1);
        QCOMPARE(currentCode(), u"02"_s);
        clickTitle(0);
        QCOMPARE(codeAt(0), u"01"_s);
        QCOMPARE(currentCode(), u"01"_s);
        QCOMPARE(gesture::currentCell(g).first, 0);
        QCOMPARE(g->sortMarkOrder(), Qt::AscendingOrder);
        // Another column: its title takes the arrow, the cursor its first row.
        gesture::press(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(currentCode(), u"05"_s);
        clickTitle(1);
        QCOMPARE(g->sortMarkField(), u"NOHINSAKI_NAME"_s);
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
            w.grab().save(QDir(folder).filePath(u"list_sorted_by_title.png"_s));
        QCOMPARE(gesture::currentCell(g).first, 0);
        QCOMPARE(currentCode(), g->model()->index(0, 0).data().toString());
        // A new load returns to the query's order: no arrow.
        w.A_ALL->trigger();
        gesture::settle();
        QVERIFY(g->sortMarkField().isEmpty());
    }

    // The find pop-up (Ctrl+F) of a list keeps the text typed last for every list that searches the
    // same names; another label keeps its own per list.
    void findTextSharedByTheListsOfOneName_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");  // empty: kept per list
        QTest::newRow("vendors") << u"仕入先名："_s << u"Fsearch_gyosya"_s;
        QTest::newRow("customers") << u"顧客名："_s << u"Fsearch_custmor"_s;
        QTest::newRow("employees") << u"氏名："_s << u"Fsearch_syain"_s;
        QTest::newRow("projects") << u"工事名："_s << u"Fsearch_koji"_s;
        QTest::newRow("another name") << u"部材名："_s << QString();
    }
    void findTextSharedByTheListsOfOneName()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        Settings::open()->clear();
        place(1, u"01"_s, u"本社"_s);
        place(2, u"02"_s, u"支店"_s);
        auto declare = [&](const QString& form) {
            ListWindow::Declaration s = probeList(form);
            s.columns = {{.fieldName = u"NOHINSAKI_CD"_s, .caption = u"CodeNo"_s}};
            s.actions = ListWindow::MasterSet | ListWindow::Search;
            s.findLabel = label;
            return s;
        };
        // A name found in one list, then the pop-up of a second list.
        QString offered;
        for (const QString& form : {u"F_probe"_s, u"F_probe2"_s}) {
            const bool first = form == u"F_probe";
            ListWindow w(nullptr, declare(form));
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.show();
            w.activateWindow();
            QTRY_VERIFY(w.list().isActive() && w.isActiveWindow());
            gesture::clickCell(w.RxDBGrid1, 0, 0);
            testutil::whenModal<QDialog>([&](QDialog* d) {
                QCOMPARE(d->findChild<QLabel*>(u"Label1"_s)->text(), label);
                if (first) {
                    gesture::type(u"支店"_s);
                    gesture::press(Qt::Key_Return);  // on to 先頭から検索
                    gesture::press(Qt::Key_Return);
                } else {
                    offered = d->findChild<QLineEdit*>(u"E_NAME"_s)->text();
                }
                gesture::press(Qt::Key_Escape);
            });
            gesture::press(Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY(!QApplication::activeModalWidget());
            if (first)
                QCOMPARE(w.list().fieldByName(u"NOHINSAKI_NAME"_s).asString(), u"支店"_s);
        }
        QCOMPARE(offered, key.isEmpty() ? QString() : u"支店"_s);
        if (!key.isEmpty())
            QCOMPARE(Settings::open()->value(key + u"/text"_s).toString(), u"支店"_s);
    }

    void conditionProtocolKeepsValuesAfterCancel()
    {
        ProbeConditions c;
        // Ticking a row enables and focuses it; the name is looked up as the code is typed.
        bool first = false;
        testutil::whenModal<ProbeConditions>([&](ProbeConditions* d) {
            QVERIFY(!d->rowCode(1)->isEnabled());
            d->rowCheck(1)->click();
            QVERIFY(d->rowCode(1)->isEnabled());
            QCOMPARE(QApplication::focusWidget(), d->rowCode(1));
            QTest::keyClicks(d->rowCode(1), u"01"_s);
            QCOMPARE(d->rowName(1)->text(), u"本社"_s);
            QTest::keyClicks(d->periodFrom(), u"2024/02/01"_s);
            QTest::keyClicks(d->periodTo(), u"2024/01/31"_s);
            QTest::keyClick(d->periodTo(), Qt::Key_F8);
            first = d->isVisible();  // the period is refused
            QTest::keyClick(d->periodTo(), Qt::Key_Escape);
        });
        c.exec();
        QVERIFY(first);
        QVERIFY(!c.COMMIT_FLG);
        QVERIFY(c.JOKEN_CHANGE_FLG);
        QCOMPARE(boxes->texts(), QStringList{ConditionDialog::notAPeriod()});
        // Cancelled, the values stay for the next show; a run commits them as a plain struct.
        testutil::whenModal<ProbeConditions>([&](ProbeConditions* d) {
            QVERIFY(!d->JOKEN_CHANGE_FLG);
            QCOMPARE(d->rowCode(1)->text(), u"01"_s);
            d->periodTo()->setText(u"2024/02/29"_s);
            d->fieldEdit(u"KINGAKU"_s)->setText(u"1,500"_s);
            QTest::keyClick(d->periodTo(), Qt::Key_F8);
        });
        c.exec();
        QVERIFY(c.COMMIT_FLG);
        const ConditionValues v = c.values();
        QVERIFY(v.rowOn(1));
        QCOMPARE(v.rows.value(1).text, u"01"_s);
        QCOMPARE(v.rows.value(1).relation, Relation::Is);
        QCOMPARE(v.from, QDate(2024, 2, 1));
        QCOMPARE(v.to, QDate(2024, 2, 29));
        QCOMPARE(v.fields.value(u"KINGAKU"_s).toDouble(), 1500.0);
        ProbeConditions other;
        other.setValues(v);
        QCOMPARE(other.values(), v);
    }

    void conditionF4OpensThePickerOrTheCalendar_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("picks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        fieldsWithAPickerOrACalendar();
        QTest::newRow("tax mode: nothing") << u"RB_NUKI"_s << 0 << QString() << QString();
        // The row's picker belongs to its code field alone.
        QTest::newRow("row's check box: nothing") << u"CB_1"_s << 0 << QString() << QString();
        QTest::newRow("row's relation: nothing") << u"CB_KANKEI1"_s << 0 << QString() << QString();
    }
    void conditionF4OpensThePickerOrTheCalendar()
    {
        QFETCH(QString, focus);
        QFETCH(int, picks);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        ProbeReportConditions c;
        c.rowCheck(1)->setChecked(true);
        c.show();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QWidget* w = c.findChild<QWidget*>(focus);
        QVERIFY(w);
        w->setFocus();
        QString shownCaption;
        if (!caption.isEmpty()) {
            testutil::whenModal<TF_calendar>([&](TF_calendar* cal) {
                shownCaption = cal->windowTitle();
                cal->MonthCalendar1->setSelectedDate(QDate(2024, 5, 17));
                cal->B_OK->click();
            });
        }
        c.JOKEN_CHANGE_FLG = false;
        QTest::keyClick(w, Qt::Key_F4);
        QCOMPARE(c.picks, picks);
        QCOMPARE(shownCaption, caption);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            QCOMPARE(e->text(), text);
            QVERIFY(c.JOKEN_CHANGE_FLG);
        }
        if (picks)
            QCOMPARE(c.rowName(1)->text(), u"本社"_s);
        QVERIFY(boxes->texts().isEmpty());
    }

    // A mouse user reaches what F4 opens by the button at the right end of the field; the calendar
    // starts on the field's date and is answered by keys.
    void conditionFieldButtonsOpenThePickerOrTheCalendar_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("picks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        fieldsWithAPickerOrACalendar();
    }
    void conditionFieldButtonsOpenThePickerOrTheCalendar()
    {
        QFETCH(QString, field);
        QFETCH(int, picks);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        ProbeReportConditions c;
        c.rowCheck(1)->setChecked(true);
        auto* e = c.findChild<QLineEdit*>(field);
        QVERIFY(e);
        if (!caption.isEmpty())
            e->setText(u"2024/05/16"_s);
        c.show();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        auto* button = e->findChild<QToolButton*>();
        QVERIFY2(button && button->isVisible(), "the field has no button");
        QString shownCaption;
        if (!caption.isEmpty()) {
            testutil::whenModal<TF_calendar>([&](TF_calendar* cal) {
                shownCaption = cal->windowTitle();
                gesture::press(Qt::Key_Right);
                gesture::press(Qt::Key_Return);
            });
        }
        c.JOKEN_CHANGE_FLG = false;
        gesture::click(button);
        QCOMPARE(c.picks, picks);
        QCOMPARE(shownCaption, caption);
        QCOMPARE(e->text(), text);
        QVERIFY(c.JOKEN_CHANGE_FLG);
        QCOMPARE(QApplication::focusWidget(), e);
        QVERIFY(boxes->texts().isEmpty());
        // An unticked row greys its button with its code.
        gesture::click(c.rowCheck(1));
        QCOMPARE(c.rowCode(1)->findChild<QToolButton*>()->isEnabled(), false);
    }

    // A date field takes digits and "/" only: letters never reach it, whatever was typed around them.
    void conditionDatesTakeDigitsAndSlashes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("period start, letters after a date") << u"E_DATE1"_s << u"2015/03/01ab"_s << u"2015/03/01"_s;
        QTest::newRow("period end, letters first") << u"E_DATE2"_s << u"ab12"_s << u"12"_s;
        QTest::newRow("date field, a dash and a dot") << u"E_S_DATE"_s << u"2015-3.1"_s << u"201531"_s;
        QTest::newRow("date field, eleven characters") << u"E_S_DATE"_s << u"2015/03/011"_s << u"2015/03/01"_s;
    }
    void conditionDatesTakeDigitsAndSlashes()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ProbeReportConditions c;
        c.show();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        auto* e = c.findChild<QLineEdit*>(field);
        QVERIFY(e);
        gesture::retype(e, typed);
        QCOMPARE(e->text(), shown);
    }

    void conditionPeriodPresetForTheData_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        QTest::newRow("own data: this month") << false << first << first.addMonths(1).addDays(-1);
        QTest::newRow("sample data: the sample month") << true << QDate(2015, 3, 1) << QDate(2015, 3, 31);
    }
    void conditionPeriodPresetForTheData()
    {
        QFETCH(bool, sample);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        ScreenContext::setSampleData([sample] { return sample; });
        ProbeReportConditions c;
        ScreenContext::setSampleData({});
        const ConditionValues v = c.values();
        QCOMPARE(v.from, from);
        QCOMPARE(v.to, to);
    }

    void conditionTaxModeStoredByARun_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("included");
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("税抜き") << u"税抜き"_s << false;
        QTest::newRow("税込み") << u"税込み"_s << true;
        QTest::newRow("any other text") << u"?"_s << true;
    }
    void conditionTaxModeStoredByARun()
    {
        QFETCH(QString, stored);
        QFETCH(bool, included);
        {
            ProbeReportConditions probe;
            if (stored.isNull())
                probe.settings()->remove(u"TaxKubun"_s);
            else
                probe.settings()->setValue(u"TaxKubun"_s, stored);
        }
        ProbeReportConditions c;
        QCOMPARE(c.RB_KOMI->isChecked(), included);
        QCOMPARE(c.RB_NUKI->isChecked(), !included);
        QCOMPARE(c.values().taxIncluded, included);
        // Cancel stores nothing; a run stores the mode it ran with.
        testutil::whenModal<ProbeReportConditions>([&](ProbeReportConditions* d) {
            (included ? d->RB_NUKI : d->RB_KOMI)->click();
            QTest::keyClick(d->RB_NUKI, Qt::Key_Escape);
        });
        c.exec();
        QCOMPARE(c.settings()->value(u"TaxKubun"_s).toString(), stored);
        testutil::whenModal<ProbeReportConditions>([&](ProbeReportConditions* d) { QTest::keyClick(d->RB_NUKI, Qt::Key_F8); });
        c.exec();
        QVERIFY(c.COMMIT_FLG);
        QCOMPARE(c.settings()->value(u"TaxKubun"_s).toString(), included ? u"税抜き"_s : u"税込み"_s);
        QCOMPARE(c.values().taxIncluded, !included);
        ProbeReportConditions next;
        QCOMPARE(next.RB_KOMI->isChecked(), !included);
    }

    // A dialog that declares no clearing shows no 条件クリア button, its command stays disabled and its
    // F11 changes nothing; one that declares it shows the button, and F11 and the button both clear.
    void conditionClearOnlyWhereDeclared_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("nothing declared") << false;
        QTest::newRow("clearing declared") << true;
    }
    void conditionClearOnlyWhereDeclared()
    {
        QFETCH(bool, declared);
        ProbeReportConditions c;
        QAction* clear = c.command(u"A_CLEAR"_s);
        QVERIFY(clear);
        QCOMPARE(clear->text(), u"条件クリア(&C)"_s);
        QCOMPARE(clear->shortcut(), QKeySequence(Qt::Key_F11));
        int cleared = 0;
        if (declared)
            c.declareClear([&] {
                ++cleared;
                c.rowCheck(1)->setChecked(false);
            });
        c.rowCheck(1)->setChecked(true);
        c.rowCode(1)->setText(u"01"_s);
        const ConditionValues before = c.values();
        bool buttonShown = true;
        testutil::whenModal<ProbeReportConditions>([&](ProbeReportConditions* d) {
            buttonShown = d->BB_CLEAR->isVisible();
            QTest::keyClick(d->rowCode(1), Qt::Key_F11);
            QVERIFY(d->isVisible());
            if (buttonShown) {
                c.rowCheck(1)->setChecked(true);
                QTest::mouseClick(d->BB_CLEAR, Qt::LeftButton);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        c.exec();
        QVERIFY(!c.COMMIT_FLG);
        QCOMPARE(buttonShown, declared);
        QCOMPARE(clear->isEnabled(), declared);
        QCOMPARE(cleared, declared ? 2 : 0);
        if (declared)
            QVERIFY(!c.values().rowOn(1));
        else
            QCOMPARE(c.values(), before);
    }

    // What the data modules read of a row is what the user ticked, chose and typed: a code trimmed with
    // the id it came to, a free text as typed, the choice shown, a range's dates; "でない" negates.
    void conditionRowsAsTheDataModulesReadThem_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("negate");  // でない chosen in the row's relation
        QTest::addColumn<QString>("keys"); // typed into the field ticking focuses; "\t" moves on
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("code and its id") << 1 << false << u"01 "_s << u"である"_s << u"01"_s << u"0000000101"_s
                                         << QDate() << QDate();
        QTest::newRow("unknown code, not") << 1 << true << u"99"_s << u"でない"_s << u"99"_s << QString() << QDate()
                                           << QDate();
        QTest::newRow("free text as typed") << 2 << false << u" ab "_s << u"である"_s << u" ab "_s << QString()
                                            << QDate() << QDate();
        QTest::newRow("choice shown") << 3 << true << QString() << u"でない"_s << u"買掛金"_s << QString() << QDate()
                                      << QDate();
        QTest::newRow("range of dates") << 4 << false << u"2024/03/01\t2024/03/31"_s << QString() << QString()
                                        << QString() << QDate(2024, 3, 1) << QDate(2024, 3, 31);
        QTest::newRow("number, its characters only") << 5 << false << u"1a2,000"_s << u"以上"_s << u"12,000"_s << QString()
                                                     << QDate() << QDate();
    }
    void conditionRowsAsTheDataModulesReadThem()
    {
        QFETCH(int, row);
        QFETCH(bool, negate);
        QFETCH(QString, keys);
        ProbeRowKinds c;
        c.show();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QVERIFY(!c.condition(row).on);
        gesture::click(c.rowCheck(row));
        if (negate) {
            // The relation stands right of the value: the next stop.
            gesture::press(Qt::Key_Tab);
            QCOMPARE(gesture::focused(), c.rowRelation(row));
            gesture::press(Qt::Key_Down);
            gesture::press(Qt::Key_Backtab);
        }
        const QStringList parts = keys.split(u'\t');
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                gesture::press(Qt::Key_Tab);
            gesture::type(parts.at(i));
        }
        const Condition got = c.condition(row);
        QVERIFY(got.on);
        QCOMPARE(got.negated(), negate);
        QFETCH(QString, relation);
        if (!relation.isEmpty())  // a range has no relation
            QCOMPARE(relationCaption(got.relation), relation);
        QTEST(got.text, "text");
        QTEST(got.id, "id");
        QTEST(got.from, "from");
        QTEST(got.to, "to");
        QCOMPARE(c.conditionsOf({row}).value(row).text, got.text);
    }

    // Each kind of row comes back as it was left: what the dialog remembers, set into a new dialog,
    // reads the same, and a saved report's name says each ticked row's value once, in the dialog's
    // order; an unticked row says nothing and is still remembered.
    void conditionRowsComeBackAsTheyWereLeft()
    {
        ProbeRowKinds c;
        c.show();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        const auto tickAndType = [&](int row, const QString& keys) {
            gesture::click(c.rowCheck(row));
            const QStringList parts = keys.split(u'\t');
            for (int i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    gesture::press(Qt::Key_Tab);
                gesture::type(parts.at(i));
            }
        };
        tickAndType(1, u"01"_s);
        tickAndType(2, u"ab"_s);
        gesture::click(c.rowCheck(2));  // unticked again: remembered, not said
        tickAndType(3, QString());
        gesture::press(Qt::Key_Down);  // 未払金
        tickAndType(4, u"2024/03/01\t2024/03/31"_s);
        tickAndType(5, u"12000"_s);
        gesture::press(Qt::Key_Tab);
        gesture::press(Qt::Key_Down);  // 以下
        gesture::click(c.rowCheck(6));
        QCOMPARE(gesture::focused(), c.rowYear(6));
        gesture::press(Qt::Key_A, Qt::ControlModifier);
        gesture::type(u"2015"_s);
        gesture::press(Qt::Key_Tab);
        gesture::press(Qt::Key_A, Qt::ControlModifier);
        gesture::type(u"3"_s);
        const QStringList said{u"本社"_s, u"未払金"_s, u"2024/03/01～2024/03/31"_s, u"12000以下"_s, u"2015年3月"_s};
        QCOMPARE(c.heldValues(), said);
        const ConditionValues v = c.values();
        QVERIFY(!v.rowOn(2));
        QCOMPARE(v.rows.value(2).text, u"ab"_s);
        QCOMPARE(v.fields.value(u"S_DATE"_s).toDate(), QDate(2024, 3, 1));
        QCOMPARE(v.fields.value(u"VNE_M"_s).toInt(), 3);

        ProbeRowKinds other;
        other.setValues(v);
        QCOMPARE(other.values(), v);
        QCOMPARE(other.heldValues(), said);
        QCOMPARE(other.rowName(1)->text(), u"本社"_s);
        for (const int row : {1, 3, 4, 5, 6})
            QVERIFY(other.rowCheck(row)->isChecked());
        QVERIFY(!other.rowCode(2)->isEnabled());
        QVERIFY(other.rowFrom(4)->isEnabled());
        QVERIFY(other.rowMonth(6)->isEnabled());
    }

    void conditionDrillInTicksTheRow()
    {
        // The drilling screen hands over its code and switches the row on.
        ProbeReportConditions c;
        c.show();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QVERIFY(!c.rowCheck(1)->isChecked());
        c.rowCode(1)->setText(u"01"_s);
        c.JOKEN_ON_SUB(1);
        QVERIFY(c.rowCheck(1)->isChecked());
        QVERIFY(c.rowCode(1)->isEnabled());
        QVERIFY(c.rowRelation(1)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), c.rowCode(1));
        const ConditionValues v = c.values();
        QVERIFY(v.rowOn(1));
        QCOMPARE(v.rows.value(1).name, u"本社"_s);
        c.JOKEN_ON_SUB(7);  // no such row: nothing happens
        QCOMPARE(c.values(), v);
    }

    void searchTextMatchesWildcardsLiterally()
    {
        QCOMPARE(SearchText::containsPattern(u"50%_a\\"_s), u"%50\\%\\_a\\\\%"_s);
        QVERIFY(!SearchText::refusal(u"髙橋 ㈱"_s));
        QCOMPARE(SearchText::refusal(u"a😀"_s).value_or(QString()), u"「😀」はデータベースに保存できない文字です。"_s);
    }
};

VELNA_TEST_MAIN(tst_ScreenFramework)
#include "tst_screenframework.moc"
