#pragma once
// Shared set-up of the master screen tests: the settings store and the grid layouts in a temporary
// folder, the three data modules over a private test database, rows written through parameters, and
// helpers that act in a modal dialog once it shows and drive screens by keys.
#include <ModalDialogs.h>
#include <TestDb.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <masters/MasterScreens.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace mastertest {

// The program's data modules over one test database, installed as the globals the screens use.
class Env {
public:
    QTemporaryDir dir;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    ProgramSettings settings;

    bool start()
    {
        if (!dir.isValid())
            return false;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        Settings::open()->clear();
        settings.GRIDPass = dir.filePath(QStringLiteral("grids"));
        settings.GridSave = true;
        ScreenContext::setSettings(&settings);
        db = std::make_unique<TestDb>();
        if (!db->isValid())
            return false;
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        dm->SQLC_DB.connect();
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
        DM_db_list = lists.get();
        // The screens reach the masters' pickers through the registry, as at the program's start-up.
        registerMasterPickers(PickerRegistry::instance());
        return lookup->Master_Open();
    }

    ~Env()
    {
        for (int k = 0; k <= int(PickerKind::NyukinKubunList); ++k)
            PickerRegistry::instance().remove(PickerKind(k));
        Rights::setCommandLookup({});
        ScreenContext::reset();
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        lists.reset();
        lookup.reset();
        dm.reset();
        db.reset();
    }

    // A statement with bound values, on a connection of its own, committed.
    void exec(const QString& sqlText, const QVariantMap& params = {}) const
    {
        auto c = db->connect();
        sql::Query q(*c, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec();
    }
    QVariant value(const QString& sqlText, const QVariantMap& params = {}) const
    {
        auto c = db->connect();
        sql::Query q(*c, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList column(const QString& sqlText) const
    {
        auto c = db->connect();
        sql::Query q(*c, sqlText);
        q.open();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

inline QString id(int n)
{
    return TDM_db_m::formatId(n);
}

// The values of one field over the dataset's visible rows, in view order; the cursor is kept.
inline QStringList columnOf(ClientDataSet& ds, const QString& field)
{
    QStringList r;
    if (!ds.isActive())
        return r;
    const auto mark = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next())
        r << ds.fieldByName(field).asString();
    ds.gotoBookmark(mark);
    return r;
}

// Modal dialogs are answered through the shared helper.
using testutil::whenModal;

// Shows a screen as the active window, so that its keys and focus behave as for the user.
inline bool showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// A key on a widget in its active window. The offscreen platform activates no window when a modal
// dialog closes (a desktop gives the activation back to the opener), so the window is activated
// again here; function keys act only in the active window.
inline void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = w->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning() << "the window of" << w->objectName() << "did not become active";
    }
    QTest::keyClick(w, key, modifiers);
}

// Types text into the focused edit: ASCII by keys, Japanese as the input method commits it.
inline void keyIn(QWidget* edit, const QString& text)
{
    QString pending;
    auto commit = [&] {
        if (pending.isEmpty())
            return;
        QInputMethodEvent e;
        e.setCommitString(pending);
        QApplication::sendEvent(edit, &e);
        pending.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            commit();
            QTest::keyClicks(edit, QString(c));
        } else {
            pending += c;
        }
    }
    commit();
}

// Replaces the text of a line edit by typing it.
inline void type(QWidget* edit, const QString& text)
{
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    keyIn(edit, text);
}

// The main window's commands for the rights test: one QAction per name, enabled or not.
class Commands {
public:
    Commands()
    {
        Rights::setCommandLookup([this](const QString& name) -> QAction* {
            auto it = actions_.find(name);
            return it == actions_.end() ? nullptr : it->second.get();
        });
    }
    ~Commands() { Rights::setCommandLookup({}); }
    void set(const QString& name, bool enabled)
    {
        auto& a = actions_[name];
        if (!a)
            a = std::make_unique<QAction>();
        a->setEnabled(enabled);
    }

private:
    std::map<QString, std::unique_ptr<QAction>> actions_;
};

}  // namespace mastertest
