# Precompiled headers: the Qt and standard headers that most sources include,
# parsed once per target instead of once per source. A clean sanitizer build
# spends most of its time on these headers.

set(TESSALY_PCH_HEADERS
    <algorithm> <cmath> <complex> <functional> <limits> <memory> <optional> <vector>
    <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QDir> <QtCore/QFile>
    <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QObject>
    <QtCore/QPointer> <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList>
    <QtCore/QTimer> <QtCore/QVariant> <QtCore/QVector>
    <QtGui/QColor> <QtGui/QIcon> <QtGui/QPainter>
    <QtWidgets/QComboBox> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QPushButton>
    <QtWidgets/QWidget>
    <QtCharts/QChart> <QtCharts/QChartView> <QtCharts/QLineSeries> <QtCharts/QValueAxis>)

set(TESSALY_PCH_TEST_HEADERS <QtTest/QSignalSpy> <QtTest/QTest>)

# tessaly_precompile_headers(target [TESTS]): TESTS adds the Qt Test headers.
function(tessaly_precompile_headers target)
    if(NOT TESSALY_PCH)
        return()
    endif()
    set(headers ${TESSALY_PCH_HEADERS})
    if("TESTS" IN_LIST ARGN)
        list(APPEND headers ${TESSALY_PCH_TEST_HEADERS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# tessaly_reuse_precompiled_headers(target from): the test executables share
# the support library's headers, built with the same flags.
function(tessaly_reuse_precompiled_headers target from)
    if(TESSALY_PCH)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
