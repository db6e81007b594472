// The daily-report screens on a real database, driven by keys: the entry dialog's period, worker
// and save, its grid (Up copy, Enter path, colours, columns), the report list with its "なし" rows,
// kana tabs and sorting, and the labour-cost difference table's save.
#include "../purchases/PurchaseModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <daily/DailyScreens.h>
#include <daily/Fnippo.h>
#include <daily/Fnippo_sql.h>
#include <daily/Fnippo_sub.h>
#include <daily/Froumu_sagaku.h>
#include <controls/ImeColumnsDialog.h>
#include <controls/KanaTabs.h>
#include <controls/PickerRegistry.h>
#include <masters/Fsaimoku_list.h>
#include <masters/MasterScreens.h>
#include <projects/Fkoji_list.h>
#include <projects/ProjectScreens.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QAction>
#include <QCheckBox>
#include <QToolBar>
#include <QScopeGuard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_DailyScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PurchaseModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    RecordingPrintHost printer;

    void exec(const QString& sqlText, const QVariantMap& params = {})
    {
        sql::Query q(m.dm->SQLC_DB, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        auto tx = m.dm->SQLC_DB.startTransaction(0);
        q.exec(tx.get());
        tx->commit();
    }
    QVariant scalar(const QString& sqlText, const QVariantMap& params = {})
    {
        sql::Query q(m.dm->SQLC_DB, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    void setAmountsShown(bool on)
    {
        exec(u"UPDATE T_KAISYA SET NIPPO_KIN_FLG = :F"_s, {{u"F"_s, on ? u"1"_s : u"0"_s}});
        m.lookup->CDS_T_KAISYA->refresh();
    }
    // A stored report of W1 for 2024/3 with one line per hours value, on project koji.
    QStringList storeReport(const QList<int>& hours, const QString& koji = {})
    {
        QStringList ids;
        for (int i = 0; i < hours.size(); ++i)
            ids << fixture::addLine(m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, u"0000000700"_s}, {u"GYOSYA_ID"_s, m.world.worker},
                                                    {u"NIPPO_FLG"_s, u"1"_s}, {u"DENPYO_Y"_s, 2024}, {u"DENPYO_M"_s, 3},
                                                    {u"DENPYO_DATE"_s, QDate(2024, 3, 20)}, {u"NOHIN_DATE"_s, QDate(2024, 3, 1 + i)},
                                                    {u"SAIMOKU_ID"_s, m.world.item430}, {u"KAMOKU_ID"_s, u"430"_s},
                                                    {u"KOJI_ID"_s, koji.isEmpty() ? m.world.project : koji},
                                                    {u"SU"_s, hours.at(i)}, {u"NINKU_RITSU"_s, 1}, {u"TAX_RITSU"_s, i == 0 ? 8 : 10}});
        return ids;
    }
    static void go(LineEntryDialog* p, int row, const QString& field)
    {
        p->DBGrid1->setFocus();
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(row, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(field))));
    }
    // The stored report 0000000700 open for a change while run drives it; closed afterwards.
    void whileOpen(const std::function<void(TF_nippo_sub*)>& run)
    {
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            run(p);
            testutil::closeModal(p);
        });
        d.exec();
    }
    static QString currentField(LineEntryDialog* p)
    {
        return p->DBGrid1->fieldNameOfLogical(p->DBGrid1->currentIndex().column());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
        PrintHostOpener::install(&printer);
    }
    void init()
    {
        QVERIFY(m.setUp());
        QVERIFY_DB(exec(u"UPDATE T_GYOSYA SET NIPPO_FLG = '●', SHIMEBI = '20', GYOSYA_NAME_KANA = 'さとう', NIPPO_TANKA1 = NULL "
                        "WHERE GYOSYA_ID = :G"_s, {{u"G"_s, m.world.worker}}));
        m.lookup->CDS_T_GYOSYA->refresh();
        setAmountsShown(true);
        settings.NIPPO_TANKA_FLG = true;
        settings.EnterKeyCopyFlg = false;
        boxes = std::make_unique<Msg::Recorder>();
        printer.requests.clear();
        registerDailyScreens();
    }
    void cleanup()
    {
        ScreenContext::setFiscalStart({});
        boxes.reset();
        m.tearDown();
    }

    // A worker closing on the 20th: the period of 2024/3 and of its post-closing report; a vendor
    // without the daily mark stops the save; 8 hours × 1.5 at 2000 saves as 1.5 man-days and 24,000.
    void newReportPeriodWorkerAndSave()
    {
        TF_nippo_sub d;
        d.P_KUBUN->setNew();
        d.DefYear = 2024;
        d.DefMonth = 3;
        m.shiire->SetGYOSYA_ID(m.world.worker);
        QStringList period, postClosing;
        QString postColour;
        bool saved = false;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            QCOMPARE(p->E_GYOSYA_NAME->text(), u"作業員一郎"_s);
            period = {p->VNE_S_DATE->text(), p->VNE_E_DATE->text()};
            QTest::mouseClick(p->CB_SHIMEGO, Qt::LeftButton, {}, QPoint(5, p->CB_SHIMEGO->height() / 2));
            postClosing = {p->VNE_S_DATE->text(), p->VNE_E_DATE->text()};
            postColour = p->VNE_E_DATE->styleSheet();
            QTest::mouseClick(p->CB_SHIMEGO, Qt::LeftButton, {}, QPoint(5, p->CB_SHIMEGO->height() / 2));

            ClientDataSet& ds = p->lines();
            ds.fieldByName(u"NOHIN_DATE"_s).setValue(QDate(2024, 3, 5));
            ds.fieldByName(u"SAIMOKU_CD"_s).setValue(u"R1"_s);
            ds.fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
            PurchaseModules::type(&ds, u"TANKA"_s, u"2000"_s);
            PurchaseModules::type(&ds, u"NINKU_RITSU"_s, u"1.5"_s);
            PurchaseModules::type(&ds, u"SU"_s, u"8"_s);
            ds.post();
            QCOMPARE(ds.fieldByName(u"NINKU"_s).asDouble(), 1.5);
            QCOMPARE(ds.fieldByName(u"KINGAKU"_s).asDouble(), 24000.0);
            if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
                p->grab().save(QDir(folder).filePath(u"daily-report.png"_s));

            p->VNE_GYOSYA_ID->setFocus();
            p->VNE_GYOSYA_ID->selectAll();
            QTest::keyClicks(p->VNE_GYOSYA_ID, u"V1"_s);  // a vendor, not a daily-report worker
            QVERIFY(p->E_GYOSYA_NAME->text().isEmpty());
            boxes->answer(QMessageBox::Ok);
            QTest::keyClick(p, Qt::Key_F11);
            QCOMPARE(boxes->texts().value(0), u"作業者が不正です。"_s);
            QVERIFY(p->isVisible());
            p->VNE_GYOSYA_ID->setText(u"W1"_s);
            QTest::keyClick(p, Qt::Key_F11);
            saved = p->COMMIT_FLG;
        });
        d.exec();
        QCOMPARE(period, (QStringList{u"2024/02/21"_s, u"2024/03/20"_s}));
        QCOMPARE(postClosing, (QStringList{u"2024/03/21"_s, u"2024/03/31"_s}));
        QVERIFY(postColour.contains(u"red"_s));
        QVERIFY(saved);
        const QVariantMap g{{u"G"_s, m.shiire->DENPYO_GROUP_ID()}};
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND NIPPO_FLG = '1' AND NINKU = 1.5 "
                        "AND KINGAKU = 24000 AND DENPYO_Y = 2024 AND DENPYO_M = 3"_s, g).toInt(), 1);
    }

    // 設定(&C) drops down IME設定, as on the purchase slip; no IME設定 button of its own.
    void inputMethodSettingsFromTheSettingsMenu()
    {
        TF_nippo_sub d;
        d.P_KUBUN->setNew();
        QStringList buttons;
        bool asked = false;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            for (QAction* a : p->ToolBar1->actions())
                if (a->isVisible() && !a->isSeparator())
                    buttons << a->text();
            testutil::whenModal<ImeColumnsDialog>([&](ImeColumnsDialog*) {
                asked = true;
                gesture::press(Qt::Key_N, Qt::AltModifier);  // いいえ(&N)
            });
            gesture::press(Qt::Key_C, Qt::AltModifier);  // 設定(&C)
            gesture::chooseInMenu(p->PM_SETTEI, p->A_IME_KANKYO);
            QTRY_VERIFY(QApplication::activeModalWidget() == p);
            testutil::closeModal(p);
        });
        d.exec();
        QVERIFY(asked);
        QVERIFY(buttons.contains(u"設定(&C)"_s));
        QVERIFY(!buttons.contains(u"IME設定"_s));
    }

    // A new report by keys alone: the worker code and Enter through year and month land in the lines
    // on the offered first line; its cells typed with Enter between them; F11 stores the line.
    void newReportByKeys()
    {
        TF_nippo_sub d;
        d.P_KUBUN->setNew();
        d.DefYear = 2024;
        d.DefMonth = 3;
        QString start;
        QStringList path;
        bool inLines = false;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            auto field = [p] { return p->DBGrid1->fieldNameOfLogical(gesture::currentCell(p->DBGrid1).second); };
            start = gesture::focused() ? gesture::focused()->objectName() : QString();
            gesture::enter(u"W1"_s);
            gesture::pressTimes(Qt::Key_Return, 2);  // year, month
            inLines = gesture::hasFocusWithin(p->DBGrid1) && p->lines().viewRowCount() == 1;
            path << field();
            for (const QString& typed : {u"2024/03/05"_s, u"R1"_s, u"ABC"_s, u"8"_s, u"1.5"_s, u"K1"_s}) {
                gesture::enter(typed);
                path << field();
            }
            if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty()) {
                QDir().mkpath(folder);
                p->grab().save(QDir(folder).filePath(u"daily-report-by-keys.png"_s));
                QTest::qWait(qEnvironmentVariableIntValue("VELNA_SCREENSHOT_HOLD"));  // time for a picture of the display
            }
            gesture::press(Qt::Key_F11);
        });
        d.exec();
        QCOMPARE(start, u"VNE_GYOSYA_ID"_s);
        QVERIFY(inLines);
        QCOMPARE(path, (QStringList{u"NOHIN_DATE"_s, u"SAIMOKU_CD"_s, u"DENPYO_BIKOU"_s, u"SU"_s, u"NINKU_RITSU"_s,
                                    u"KOJI_ID"_s, u"KOSYU_ID"_s}));
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(d.COMMIT_FLG);
        sql::Query q(m.dm->SQLC_DB, u"SELECT NOHIN_DATE, SAIMOKU_ID, DENPYO_BIKOU, SU, NINKU_RITSU, NINKU, KOJI_ID, GYOSYA_ID "
                                    "FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s);
        q.setParam(u"G"_s, m.shiire->DENPYO_GROUP_ID());
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2024, 3, 5));
        QCOMPARE(q.value(1).toString(), m.world.item430);
        QCOMPARE(q.value(2).toString(), u"ABC"_s);
        QCOMPARE(q.value(3).toDouble(), 8.0);
        QCOMPARE(q.value(4).toDouble(), 1.5);
        QCOMPARE(q.value(5).toDouble(), 1.5);
        QCOMPARE(q.value(6).toString(), m.world.project);
        QCOMPARE(q.value(7).toString(), m.world.worker);
        QVERIFY(!q.next());
    }

    // The price a line item typed into 摘要 brings: the worker's own rate for the item, an empty one
    // too (the price is emptied); without a rate of the item, the worker's day rate.
    void itemTakesTheWorkersRate_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("price");  // invalid: empty
        QTest::newRow("own rate") << u"R1"_s << QVariant(1800.0);
        QTest::newRow("own rate empty") << u"M1"_s << QVariant();
        QTest::newRow("no own rate: day rate") << u"S1"_s << QVariant(1500.0);
    }
    void itemTakesTheWorkersRate()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, price);
        QVERIFY_DB(exec(u"UPDATE T_GYOSYA SET NIPPO_TANKA1 = 1500 WHERE GYOSYA_ID = :G"_s, {{u"G"_s, m.world.worker}}));
        m.lookup->CDS_T_GYOSYA->refresh();
        fixture::addWorkerPrice(m.dm->SQLC_DB, m.world.worker, m.world.item430, 1800);
        fixture::addWorkerPrice(m.dm->SQLC_DB, m.world.worker, m.world.item410, QVariant());
        TF_nippo_sub d;
        d.P_KUBUN->setNew();
        d.DefYear = 2024;
        d.DefMonth = 3;
        QVariant shown;
        QString name;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            gesture::enter(u"W1"_s);
            gesture::pressTimes(Qt::Key_Return, 2);  // year, month
            gesture::enter(u"2024/03/05"_s);
            gesture::enter(item);
            const Field& tanka = p->lines().fieldByName(u"TANKA"_s);
            shown = tanka.isNull() ? QVariant() : QVariant(tanka.asDouble());
            name = p->lines().fieldByName(u"SAIMOKU_NAME"_s).asString();
            testutil::closeModal(p);
        });
        d.exec();
        QVERIFY(!name.isEmpty());
        QCOMPARE(shown, price);
    }

    // In the third line's hours, Up copies line 2, again line 1, a third Up stays, Down goes back to line 2.
    void upCopiesHoursFromLinesAbove()
    {
        const QStringList ids = storeReport({1, 2, 3});
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
        d.FocusDenpyoId = ids.at(2);
        QStringList seen;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            go(p, 2, u"SU"_s);
            gesture::press(Qt::Key_F2);  // opens the editor (Enter on a filled cell goes on)
            QVERIFY(p->DBGrid1->isEditing());
            QWidget* editor = QApplication::focusWidget();
            auto text = [editor] { return qobject_cast<QLineEdit*>(editor)->text(); };
            for (Qt::Key k : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
                QTest::keyClick(editor, k);
                seen << text();
            }
            testutil::closeModal(p);
        });
        d.exec();
        QCOMPARE(seen, (QStringList{u"2"_s, u"1"_s, u"1"_s, u"2"_s}));
    }

    // A report of a month ending before the fiscal start is shown, not saved: 登録 and its button are
    // disabled, F11 stores nothing and Esc closes asking nothing. Regression: only the command was
    // disabled, so the 登録 button stayed enabled and did nothing when pressed.
    void beforeFiscalStartIsReadOnly_data()
    {
        QTest::addColumn<QDate>("kisyu");
        QTest::addColumn<bool>("savable");
        QTest::newRow("month before the start") << QDate(2024, 4, 1) << false;
        QTest::newRow("start on the month's last day") << QDate(2024, 3, 31) << true;
        QTest::newRow("start within the month") << QDate(2024, 3, 1) << true;
        QTest::newRow("no fiscal start") << QDate() << true;
    }
    void beforeFiscalStartIsReadOnly()
    {
        QFETCH(QDate, kisyu);
        QFETCH(bool, savable);
        ScreenContext::setFiscalStart([kisyu] { return kisyu; });
        storeReport({8});
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
        bool command = !savable, button = !savable, openAfterF11 = false;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            command = p->A_COMMIT->isEnabled();
            button = p->BB_COMMIT->isEnabled();
            if (savable) {
                testutil::closeModal(p);
                return;
            }
            gesture::press(Qt::Key_F11);
            openAfterF11 = p->isVisible() && !p->COMMIT_FLG;
            gesture::press(Qt::Key_Escape);
        });
        d.exec();
        QCOMPARE(command, savable);
        QCOMPARE(button, savable);
        if (!savable) {
            QVERIFY(openAfterF11);
            QVERIFY(!d.COMMIT_FLG);
            QCOMPARE(boxes->texts(), QStringList());
        }
    }

    // F4 on a line's 工事名 opens the project list without stock: on the projects in progress when
    // nothing is typed, on all of them for the line's code. The project chosen is the line's and the
    // keys stay in the lines.
    void projectPickerOfALine_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("progress");
        QTest::newRow("nothing typed") << true << u"未成"_s;
        QTest::newRow("the line's code") << false << u"<すべて>"_s;
    }
    void projectPickerOfALine()
    {
        QFETCH(bool, cleared);
        QFETCH(QString, progress);
        registerProjectPickers();
        QVERIFY_DB(exec(u"UPDATE T_KOJI SET KANSEI = '未成'"_s));
        storeReport({8});
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
        QString shown, chosen;
        QList<bool> reserved;
        bool inLines = false;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
                shown = list->CB_KANSEI->currentText();
                reserved = {list->GENKA_IGAI_FLG, list->ZAIKO_FLG, list->KYOTSU_FLG};
                ClientDataSet& rows = list->list();
                QVERIFY(rows.locate(u"KOJI_ID"_s, {m.world.otherProject}));
                gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
            });
            gesture::clickCell(p->DBGrid1, 0, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"KOJI_ID"_s)));
            if (cleared) {
                gesture::press(Qt::Key_F2);
                gesture::press(Qt::Key_A, Qt::ControlModifier);
                gesture::press(Qt::Key_Backspace);
            }
            gesture::press(Qt::Key_F4);
            QTRY_COMPARE(QApplication::activeModalWidget(), p);
            chosen = p->lines().fieldByName(u"KOJI_ID"_s).asString();
            inLines = gesture::hasFocusWithin(p->DBGrid1);
            testutil::closeModal(p);
        });
        d.exec();
        PickerRegistry::instance().remove(PickerKind::KojiList);
        QCOMPARE(shown, progress);
        QCOMPARE(reserved, (QList<bool>{true, false, true}));
        QCOMPARE(chosen, m.world.otherProject);
        QVERIFY(inLines);
    }

    // F4 on a line's 摘要 opens the cost-item list on the worker's own accounts (an employee's: 労務費
    // only, none of 外注費); the item chosen there is the line's.
    void itemPickerOfALineOffersTheWorkersAccounts()
    {
        QVERIFY_DB(fixture::addItem(m.dm->SQLC_DB, u"R2"_s, u"残業"_s, u"430"_s));
        registerMasterPickers();
        const auto forget = qScopeGuard([] {
            for (int k = 0; k <= int(PickerKind::NyukinKubunList); ++k)
                PickerRegistry::instance().remove(PickerKind(k));
        });
        storeReport({8});
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
        QStringList listed;
        QString chosen;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            testutil::whenModal<TF_saimoku_list>([&](TF_saimoku_list* list) {
                ClientDataSet& rows = list->list();
                for (rows.first(); !rows.eof(); rows.next())
                    listed << rows.fieldByName(u"SAIMOKU_CD"_s).asString();
                QVERIFY(rows.locate(u"SAIMOKU_CD"_s, {u"R2"_s}));
                gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
            });
            gesture::clickCell(p->DBGrid1, 0, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"SAIMOKU_CD"_s)));
            gesture::press(Qt::Key_F4);
            QTRY_COMPARE(QApplication::activeModalWidget(), p);
            chosen = p->lines().fieldByName(u"SAIMOKU_CD"_s).asString();
            testutil::closeModal(p);
        });
        d.exec();
        QCOMPARE(listed, (QStringList{u"R1"_s, u"R2"_s}));
        QCOMPARE(chosen, u"R2"_s);
    }

    // Enter after 時間 passes 単価 when the setting says so, after 係数 goes to 工事名, and on a line
    // booked to 原価以外 leaves 工種 out for the next line (Enter on a filled cell goes on as from its
    // editor).
    void enterPath()
    {
        storeReport({8}, u"0000000001"_s);
        QStringList path;
        whileOpen([&](TF_nippo_sub* p) {
            go(p, 0, u"SU"_s);
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                path << u"%1:%2"_s.arg(p->lines().currentRow()).arg(currentField(p));
            }
        });
        QCOMPARE(path, (QStringList{u"0:NINKU_RITSU"_s, u"0:KOJI_ID"_s, u"1:NOHIN_DATE"_s}));
    }

    // Tab goes the way Enter goes: past the read-only 科目, 人工 and 金額 and the skips that hold, off
    // the line after the reserved project; Shift+Tab goes back past the read-only columns. Regression:
    // Tab stopped on 科目, 人工 and 金額, where a digit typed vanished without a word.
    void tabFollowsTheEnterPath_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("to");
        QTest::newRow("date passes 科目") << u"NOHIN_DATE"_s << false << u"0:SAIMOKU_CD"_s;
        QTest::newRow("hours pass 単価 as set") << u"SU"_s << false << u"0:NINKU_RITSU"_s;
        QTest::newRow("coefficient passes 人工 and the amounts") << u"NINKU_RITSU"_s << false << u"0:KOJI_ID"_s;
        QTest::newRow("reserved project ends the line") << u"KOJI_ID"_s << false << u"1:NOHIN_DATE"_s;
        QTest::newRow("back from 摘要 passes 科目") << u"SAIMOKU_CD"_s << true << u"0:NOHIN_DATE"_s;
        QTest::newRow("back from 消費税 passes 金額 and 人工") << u"TAX"_s << true << u"0:NINKU_RITSU"_s;
    }
    void tabFollowsTheEnterPath()
    {
        QFETCH(QString, from);
        QFETCH(bool, back);
        storeReport({8}, u"0000000001"_s);
        QString reached;
        whileOpen([&](TF_nippo_sub* p) {
            gesture::clickCell(p->DBGrid1, 0, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(from)));
            if (back)
                gesture::press(Qt::Key_Backtab, Qt::ShiftModifier);
            else
                gesture::press(Qt::Key_Tab);
            reached = u"%1:%2"_s.arg(p->lines().currentRow()).arg(currentField(p));
        });
        QTEST(reached, "to");
    }

    // A new line nobody typed into shows no man-days, though it starts with the coefficient 1; its
    // hours then give them. Regression: the coefficient a new line starts with was figured, so 人工
    // read 0.0 on a line nobody had touched.
    void untouchedNewLineShowsNoManDays()
    {
        storeReport({8});
        QStringList shown;
        whileOpen([&](TF_nippo_sub* p) {
            gesture::clickCell(p->DBGrid1, 0, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"SU"_s)));
            gesture::press(Qt::Key_Down);  // below the last line: a new one
            const LineRows& rows = p->lineGrid()->rows();
            shown << QString::number(p->lines().currentRow()) << rows.cellText(1, u"NINKU_RITSU"_s) << rows.cellText(1, u"NINKU"_s);
            gesture::enter(u"4"_s);
            shown << rows.cellText(1, u"NINKU"_s);
        });
        QCOMPARE(shown, (QStringList{u"1"_s, u"1"_s, QString(), u"0.5"_s}));
    }

    // A rate of 8 against the company's 10 is red, 10 is not; without amounts the grid has nine
    // columns and the sheet 13 filled columns.
    void coloursAndColumns()
    {
        storeReport({1, 2});
        {
            TF_nippo_sub d;
            d.P_KUBUN->setChange();
            m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
            QList<QColor> rateColours;
            testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
                const GridColumn& col = p->DBGrid1->column(p->DBGrid1->columnOfField(u"TAX_RITSU"_s));
                for (int row : {0, 1}) {
                    GridCellStyle st;
                    p->DBGrid1->OnDrawColumnCell(row, col, st);
                    rateColours << st.text;
                }
                QCOMPARE(p->excelTitles().size(), 18);
                testutil::closeModal(p);
            });
            d.exec();
            QCOMPARE(rateColours.value(0), QColor(Qt::red));
            QVERIFY(rateColours.value(1) != QColor(Qt::red));
        }
        setAmountsShown(false);
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
        int columns = 0;
        QStringList titles;
        QList<QStringList> rows;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            columns = p->DBGrid1->columnCount();
            titles = p->excelTitles();
            rows = p->excelRows();
            testutil::closeModal(p);
        });
        d.exec();
        QCOMPARE(columns, 9);
        QCOMPARE(titles.size(), 14);
        QCOMPARE(titles.count(QString()), 1);
        QVERIFY(!titles.contains(u"金額"_s));
        QCOMPARE(rows.value(0).size(), 14);
    }

    // The amount columns follow the company's setting also over a layout stored while they were off;
    // the stored widths of the other columns stay.
    void listColumnsFollowTheSettingOverAStoredLayout()
    {
        setAmountsShown(false);
        const auto fields = [](const TMultiTitleRxDBGrid* g) {
            QStringList out;
            for (const GridColumn& c : g->columns())
                out << c.fieldName;
            return out;
        };
        {
            TF_nippo w;
            QCOMPARE(fields(w.RxDBGrid1), (QStringList{u"DENPYO_GROUP_ID"_s, u"DENPYO_Y"_s, u"DENPYO_M"_s, u"GYOSYA_NAME_S"_s,
                                                        u"SU"_s, u"REC_COUNT"_s, u"SHIMEGO_FLG"_s}));
            w.RxDBGrid1->setColumnWidth(w.RxDBGrid1->logicalColumn(w.RxDBGrid1->columnOfField(u"SU"_s)), 123);
            settings.GridSave = true;
            w.close();
            settings.GridSave = false;
        }
        setAmountsShown(true);
        TF_nippo w;
        QCOMPARE(fields(w.RxDBGrid1), (QStringList{u"DENPYO_GROUP_ID"_s, u"DENPYO_Y"_s, u"DENPYO_M"_s, u"GYOSYA_NAME_S"_s, u"SU"_s,
                                                    u"KINGAKU"_s, u"TAX"_s, u"KINGAKU_KOMI"_s, u"REC_COUNT"_s, u"SHIMEGO_FLG"_s}));
        const QList<GridColumn> shown = w.RxDBGrid1->columns();
        QCOMPARE(shown.value(fields(w.RxDBGrid1).indexOf(u"SU"_s)).width, 123);
    }

    // 2024/04 with workers without a report: an idle daily worker once as なし after the reports (F2
    // opens a new report for them and April), a retired one never; tab さ; 時間 sorts down, then up.
    void listOfReports()
    {
        storeReport({8});
        exec(u"UPDATE T_DENPYO SET DENPYO_M = 4 WHERE DENPYO_GROUP_ID = '0000000700'"_s);
        fixture::addLine(m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, u"0000000701"_s}, {u"GYOSYA_ID"_s, m.world.vendorRound},
                                         {u"NIPPO_FLG"_s, u"1"_s}, {u"DENPYO_Y"_s, 2024}, {u"DENPYO_M"_s, 4}, {u"SU"_s, 3}});
        exec(u"UPDATE T_GYOSYA SET GYOSYA_NAME_KANA = 'かわい' WHERE GYOSYA_ID = :G"_s, {{u"G"_s, m.world.vendorRound}});
        for (const auto& [cd, kana, retired] : {std::tuple{"W2", "すずき", false}, std::tuple{"W3", "しま", true}}) {
            fixture::VendorRow v{QString::fromLatin1(cd), u"作業"_s + QString::fromLatin1(cd)};
            v.employee = true;
            const QString id = fixture::addVendor(m.dm->SQLC_DB, v);
            exec(u"UPDATE T_GYOSYA SET NIPPO_FLG = '●', GYOSYA_NAME_KANA = :K, TAISYOKU = :T WHERE GYOSYA_ID = :G"_s,
                 {{u"K"_s, QString::fromUtf8(kana)}, {u"T"_s, retired ? QVariant(u"退職"_s) : QVariant()}, {u"G"_s, id}});
        }
        m.lookup->CDS_T_GYOSYA->refresh();

        ScreenContext::SlipOpenRequest asked;
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::DailyReport, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            asked = r;
            return false;
        });
        TF_nippo w;
        TF_nippo_sql* c = w.F_nippo_sql;
        c->findChild<QSpinBox*>(u"VNE_Y"_s)->setValue(2024);
        c->findChild<QSpinBox*>(u"VNE_M"_s)->setValue(4);
        c->CheckBox2->setChecked(true);
        c->CB_ALL->setChecked(true);
        w.A_PRINT->setEnabled(true);
        w.A_EXECSQLRun();
        ClientDataSet& ds = w.list();
        auto rows = [&ds] {
            QStringList out;
            for (ds.first(); !ds.eof(); ds.next())
                out << ds.fieldByName(u"DENPYO_GROUP_ID"_s).displayText() + u":"_s + ds.fieldByName(u"GYOSYA_CD"_s).asString();
            return out;
        };
        QCOMPARE(rows(), (QStringList{u"700:W1"_s, u"701:V1"_s, u"なし:W2"_s}));
        QVERIFY(ds.locate(u"GYOSYA_CD"_s, {u"W2"_s}));
        w.A_LOAD->trigger();
        QCOMPARE(asked.groupId, QString());
        QCOMPARE(asked.presetCode, u"W2"_s);
        QCOMPARE(asked.presetDate, QDate(2024, 4, 1));

        w.TC_KANA->setCurrentIndex(3);  // さ
        QCOMPARE(rows(), (QStringList{u"700:W1"_s, u"なし:W2"_s}));
        w.TC_KANA->setCurrentIndex(0);
        QStringList hours;
        for (int click = 0; click < 2; ++click) {
            w.titleClicked(4, u"SU"_s);
            ds.first();
            hours << ds.fieldByName(u"SU"_s).asString();
        }
        QCOMPARE(hours, (QStringList{u"8"_s, u"0"_s}));

        // Ctrl+F finds a report by its worker's name in the employees' find pop-up, which keeps its
        // text under Fsearch_syain.
        w.show();
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        gesture::clickCell(w.RxDBGrid1, 0, 0);
        QString caption;
        testutil::whenModal<QDialog>([&](QDialog* d) {
            caption = d->findChild<QLabel*>(u"Label1"_s)->text();
            gesture::type(u"作業W2"_s);
            gesture::press(Qt::Key_Return);
            gesture::press(Qt::Key_Return);
            gesture::press(Qt::Key_Escape);
        });
        gesture::press(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(caption, u"氏名："_s);
        QCOMPARE(ds.fieldByName(u"GYOSYA_CD"_s).asString(), u"W2"_s);
        QCOMPARE(Settings::open()->value(u"Fsearch_syain/text"_s).toString(), u"作業W2"_s);
    }

    // The footers of the daily report and of the labour-cost table at their default sizes: each sum's
    // caption and figure whole, apart from each other and from the buttons, inside the window.
    void footersAtTheirDefaultSize()
    {
        auto check = [](LineEntryDialog* p, const QString& shot) {
            gesture::settle(20);
            const QRect commit(p->BB_COMMIT->mapTo(p, QPoint()), p->BB_COMMIT->size());
            const QRect cancel(p->BB_CANCEL->mapTo(p, QPoint()), p->BB_CANCEL->size());
            int sums = 0;
            for (QLineEdit* box : p->findChildren<QLineEdit*>()) {
                if (!box->objectName().startsWith(u"SUM_"_s))
                    continue;
                ++sums;
                auto* label = p->findChild<QLabel*>(u"L_"_s + box->objectName());
                QVERIFY(label);
                const QRect b(box->mapTo(p, QPoint()), box->size());
                const QRect l(label->mapTo(p, QPoint()), label->size());
                for (const QRect& r : {b, l}) {
                    QVERIFY2(p->rect().contains(r), qPrintable(box->objectName()));
                    QVERIFY2(!r.intersects(commit) && !r.intersects(cancel), qPrintable(box->objectName()));
                }
                // Caption and figure do not touch.
                QVERIFY2(!l.adjusted(-2, -1, 2, 1).intersects(b), qPrintable(box->objectName()));
                QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
                QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) + 6 <= box->width(), qPrintable(box->text()));
            }
            QVERIFY(sums >= 4);
            if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
                p->grab().save(QDir(folder).filePath(shot));
        };
        storeReport({8, 4, 3});
        exec(u"UPDATE T_DENPYO SET TANKA = 2000, KINGAKU = 60000, TAX = 6000, KINGAKU_KOMI = 66000 WHERE DENPYO_GROUP_ID = '0000000700'"_s);
        TF_nippo_sub d;
        d.P_KUBUN->setChange();
        m.shiire->SetDENPYO_GROUP_ID(u"0000000700"_s);
        bool looked = false;
        testutil::whenModal<TF_nippo_sub>([&](TF_nippo_sub* p) {
            QCOMPARE(p->findChild<QLineEdit*>(u"SUM_KINGAKU_KOMI"_s)->text(), u"198,000"_s);
            check(p, u"daily_report_footer.png"_s);
            looked = true;
            testutil::closeModal(p);
        });
        d.exec();
        QVERIFY(looked);
        looked = false;
        TF_roumu_sagaku t;
        testutil::whenModal<TF_roumu_sagaku>([&](TF_roumu_sagaku* p) {
            check(p, u"labour_cost_difference.png"_s);
            looked = true;
            testutil::closeModal(p);
        });
        t.exec();
        QVERIFY(looked);
    }

    // 新規 waits for the first query of the window: the conditions shown at opening and cancelled leave
    // it off (F1 opens nothing); a run by F8 turns it on and F1 opens a new report.
    void newWaitsForTheFirstQuery()
    {
        int opened = 0;
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::DailyReport, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            opened += r.kubun == u"新規"_s;
            return false;
        });
        TF_nippo w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        bool offWhileAsked = false;
        testutil::whenModal<TF_nippo_sql>([&](TF_nippo_sql* d) {
            offWhileAsked = !w.A_INSERT->isEnabled();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!w.F_nippo_sql->isVisible() && offWhileAsked);
        gesture::settle(300);
        QVERIFY(!w.A_INSERT->isEnabled());
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
            w.grab().save(QDir(folder).filePath(u"daily_list_before_query.png"_s));
        auto focusList = [&w] {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.RxDBGrid1->setFocus();
            gesture::settle();
        };
        focusList();
        QTest::keyClick(w.RxDBGrid1, Qt::Key_F1);
        QCOMPARE(opened, 0);
        testutil::whenModal<TF_nippo_sql>([](TF_nippo_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        QTest::keyClick(w.RxDBGrid1, Qt::Key_F5);
        QTRY_VERIFY(w.list().isActive());
        QVERIFY(w.A_INSERT->isEnabled());
        focusList();
        QTest::keyClick(w.RxDBGrid1, Qt::Key_F1);
        QCOMPARE(opened, 1);
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::DailyReport, {});
    }

    // A column blank in every month has no total, under the table nor in the print; a typed amount
    // totals, and the difference totals what the amounts give.
    void labourTableTotalsOfBlankColumns()
    {
        TF_roumu_sagaku t;
        QMap<QString, QString> footer;
        testutil::whenModal<TF_roumu_sagaku>([&](TF_roumu_sagaku* p) {
            go(p, 0, u"SHIHARAI"_s);
            gesture::press(Qt::Key_5);  // the first key opens the cell's editor
            gesture::type(u"00"_s);
            gesture::press(Qt::Key_Return);
            gesture::press(Qt::Key_Down);  // the month's row posted
            for (QLineEdit* box : p->findChildren<QLineEdit*>())
                if (box->objectName().startsWith(u"SUM_"_s))
                    footer.insert(box->objectName(), box->text());
            gesture::press(Qt::Key_F9);
            testutil::closeModal(p);
        });
        t.exec();
        const QMap<QString, QString> shown{{u"SUM_NYURYOKU"_s, QString()}, {u"SUM_SHIHARAI"_s, u"500"_s},
                                           {u"SUM_SYOYO"_s, QString()}, {u"SUM_SAGAKU"_s, u"-500"_s}};
        QCOMPARE(footer, shown);
        QCOMPARE(printer.requests.size(), 1);
        const QMap<QString, QVariant> sums = printer.requests.first().aggregates;
        QVERIFY(sums.value(u"SUM_NYURYOKU"_s).isNull());
        QVERIFY(sums.value(u"SUM_SYOYO"_s).isNull());
        auto amount = [&sums](const QString& name) {
            const QVariant v = sums.value(name);
            return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
        };
        QCOMPARE(amount(u"SUM_SHIHARAI"_s), 500.0);
        QCOMPARE(amount(u"SUM_SAGAKU"_s), -500.0);
    }

    // The first save of a fiscal year inserts twelve months; a month another user saved meanwhile
    // makes the next save fail with the table still open.
    void labourTableSave()
    {
        {
            TF_roumu_sagaku t;
            testutil::whenModal<TF_roumu_sagaku>([&](TF_roumu_sagaku* p) {
                QCOMPARE(p->lines().recordCount(), 12);
                QTest::keyClick(p, Qt::Key_F11);
            });
            t.exec();
            QVERIFY(t.COMMIT_FLG);
        }
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_ROUMU_SAGAKU"_s).toInt(), 12);
        TF_roumu_sagaku t;
        bool open = false;
        double sagaku = 0;
        QColor sagakuColour;
        testutil::whenModal<TF_roumu_sagaku>([&](TF_roumu_sagaku* p) {
            exec(u"UPDATE T_ROUMU_SAGAKU SET SHIHARAI = 1 WHERE NEN = 2024 AND TSUKI = 4"_s);
            go(p, 0, u"SHIHARAI"_s);
            gesture::press(Qt::Key_5);  // the first key opens the cell's editor
            QTest::keyClicks(QApplication::focusWidget(), u"00"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // April has no labour lines: the difference is −(給与 + 賞与), drawn red.
            QVERIFY(p->lines().fieldByName(u"NYURYOKU"_s).isNull());
            sagaku = p->lineGrid()->rows().cellValue(0, u"SAGAKU"_s).toDouble();
            GridCellStyle st;
            p->DBGrid1->OnDrawColumnCell(0, p->DBGrid1->column(p->DBGrid1->columnOfField(u"SAGAKU"_s)), st);
            sagakuColour = st.text;
            boxes->answer(QMessageBox::Ok);
            QTest::keyClick(p, Qt::Key_F11);
            open = p->isVisible();
            testutil::closeModal(p);
        });
        t.exec();
        // Another user's save of the month since the table was opened: said as a conflict.
        QCOMPARE(boxes->texts(), QStringList{Screen::conflictText()});
        QVERIFY(open);
        QCOMPARE(sagaku, -500.0);
        QCOMPARE(sagakuColour, QColor(Qt::red));
        QCOMPARE(scalar(u"SELECT SHIHARAI FROM T_ROUMU_SAGAKU WHERE NEN = 2024 AND TSUKI = 4"_s).toDouble(), 1.0);
    }
};

VELNA_TEST_MAIN(tst_DailyScreens)
#include "tst_dailyscreens.moc"
