# Precompiled headers, shared: libraries reuse one of two precompiled sets, test programs one per folder,
# so the Qt headers are parsed a dozen times per build instead of once per source file.
#   core - Qt Core and the standard library: platform, sql, dataset, data, db, printing and its xlsx engine
#          (headless), the test fixture
#   ui   - core + Qt Widgets and widely included headers of the layers below controls: controls and above
#   tests of a folder - its layer's set + Qt Test and the test fixture, carried by the folder's first test
#     (Qt Test's per-folder definitions must match, so the folders cannot share one)
# The library sets are compiled in carrier targets of their own, so no library's private definitions leak
# into them. A set holds only headers from below the layers that use it: the include-based layer check
# stays exact. Switch off with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON.

set(VELNA_PCH_CORE
  <algorithm> <array> <cmath> <functional> <limits> <memory> <optional> <stdexcept> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QList> <QLocale>
  <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>)
set(VELNA_PCH_UI ${VELNA_PCH_CORE}
  <QAction> <QApplication> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout> <QHeaderView> <QKeyEvent>
  <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QMenu> <QMessageBox> <QPainter> <QPushButton>
  <QScreen> <QStatusBar> <QStyle> <QTableView> <QTimer> <QToolBar> <QVBoxLayout> <QWidget>
  <platform/Settings.h> <sql/Connection.h> <sql/Query.h> <sql/SqlError.h> <dataset/ClientDataSet.h>)
set(VELNA_PCH_TEST <QtTest> <QSignalSpy> <QTemporaryDir> <TestDb.h>)

set(_pch_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(velna_pch_core STATIC ${_pch_dir}/pch_anchor.cpp)
target_link_libraries(velna_pch_core PRIVATE Qt6::Core Qt6::Gui Qt6::Network)
target_precompile_headers(velna_pch_core PRIVATE ${VELNA_PCH_CORE})

add_library(velna_pch_ui STATIC ${_pch_dir}/pch_anchor.cpp)
target_include_directories(velna_pch_ui PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velna_pch_ui PRIVATE Qt6::Widgets Qt6::Network)
target_precompile_headers(velna_pch_ui PRIVATE ${VELNA_PCH_UI})
set_target_properties(velna_pch_core velna_pch_ui PROPERTIES EXCLUDE_FROM_ALL TRUE)

# Gives every C++ library and test program under dir (recursively) its set; called once all targets exist,
# so folders and tests added later need no line of their own.
function(velna_apply_pch dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velna_apply_pch(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(carrier "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reuse OR t MATCHES "^velna_pch_")
      continue()
    endif()
    set(set "")
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      if(rel MATCHES "^src/(platform|sql|dataset|data|printing|printing/xlsx)$" OR rel STREQUAL "db")
        set(set core)
      elseif(rel MATCHES "^src/")
        set(set ui)
      elseif(rel STREQUAL "tests/fixture")
        set(set core)
      endif()
    elseif(type STREQUAL "EXECUTABLE" AND rel MATCHES "^(tests|bench)(/|$)")
      if(carrier)
        target_precompile_headers(${t} REUSE_FROM ${carrier})
      else()
        set(carrier ${t})
        if(rel MATCHES "^tests/(platform|sql|dataset|data|db)$" OR rel STREQUAL "bench")
          target_precompile_headers(${t} PRIVATE ${VELNA_PCH_CORE} ${VELNA_PCH_TEST})
        else()
          target_precompile_headers(${t} PRIVATE ${VELNA_PCH_UI} ${VELNA_PCH_TEST})
        endif()
      endif()
    endif()
    if(set)
      target_precompile_headers(${t} REUSE_FROM velna_pch_${set})
    endif()
  endforeach()
endfunction()
