#pragma once

// oneTBB first: Qt defines `emit` as a macro, which TBB uses as a name.
#include <oneapi/tbb/global_control.h>

#include <QGuiApplication>
#include <QtTest>

#include <new>

// The main of a test that paints the map: the map's rasterizer draws text on
// worker threads, which keep Qt's per-thread font data; they are ended while
// the application still exists, so none outlives it.
#define DUSTMERE_MAP_TEST_MAIN(TestObject)                                                                            \
    int main(int argc, char* argv[]) {                                                                                \
        QGuiApplication application(argc, argv);                                                                      \
        tbb::task_scheduler_handle workers{tbb::attach{}};                                                            \
        int result = 0;                                                                                               \
        {                                                                                                             \
            TestObject test;                                                                                          \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                \
            result = QTest::qExec(&test, argc, argv);                                                                 \
        }                                                                                                             \
        tbb::finalize(workers, std::nothrow);                                                                         \
        return result;                                                                                                \
    }
