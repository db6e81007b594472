#pragma once
// The print-range dialog (TF_printout): all pages, the page on show or a range, and the copies. OK
// checks the fields, corrects the range to the report and closes with COMMIT_FLG; ｷｬﾝｾﾙ closes without.
// Page numbers below 1 count as 1; copies must be a whole number of at least 1. Owned by one preview,
// so the choices stay while the preview lives.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TF_printout : public QDialog {
    Q_OBJECT
public:
    explicit TF_printout(QWidget* owner = nullptr);

    int START_PAGE = 1;
    int END_PAGE = 1;
    int BUSU = 1;
    bool COMMIT_FLG = false;
    void SetSTART_PAGE(int value) { START_PAGE = value; }
    void SetEND_PAGE(int value) { END_PAGE = value; }
    void SetBUSU(int value) { BUSU = value; }
    void SetCOMMIT_FLG(bool value) { COMMIT_FLG = value; }

    // What the preview tells before showing it: its page count, the page on show, and whether the
    // pages go to the printer (with copies) or to a PDF file (the range only).
    enum class Purpose { Print, Pdf };
    void setPreview(int pageCount, int shownPage, Purpose purpose = Purpose::Print);

    QGroupBox* GB_RANGE = nullptr;
    QRadioButton* RB_ALL = nullptr;
    QRadioButton* RB_THIS = nullptr;
    QRadioButton* RB_SHITEI = nullptr;
    QLineEdit* E_START = nullptr;
    QLineEdit* E_END = nullptr;
    QToolButton* UD_START_UP = nullptr;
    QToolButton* UD_START_DOWN = nullptr;
    QToolButton* UD_END_UP = nullptr;
    QToolButton* UD_END_DOWN = nullptr;
    QGroupBox* GB_COPIES = nullptr;
    QLineEdit* E_BUSU = nullptr;
    QToolButton* UD_BUSU_UP = nullptr;
    QToolButton* UD_BUSU_DOWN = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_CANCEL = nullptr;

public slots:
    void B_OKClick();
    void B_CANCELClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rangeChosen();
    int pageCount_ = 0;
    int shownPage_ = 1;
};
