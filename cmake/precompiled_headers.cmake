# Precompiled headers: the Qt, standard and test headers nearly every file includes are parsed once
# per target instead of once per file, which halves a clean build on a small machine.
option(QZ_PRECOMPILED_HEADERS "Precompile the common Qt, standard and test headers" ON)

set(QZ_CORE_HEADERS
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString>
    <QStringList> <QVariant> <QVector> <functional> <memory> <optional> <vector>)
set(QZ_UI_HEADERS ${QZ_CORE_HEADERS} <QtWidgets/QtWidgets>)

function(qz_precompile target)
    if(NOT QZ_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers ${QZ_CORE_HEADERS})
    foreach(kind IN LISTS ARGN)
        if(kind STREQUAL "UI")
            set(headers ${QZ_UI_HEADERS})
        elseif(kind STREQUAL "TEST")
            list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
        elseif(kind STREQUAL "QTEST")
            list(APPEND headers <QTest>)
        endif()
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
