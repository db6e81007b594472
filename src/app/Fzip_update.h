#pragma once
// "郵便番号辞書更新": replaces the postal-code dictionary with the national postal-code CSV the user
// downloaded and unpacked (ZipUpdate::run, one transaction of the postal-code connection), with the
// progress dialog and its cancel. Keeps the download page's address (setting ZIPURL) and opens it in
// the browser, http and https addresses only. Modeless, at most one (F_zip_update), owned by the
// main window; closing frees it.
#include <controls/ScreenBase.h>

#include <QDialog>
#include <QUrl>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QToolButton;
class TF_zip_update;
extern TF_zip_update* F_zip_update;

class TF_zip_update : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_zip_update(QWidget* parent = nullptr);
    using ScreenBase::addAction;
    ~TF_zip_update() override;

    QLineEdit* E_URL = nullptr;
    QPushButton* B_URL_OPEN = nullptr;
    QPushButton* B_URL_SAVE = nullptr;
    QLineEdit* E_CSV_PATH = nullptr;
    QToolButton* B_CSV_PATH = nullptr;
    QPushButton* B_EXEC = nullptr;
    QAction* A_URL_OPEN = nullptr;
    QAction* A_URL_SAVE = nullptr;
    QAction* A_CSV_OPEN = nullptr;
    QAction* A_EXEC = nullptr;

    void A_URL_OPENExecute();
    void A_URL_SAVEExecute();
    void A_CSV_OPENExecute();
    void A_EXECExecute();

    // The download page of the national postal service's nationwide file, when none is saved.
    static const QString& defaultUrl();
    // True for an address the window may hand to the browser: http or https with a host.
    static bool isWebAddress(const QString& text);

    // How the window opens a page and chooses a file; tests replace them.
    static std::function<bool(const QUrl&)>& openUrl();
    static std::function<QString(QWidget* parent, const QString& folder)>& chooseFile();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void layoutControls();

    GlobalInstance<TF_zip_update> global_{F_zip_update, this};
};
