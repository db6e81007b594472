// Program entry. Until the main window lands, a small window that opens the company database
// beside the program, brings its schema up to date and shows whose data it is.
#include <controls/Fclose.h>
#include <data/DMdb_lookup.h>
#include <data/UiHooks.h>
#include <platform/DbCredentials.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELNA"));
    QApplication::setOrganizationName(QStringLiteral("HOLVEX"));

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("VELNA"));
    auto* label = new QLabel(&w);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSize(16);
    label->setFont(f);
    w.setCentralWidget(label);
    w.resize(640, 360);
    w.show();

    UiHooks::hooks().showNotice = [&w](const QString& text) { showNotice(text, &w); };
    UiHooks::hooks().closeNotice = [] { closeNotice(); };
    UiHooks::hooks().errorBox = [&w](const QString& text) {
        QMessageBox::critical(&w, QStringLiteral("エラー"), text, QMessageBox::Ok);
    };

    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/DATA.FDB"));
    sql::ConnectionParams params;
    params.database = path;
    params.user = DbCredentials::user();
    params.password = DbCredentials::password();
    sql::Connection conn(params);
    TDM_db_lookup lookup;
    DM_db_lookup = &lookup;
    try {
        conn.connect();
        lookup.setConnection(&conn);
        if (!lookup.DB_UPDATE()) {
            QMessageBox::critical(&w, QStringLiteral("エラー"), QStringLiteral("データベースのアップデートに失敗しました。"), QMessageBox::Ok);
            label->setText(QStringLiteral("データベースのアップデートに失敗しました。"));
        } else {
            sql::Query q(conn, QStringLiteral("SELECT KAISYA_NAME FROM T_KAISYA"));
            q.open();
            const QString name = q.next() ? q.value(0).toString() : QString();
            label->setText(QStringLiteral("会社名：%1\n\n%2").arg(name, QDir::toNativeSeparators(path)));
        }
    } catch (const std::exception& e) {
        label->setText(QStringLiteral("データベースと接続できません。"));
        QMessageBox::critical(&w, QStringLiteral("VELNA"), QString::fromStdString(e.what()));
    }
    const int rc = app.exec();
    lookup.setConnection(nullptr);
    DM_db_lookup = nullptr;
    return rc;
}
