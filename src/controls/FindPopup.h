#pragma once
// The small modal "検索" dialog of list screens: finds the next row of the screen's own dataset whose
// name field contains the typed text, so the screen's grid moves to it. The vendor, customer and
// employee dialogs (Fsearch_gyosya, Fsearch_custmor, Fsearch_syain) differ only in their label and
// the settings key under which the last text is kept. Created and freed by the calling screen.
#include <dataset/ClientDataSet.h>

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class ShellServices;

class FindPopup : public QDialog {
    Q_OBJECT

public:
    ~FindPopup() override;  // keeps the text for the next time

    QLabel* Label1 = nullptr;
    QLineEdit* E_NAME = nullptr;
    QPushButton* B_SERCH = nullptr;
    QPushButton* B_NEXT = nullptr;
    QPushButton* B_CLOSE = nullptr;

    // The pop-ups of the names the lists search keep their last text for every screen that uses them:
    // "仕入先名：" under Fsearch_gyosya, "顧客名：" Fsearch_custmor, "氏名：" Fsearch_syain, "工事名："
    // Fsearch_koji. Empty for another label.
    static QString sharedKey(const QString& label);

    // Set by the caller before showing.
    QPointer<ClientDataSet> DataSet;
    QString NameField;
    QString KeyField;

public slots:
    void B_SERCHClick();  // from the first row
    void B_NEXTClick();   // from the row after the current one; no wrap to the top
    void B_CLOSEClick();

protected:
    // label: "仕入先名：" …; settingsKey: "Fsearch_gyosya" …; shell (optional) gives the entry colour.
    FindPopup(const QString& label, const QString& settingsKey, QWidget* owner, ShellServices* shell);

    // The caller's protocol: focus on its grid, the dialog over the dataset, modal, freed.
    template <class Dialog>
    static void runOver(QWidget* owner, QWidget* grid, ClientDataSet* dataSet, const QString& keyField,
                        const QString& nameField, ShellServices* shell)
    {
        if (grid)
            grid->setFocus(Qt::OtherFocusReason);
        Dialog dlg(owner, shell);
        dlg.DataSet = dataSet;
        dlg.KeyField = keyField;
        dlg.NameField = nameField;
        dlg.exec();
        if (owner)
            owner->update();
    }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The information shown when a search from the top, or from the current row, finds nothing more.
    void setEndTexts(const QString& fromTop, const QString& fromCurrent)
    {
        notFound_ = fromTop;
        end_ = fromCurrent;
    }
    // Enter on a focused button moves on as it does in the text field; the buttons stay pressed by
    // Space, their letter or their key.
    void enterMovesOffButtons() { enterMovesOn_ = true; }

private:
    void find(bool fromTop);
    QString notFound_ = QStringLiteral("ありません。");
    QString end_ = QStringLiteral("最後まで検索しました。");

    QString settingsKey_;
    bool enterMovesOn_ = false;
};
