#pragma once
// Ctrl+F of a list window: the find pop-up over the name field of the rows, the text typed last offered
// again in every list whose pop-up searches the same names, else in this window's own.
#include <QString>

class ClientDataSet;
class QWidget;

class ListWindowFind {
public:
    struct Parts {
        QWidget& window;  // the pop-up's owner
        QWidget& grid;    // takes the keys before the pop-up opens
        ClientDataSet& rows;
        const QString& keyField;
        const QString& nameField;  // empty: the window finds nothing
        const QString& label;      // "仕入先名："
        QString ownKey;            // the settings key of the window's own text
    };

    explicit ListWindowFind(Parts parts);

    // There is something to find: a name field and a row.
    bool usable(int count) const { return count >= 1 && !p_.nameField.isEmpty(); }
    void run();

private:
    const Parts p_;
};
