#pragma once
// Qt's own texts (the standard buttons はい / いいえ / キャンセル, context menus, dialogs) in Japanese,
// from Qt's translation catalogue. The program speaks Japanese whatever the desktop's language.
class QCoreApplication;

namespace QtJapanese {

// Loads and installs the catalogue once; false when it is not found (Qt's English texts stay).
bool install(QCoreApplication& app);

}  // namespace QtJapanese
