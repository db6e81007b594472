// The keyboard hook: Ctrl+C/V/X on a watched entry grid that is not editing opens the cell editor
// first, which then gets the key; editing grids, Ctrl+Shift, other keys and other screens are left alone.
#include "GridTestUtil.h"

#include <controls/KeyHook.h>
#include <controls/MultiTitleRxDBGrid.h>

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Named, not anonymous: the test class below holds these types.
namespace keyhook_test {

// An entry dialog with one line grid, as the slip screens have.
struct EntryDialog {
    QDialog dialog;
    TMultiTitleRxDBGrid* grid;

    EntryDialog(ClientDataSet* ds, const QString& gridName)
    {
        grid = new TMultiTitleRxDBGrid(&dialog);
        grid->setObjectName(gridName);
        grid->setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 60},
                          {.fieldName = u"NAME"_s, .caption = u"名称"_s, .width = 160}});
        grid->setDataSet(ds);
        (new QVBoxLayout(&dialog))->addWidget(grid);
        dialog.resize(300, 200);
    }

    bool showFocused()
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        return grid->hasFocus();
    }
};

}  // namespace keyhook_test
using namespace keyhook_test;

class tst_KeyHook : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<TestDb> db_;
    std::unique_ptr<sql::Connection> conn_;
    std::unique_ptr<ClientDataSet> ds_;
    std::unique_ptr<EntryDialog> slip_;
    std::unique_ptr<TDM_keyhook> hook_;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pasteOpensTheEditorFirst();
    void copyAndCutOpenTheEditor_data();
    void copyAndCutOpenTheEditor();
    void editingGridIsLeftAlone();
    void keysNotTouched_data();
    void keysNotTouched();
    void otherScreensNotTouched();
    void removedWithItsOwner();
};

void tst_KeyHook::initTestCase()
{
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

void tst_KeyHook::init()
{
    db_ = std::make_unique<TestDb>();
    QVERIFY(db_->isValid());
    QVERIFY_DB(conn_ = db_->connect());
    QVERIFY_DB(gridtest::createTable(*conn_, {{u"A01"_s, u"山田建設"_s, 0.0, QVariant(), 0, QVariant()},
                                              {u"A02"_s, u"大和"_s, 0.0, QVariant(), 0, QVariant()}}));
    QVERIFY_DB(ds_ = gridtest::openGrid(*conn_));
    slip_ = std::make_unique<EntryDialog>(ds_.get(), u"DBGrid1"_s);
    hook_ = std::make_unique<TDM_keyhook>();
    QCOMPARE(DM_keyhook, hook_.get());
    QDialog* slip = &slip_->dialog;
    hook_->watch([slip] { return slip; }, {u"DBGrid1"_s});
    QGuiApplication::clipboard()->setText(u"貼付"_s);
}

void tst_KeyHook::cleanup()
{
    hook_.reset();
    slip_.reset();
    ds_.reset();
    conn_.reset();
    db_.reset();
}

void tst_KeyHook::pasteOpensTheEditorFirst()
{
    QVERIFY(slip_->showFocused());
    QVERIFY(!slip_->grid->isEditing());
    QTest::keyClick(slip_->grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(slip_->grid->isEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The editor opened with the cell's text selected, so the paste replaced it.
    QCOMPARE(editor->text(), u"貼付"_s);
}

void tst_KeyHook::copyAndCutOpenTheEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("left");  // the editor's text afterwards
    QTest::newRow("copy") << int(Qt::Key_C) << u"山田建設"_s;
    QTest::newRow("cut") << int(Qt::Key_X) << QString();
}

void tst_KeyHook::copyAndCutOpenTheEditor()
{
    QFETCH(int, key);
    QFETCH(QString, left);
    QVERIFY(slip_->showFocused());
    QTest::keyClick(slip_->grid, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(slip_->grid->isEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), left);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"山田建設"_s);
}

void tst_KeyHook::editingGridIsLeftAlone()
{
    QVERIFY(slip_->showFocused());
    QTest::keyClick(slip_->grid, Qt::Key_Return);
    QVERIFY(slip_->grid->isEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(u"大和建設"_s);
    editor->setSelection(0, 2);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    // No Enter went to the grid: the same editor is still open with the typed text.
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), u"大和建設"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"大和"_s);
}

void tst_KeyHook::keysNotTouched_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::newRow("Alt+V") << int(Qt::Key_V) << int(Qt::AltModifier);
}

void tst_KeyHook::keysNotTouched()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QVERIFY(slip_->showFocused());
    QTest::keyClick(slip_->grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!slip_->grid->isEditing());
    QCOMPARE(ds_->fieldByName(u"NAME"_s).asString(), u"山田建設"_s);
}

void tst_KeyHook::otherScreensNotTouched()
{
    // A grid of the same name on a screen that is not watched.
    EntryDialog other(ds_.get(), u"DBGrid1"_s);
    QVERIFY(other.showFocused());
    QTest::keyClick(other.grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!other.grid->isEditing());
    // A watched dialog that exists but is not the active window is not looked at either.
    QVERIFY(!slip_->dialog.isActiveWindow());
}

void tst_KeyHook::removedWithItsOwner()
{
    hook_.reset();
    QCOMPARE(DM_keyhook, nullptr);
    QVERIFY(slip_->showFocused());
    QTest::keyClick(slip_->grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!slip_->grid->isEditing());
}

VELNA_TEST_MAIN(tst_KeyHook)
#include "tst_keyhook.moc"
