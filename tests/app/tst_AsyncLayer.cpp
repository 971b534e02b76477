// The layer every model's background work goes through, the settings layer
// and the path-to-URL conversions.
#include "TestHome.h"

#include "core/BackgroundTask.h"
#include "core/Defaults.h"
#include "core/PathUrl.h"
#include "core/TaskSlot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

using namespace dustmere;
using namespace dustmere::app;

// Checks that background work runs on another thread while its outcome is applied on the main one,
// that settings read back by type, and that file paths survive conversion to URLs. Qt Test calls
// the private slots one after another, each building its own objects. In the asynchronous tests,
// continuations reach the main thread while a QTRY macro or qWait processes events, so results are
// polled for rather than read straight after the call. Latches and atomic flags hold a worker at a
// known point, which fixes the order of events that would otherwise race.
class AsyncLayerTest : public QObject {
    Q_OBJECT

private slots:
    void workRunsOffTheMainThreadAndItsResultComesBackOnIt() {
        QObject receiver;
        const auto mainThread = std::this_thread::get_id();
        std::thread::id workThread;
        std::optional<int> applied;
        std::thread::id applyThread;
        runInBackground(
            TaskPriority::utility, &receiver,
            [&] {
                workThread = std::this_thread::get_id();
                return 42;
            },
            [&](TaskResult<int> result) {
                applyThread = std::this_thread::get_id();
                // Set last, because the test polls this value: once it reads 42, both thread ids
                // have been written and can be compared.
                applied = result.value();
            });
        QTRY_COMPARE(applied, std::optional<int>(42));
        QVERIFY(workThread != mainThread);
        QCOMPARE(applyThread, mainThread);
    }

    void anExceptionReachesTheContinuation() {
        QObject receiver;
        std::optional<QString> error;
        runInBackground(
            TaskPriority::userInitiated, &receiver, []() -> int { throw std::runtime_error("disk gone"); },
            [&](TaskResult<int> result) {
                // A failure here returns from the lambda only. The test then fails below, since
                // error stays empty until the polling times out.
                QVERIFY(!result.hasValue());
                try {
                    // Asking a failed result for its value rethrows the worker's exception on this
                    // thread, with its type and message kept.
                    result.value();
                } catch (const std::runtime_error& failure) {
                    error = QString::fromUtf8(failure.what());
                }
            });
        QTRY_COMPARE(error, std::optional<QString>(QStringLiteral("disk gone")));
    }

    // A model that goes away while its work runs is never written to.
    void nothingIsDeliveredToAReceiverThatIsGone() {
        std::latch started(1);
        std::atomic<bool> release = false;
        std::atomic<bool> finished = false;
        bool applied = false;
        auto receiver = std::make_unique<QObject>();
        runInBackground(
            TaskPriority::utility, receiver.get(),
            [&] {
                started.count_down();
                while (!release) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                finished = true;
                return 1;
            },
            [&applied](TaskResult<int>) { applied = true; });
        // Without this wait the receiver could be gone before the work began, and the case of a
        // receiver dying mid-run would not be exercised.
        started.wait();
        receiver.reset();
        release = true;
        QTRY_VERIFY(finished);
        // The flag is set before the work returns, so a delivery could still follow it. Processing
        // events for 50 ms gives a stray one time to show up.
        QTest::qWait(50);
        QVERIFY(!applied);
    }

    void onlyTheCurrentRunOfASlotIsApplied() {
        QObject receiver;
        TaskSlot slot;
        std::latch firstStarted(1);
        std::atomic<bool> releaseFirst = false;
        std::vector<int> applied;
        std::stop_token firstStop;
        const TaskSlot::Ticket first = slot.run(
            TaskPriority::utility, &receiver,
            [&](std::stop_token stop) {
                // Stored before the latch is counted down, so the main thread can read the token
                // once its wait returns.
                firstStop = stop;
                firstStarted.count_down();
                while (!releaseFirst) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return 1;
            },
            [&](TaskResult<int> result) { applied.push_back(result.value()); });
        firstStarted.wait();
        const TaskSlot::Ticket second =
            slot.run(TaskPriority::utility, &receiver, [](std::stop_token) { return 2; },
                     [&](TaskResult<int> result) { applied.push_back(result.value()); });
        QVERIFY(firstStop.stop_requested()); // beginning the next run cancels the first
        QVERIFY(!slot.isCurrent(first));
        QVERIFY(slot.isCurrent(second));
        // The first run is still held in its loop, so the second has to finish without waiting for
        // it.
        QTRY_COMPARE(applied, std::vector<int>{2});
        QVERIFY(!slot.isActive()); // the second finished
        // Lets the superseded run return its 1 after the newer result was applied. If it were
        // delivered, the list would become {2, 1}.
        releaseFirst = true;
        QTest::qWait(50);
        QCOMPARE(applied, std::vector<int>{2});

        // A cancelled run delivers nothing either.
        slot.run(TaskPriority::utility, &receiver, [](std::stop_token) { return 3; },
                 [&](TaskResult<int> result) { applied.push_back(result.value()); });
        // No events are processed between run and cancel, so the result must be dropped even if
        // the work has already returned 3.
        slot.cancel();
        QTest::qWait(50);
        QCOMPARE(applied, std::vector<int>{2});
    }

    void workThatReturnsNothingStillFinishes() {
        QObject receiver;
        bool done = false;
        // Work returning void is reported as std::monostate, so the continuation still gets a
        // result that tells success from failure.
        runInBackground(TaskPriority::utility, &receiver, [] {}, [&](TaskResult<std::monostate> result) {
            done = result.hasValue();
        });
        QTRY_VERIFY(done);
    }

    void aCallThatHangsIsGivenUp() {
        QElapsedTimer clock;
        clock.start();
        // The work captures nothing by reference, because it can still be sleeping after the call
        // has returned at its 20 ms limit.
        const std::optional<int> late = answerWithin(
            [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                return 1;
            },
            std::chrono::milliseconds(20));
        QVERIFY(!late);
        // The bound sits between the 20 ms limit and the 400 ms sleep: a call that waited for the
        // work to end would exceed it.
        QVERIFY(clock.elapsed() < 300);
        QCOMPARE(answerWithin([] { return 2; }, std::chrono::seconds(5)), std::optional<int>(2));
    }

    void settingsAreReadByTheirType() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("settings.ini"));
        {
            // The inner scope destroys the writer before the file is opened again, so the values
            // below come from a second object.
            Defaults defaults = Defaults::atFile(file);
            defaults.setBoolean(QStringLiteral("dustmere.a"), true);
            defaults.setString(QStringLiteral("dustmere.b"), QStringLiteral("yes"));
            // Too large for 32 bits, whose unsigned maximum is 4,294,967,295, so a narrowing step
            // on the way would change it.
            defaults.setInteger(QStringLiteral("dustmere.c"), 20'000'000'000);
            // The escaped slash is legal but optional JSON. Parsing and rewriting the text could
            // drop the backslash, so the comparison below demands the exact characters.
            defaults.setJsonText(QStringLiteral("dustmere.d"), R"({"rules":[{"value":"\/data","kind":"folder"}]})");
        }
        const Defaults reread = Defaults::atFile(file); // as stored in the file
        QCOMPARE(reread.boolean(QStringLiteral("dustmere.a")), std::optional<bool>(true));
        // A value of another type reads as empty, just like a missing key: "yes" is not taken for
        // true.
        QCOMPARE(reread.boolean(QStringLiteral("dustmere.b")), std::optional<bool>());
        QCOMPARE(reread.boolean(QStringLiteral("dustmere.missing")), std::optional<bool>());
        QCOMPARE(reread.integer(QStringLiteral("dustmere.c")), std::optional<int64_t>(20'000'000'000));
        QCOMPARE(reread.integer(QStringLiteral("dustmere.b")), std::optional<int64_t>());
        QCOMPARE(reread.string(QStringLiteral("dustmere.b")), std::optional<QString>(QStringLiteral("yes")));
        QCOMPARE(reread.jsonText(QStringLiteral("dustmere.d")),
                 std::optional<std::string>(R"({"rules":[{"value":"\/data","kind":"folder"}]})"));
    }

    void pathsTravelAsUrlsByteForByte() {
        // Covers a space, the URL delimiters # ? and %, and bytes that are not valid UTF-8. Left
        // unescaped, the # would cut "/a#b?c%d" down to "/a".
        const std::string paths[] = {"/", "/data/My Photos", "/data/caf\xe9/x", "/a#b?c%d", "/tmp/\xff\xfe"};
        for (const std::string& path : paths) {
            const QUrl url = fileUrl(path);
            QVERIFY2(url.isValid() && url.isLocalFile(), path.c_str());
            QVERIFY2(localPath(url) == path, path.c_str());
            // Also after a trip through its text form, as QML and D-Bus carry it.
            QVERIFY2(localPath(QUrl(url.toString(QUrl::FullyEncoded))) == path, path.c_str());
        }
        QCOMPARE(localPath(QUrl(QStringLiteral("https://example.com/a"))), std::optional<std::string>());
        // A file URL naming another host is refused, while an explicit localhost counts as this
        // machine.
        QCOMPARE(localPath(QUrl(QStringLiteral("file://otherhost/data/a"))), std::optional<std::string>());
        // %00 decodes to a NUL byte, which no POSIX path can contain, so the whole URL is refused
        // rather than cut to "/data/a".
        QCOMPARE(localPath(QUrl(QStringLiteral("file:///data/a%00b"))), std::optional<std::string>());
        QCOMPARE(localPath(QUrl(QStringLiteral("file://localhost/data/a"))), std::optional<std::string>("/data/a"));
        // Display text is lossy: the lone byte E9 becomes U+FFFD, so such a string cannot be
        // turned back into the path.
        QCOMPARE(displayString("caf\xe9"), QStringLiteral("caf\uFFFD"));
    }
};

int main(int argc, char* argv[]) {
    // Declared first, so it exists before the application object and is destroyed after it.
    dustmere::test::TestHome home;
    // The event loop that the QTRY macros and qWait rely on needs an application object.
    QCoreApplication application(argc, argv);
    AsyncLayerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AsyncLayer.moc"
