# Precompiled headers shared across targets: the standard library and Qt are parsed once per
# kind of target instead of once per source file. A header precompiled by GCC only serves
# compilations with the same code-generation flags, so each kind has a host target of its own
# whose header the others reuse:
#   plain_lib  standard library                         static libraries without moc
#   qt_lib     standard library, Qt Core/Gui/Widgets   static libraries with moc (QT)
#   qt_test    the same and GoogleTest                 widget tests (QT)
# Tests without Qt get none: their header (with GoogleTest and GoogleMock) is large enough that
# loading it cost more than parsing what they include. Project headers stay out: they change
# too often. So does Qt Test: its headers test macros that Qt defines per folder
# (QT_TESTCASE_SOURCEDIR). Every header listed is found on each consumer's include path, so a
# header GCC refuses (-Winvalid-pch says why) only costs time, never the build.
# Every library is position-independent and every executable a PIE, so that a header made
# for one library fits all of them (GCC refuses a header made with -fPIC in a -fPIE
# compilation).
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (e.g. to check that every source
# includes what it uses).

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Likewise -pthread, which the JACK and RtMidi packages add to some targets: it defines
# _REENTRANT, which the C library's headers test (and which has no effect with g++).
add_compile_options(-pthread)

set(HARMOVO_PCH_STD
    <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstddef> <cstdint>
    <cstdio> <cstdlib> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional>
    <set> <sstream> <string> <string_view> <thread> <utility> <vector>)
set(HARMOVO_PCH_QT
    <QString> <QStringList> <QVariant> <QObject> <QFile> <QFileInfo> <QDir> <QDateTime>
    <QTimer> <QSettings> <QTemporaryDir> <QCoreApplication>
    <QImage> <QPainter> <QKeyEvent> <QMouseEvent> <QAccessible> <QFontMetrics>
    <QWidget> <QApplication> <QAction> <QLabel> <QComboBox> <QDialog> <QMenu> <QPushButton>
    <QRadioButton> <QGroupBox> <QAbstractItemView> <QVBoxLayout> <QHBoxLayout>)
set(HARMOVO_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# The host target of one kind, made on first use (after the packages it needs were found).
function(harmovo_pch_host kind out)
    set(host harmovo_pch_${kind})
    set(${out} ${host} PARENT_SCOPE)
    if(TARGET ${host})
        return()
    endif()
    set(dir ${PROJECT_BINARY_DIR}/pch)
    if(kind MATCHES "_test$")
        file(CONFIGURE OUTPUT ${dir}/${host}.cpp CONTENT "int main() { return 0; }\n")
        add_executable(${host} ${dir}/${host}.cpp)
        target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
        set(headers ${HARMOVO_PCH_STD} ${HARMOVO_PCH_GTEST})
    else()
        file(CONFIGURE OUTPUT ${dir}/${host}.cpp CONTENT "int ${host}_anchor = 0;\n")
        add_library(${host} STATIC ${dir}/${host}.cpp)
        set(headers ${HARMOVO_PCH_STD})
    endif()
    if(kind MATCHES "^qt_")
        target_link_libraries(${host} PRIVATE Qt6::Widgets)
        list(APPEND headers ${HARMOVO_PCH_QT})
    endif()
    harmovo_warnings(${host})
    target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Gives target the precompiled header of its kind.
function(harmovo_use_pch target kind)
    harmovo_pch_host(${kind} host)
    target_precompile_headers(${target} REUSE_FROM ${host})
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
endfunction()
