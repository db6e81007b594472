#pragma once
// The two dialogs of a search over slip lines, each declared from a table. The condition dialog
// (仕入検索条件, 出庫検索条件, 日報検索条件): rows switched on by their check boxes, codes resolved to ids as
// they are typed (a row may resolve within another's id: a work type within its project), numbers and
// the month checked on F8, this month preset (the sample company's March 2015); its conditions() are
// what the search's statement reads. The bulk change (仕入伝票一括修正, 日報一括修正): the line item, project,
// work type, delivery place and remark a search may rewrite, each switched on by its check box. The
// look-ups are the declaring folder's; both dialogs live with their search.
#include "ConditionDialog.h"

#include <data/SlipSearch.h>

#include <QList>
#include <functional>

class QLineEdit;

// What a code typed in a row stands for: its name and id (empty when it does not resolve), and the
// picker over the typed code (the chosen code, empty when none). `within` is the id of the row the
// look-up is made within (empty when there is none).
struct LineCode {
    std::function<QString(const QString& code, const QString& within)> name;
    std::function<QString(const QString& code, const QString& within)> id;
    std::function<QString(const QString& typed, const QString& within)> pick;
};
// The list a text field's value may be chosen from (remark phrases, units), opened by F4 or the
// field's button: the text picked (empty: none); lineItem is the id of the line item that restricts
// it (empty: none).
using LineFieldPopUp = std::function<QString(const QString& lineItem)>;

class LineConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    struct Row {
        enum Type { Code, Text, Number, SlipNo, Choice, Month, Dates };
        int n = 0;  // the row of the search's table
        Type type = Code;
        QString label;
        LineCode code;            // Code rows
        int within = 0;           // the row whose id the code (or a Text row's pop-up) is resolved within
        Relations relations;      // empty: the type's own (Choice rows: none)
        QStringList choices;      // Choice rows
        std::function<QString(const QString& choice)> choiceId;  // a Choice row whose choice names an id
        int length = 10;          // Text, Number and SlipNo rows: characters
        bool open = false;        // Text rows: the input method on
        bool spellings = false;   // Text rows: also searched in full and half width (備考)
        LineFieldPopUp popUp;     // Text rows
        int preset = -1;          // the choice (Choice rows) or relation shown first
    };
    struct Declaration {
        QString form, caption, prompt;  // "F_nippo_serch_sql", "日報検索条件", the text above the rows
        const SlipSearch::LineSearchDecl* search = nullptr;  // the bytes its text columns hold
        QList<Row> rows;                // in the order shown
        QList<int> numberChecks;        // number rows checked on F8, in this order
        QString numberChars = QStringLiteral("[0-9./]*");  // what number fields take; "," also as thousands
        bool focusRun = false;  // opens on its run button
    };

    LineConditionDialog(QWidget* parent, Declaration declaration);

    // Rows as declarations write them. Codes and choices take Is/IsNot; numbers (length 10) AtLeast,
    // AtMost, Is, IsNot; slip numbers Is, IsNot, AtLeast, AtMost; a remark Contains, Is, IsNot in its
    // three spellings. preset: the relation's place in the list (a choice: the item) shown first.
    static Row code(int n, const QString& label, LineCode code, int within = 0);
    static Row choice(int n, const QString& label, const QStringList& choices, const Relations& relations = {},
                      std::function<QString(const QString&)> choiceId = {}, int preset = -1);
    static Row month(int n, const QString& label);
    static Row dates(int n, const QString& label);
    static Row slipNo(int n, const QString& label);
    static Row number(int n, const QString& label, int length = 10, int preset = -1, const Relations& relations = {});
    static Row text(int n, const QString& label, int length, LineFieldPopUp popUp = {});
    static Row remark(int n, int length, LineFieldPopUp popUp = {}, int within = 0);

    // The id a row's code (or choice) resolves to now (empty when it does not resolve).
    QString resolvedId(int row) const;
    // The rows as the search's statement reads them, remark spellings included.
    SlipSearch::Conditions conditions() const;

    static const QString& noCondition();  // "絞り込む条件を最低１つは指定してください。"

private:
    const Row* declared(int n) const;
    Declaration decl_;
};

class LineChangeDialog : public ConditionDialog {
    Q_OBJECT
public:
    enum Row { Item = 7, Project = 16, WorkType = 17, Place = 18, Remark = 22 };
    struct Declaration {
        QString form, caption, prompt;    // "F_nippo_serch_change", "日報一括修正", the text above the rows
        unsigned fields = 0;              // SlipSearch::BulkField: the rows shown
        LineCode item, project, workType, place;  // the work type within the project
        LineFieldPopUp remarkPopUp;
        // The search's refusal of a change, and the row each of its messages points at.
        std::function<QString(const SlipSearch::BulkChange&)> refusal;
        QList<std::pair<QString, int>> refusals;
    };

    LineChangeDialog(QWidget* parent, Declaration declaration);

    // The switched-on columns with the ids their codes resolve to.
    SlipSearch::BulkChange change() const;

    static const QString& noRow();      // "書き換える条件を最低１つは指定してください。"
    static const QString& noItem();     // "摘要を指定してください。"
    static const QString& noProject();  // "工事名を指定してください。"

private:
    QString code(int row) const;
    QString kojiId() const;
    Declaration decl_;
};
