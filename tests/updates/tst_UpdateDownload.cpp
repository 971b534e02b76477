// The update machinery against a local HTTPS server: a good release is found,
// downloaded, checked against its signature and shown in the file manager;
// everything else is refused and leaves nothing in Downloads.
#include "TestUpdateServer.h"

#include "KorvelUpdater.h"
#include "SoftwareUpdater.h"
#include "UpdateUserDriver.h"
#include "UpdaterSetup.h"

#include "TestHome.h"

#include "base/UserDirectories.h"
#include "locations/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace korvel;
using namespace korvel::test;
using Step = UpdateUserDriver::Step;

namespace {

// One item of the test feed. The fields are text so that a row can write values no real number or
// key would give. serveRelease() fills an empty url, length or signature with one that fits the
// payload; version 1.2 is newer than the 1.0 that makeUpdater() gives the running program.
struct Release {
    QString version = QStringLiteral("1.2");
    QString shortVersion;
    QString url;        // the enclosure's address
    QString length;     // as written in the feed
    QString signature;  // as written in the feed
    // A separate flag is needed because an empty signature asks serveRelease() to sign the
    // payload. Clearing this leaves the attribute out of the feed altogether.
    bool withSignature = true;
};

// Only the address and the short version are escaped. Version, length and signature go in as they
// are, so a quote or an ampersand in one of them would break the XML instead of testing its value.
QByteArray appcast(const QList<Release>& releases) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rss version=\"2.0\" xmlns:korvel=\"https://korvel.app/xmlns/updates\"><channel><title>Dustmere</title>";
    for (const Release& release : releases) {
        xml += "<item><title>Dustmere " + release.version.toUtf8() + "</title>"
               "<description>Faster scans.\nA calmer map.</description>"
               "<enclosure url=\"" + release.url.toHtmlEscaped().toUtf8() + "\" length=\"" + release.length.toUtf8() +
               "\" korvel:version=\"" + release.version.toUtf8() + "\"";
        if (!release.shortVersion.isEmpty()) {
            xml += " korvel:shortVersion=\"" + release.shortVersion.toHtmlEscaped().toUtf8() + "\"";
        }
        if (release.withSignature) {
            xml += " korvel:signature=\"" + release.signature.toUtf8() + "\"";
        }
        xml += "/></item>";
    }
    return xml + "</channel></rss>";
}

// The release's bytes: large enough to arrive in several pieces.
QByteArray payload() {
    QByteArray bytes;
    // Each line has 13 bytes of text, the number and a line break: 20000 × 14 + 88890 digits =
    // 368890 bytes. The content is the same in every run, so offsets and lengths used in the rows
    // stay put.
    for (int i = 0; i < 20000; ++i) {
        bytes += "Dustmere 1.2 " + QByteArray::number(i) + "\n";
    }
    return bytes;
}

// Everything in the folder, hidden files too.
QStringList entries(const std::filesystem::path& folder) {
    // QDir::System also lists links whose target is gone, and the name order makes lists
    // comparable. A folder that does not exist gives an empty list, the same as an empty folder.
    return QDir(QFile::decodeName(folder.c_str()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// One object serves the whole run: certificates, keys and payload are made once, while init() and
// cleanup() replace the home, the server and the updater around each test and each data row. A
// test sets its flags, calls makeUpdater() and then starts a check; answers may be set before or
// after makeUpdater(), as long as they are in place before the check.
class UpdateDownloadTest : public QObject {
    Q_OBJECT

    TestCertificates certificates_ = TestCertificates::make();
    // Its public half goes into the updater's configuration and its private half signs the
    // payload, so a release passes unless a test changes something.
    TestSigningKey key_;
    // The updater is not told about this key; its signatures are well formed but must not be
    // accepted.
    TestSigningKey otherKey_;
    QByteArray payload_ = payload();

    // Put in place before the server and the updater, and taken away after them.
    std::unique_ptr<dustmere::test::TestHome> home_;
    std::unique_ptr<TestUpdateServer> server_;
    std::unique_ptr<KorvelUpdater> updater_;
    // Collects what the updater asks the file manager to show, one entry for each request, instead
    // of opening a file manager.
    QList<std::filesystem::path> revealed_;
    // Read through a lambda each time the updater asks, so a change counts even after
    // makeUpdater().
    bool mainWindowShown_ = true;
    // Read while the framework is being made, so it must be set before makeUpdater().
    bool trustTestAuthority_ = true;

    std::filesystem::path downloads() const {
        // Worked out at each call, not stored, because the home changes with each test and
        // user-dirs.dirs can name another folder.
        return dustmere::UserFolders::forHome(dustmere::homeDirectory()).downloads;
    }

    // Builds the updater with the real SoftwareUpdater behind it; just its surroundings are
    // replaced. It needs server_ for the feed's address.
    void makeUpdater() {
        KorvelUpdater::Environment environment;
        // The same two entries a build would carry, so the feed address and the key pass through
        // the normal configuration check.
        environment.info = {
            {QString::fromLatin1(UpdaterSetup::feedURLKey), server_->url(QStringLiteral("/dustmere/appcast.xml")).toString()},
            {QString::fromLatin1(UpdaterSetup::publicKeyKey), key_.publicKeyBase64()},
        };
        environment.showsMainWindow = [this] { return mainWindowShown_; };
        environment.makeFramework = [this](const QVariantMap& info, FeedURLDelegate& feed,
                                           GentleReminderDelegate& reminders, UpdateUserDriver& window) {
            SoftwareUpdater::Options options;
            options.version = QStringLiteral("1.0");
            options.publicKey = UpdaterSetup::publicKey(info).value_or(QByteArray());
            options.reveal = [this](const std::filesystem::path& file) { revealed_.append(file); };
            if (trustTestAuthority_) {
                // The server's certificate comes from the test's own authority, which the system
                // does not know. Without this the connection ends as one that could not be
                // trusted.
                options.extraCertificateAuthorities = {certificates_.authority};
            }
            // A fixed answer, since the test runs without a GUI application and has no window that
            // could hold the focus.
            options.hasFocus = [] { return false; };
            // Shorter than the 15 seconds checkAndDownload() waits, so a stalled transfer ends in
            // a step of its own before the wait gives up.
            options.transferTimeout = std::chrono::seconds(10);
            return std::unique_ptr<UpdateFramework>(
                std::make_unique<SoftwareUpdater>(std::move(options), feed, reminders, window));
        };
        updater_ = std::make_unique<KorvelUpdater>(std::move(environment));
        updater_->configure(std::nullopt); // the feed comes from the build's entry
        // The reason the updater is off goes into the failure text, so a wrong entry above is seen
        // here and not as a check that does nothing.
        QVERIFY2(updater_->isRunning(), qPrintable(updater_->disabledReason().value_or(QString())));
    }

    // Valid after makeUpdater() only, as it goes through updater_.
    UpdateUserDriver& window() { return *updater_->window(); }

    // Serves the release's bytes at /files/<name> and a feed offering it.
    void serveRelease(Release release = {}, const QString& name = QStringLiteral("Dustmere-1.2.tar.xz")) {
        // An empty field means the matching value: this address, the payload's size, a good
        // signature. A caller sets just the one field it wants wrong.
        if (release.url.isEmpty()) {
            release.url = server_->url(QStringLiteral("/files/") + name).toString();
        }
        if (release.length.isEmpty()) {
            release.length = QString::number(payload_.size());
        }
        if (release.signature.isEmpty()) {
            release.signature = key_.signatureBase64(payload_);
        }
        // The payload itself is served whatever the feed says about it. A test that wants other
        // bytes, a redirect or another length sets the same path again after this call. In the
        // last field nullopt is the ordinary answer, -1 sends no Content-Length and a number is
        // sent as given.
        server_->setResponse(QStringLiteral("/files/") + name, {200, payload_, {}, std::nullopt});
        server_->setResponse(QStringLiteral("/dustmere/appcast.xml"), {200, appcast({release}), {}, std::nullopt});
    }

    // Checks as the user would and downloads what is offered; gives the step it ends on.
    Step checkAndDownload() {
        updater_->checkForUpdates();
        // The QTRY macros return without a value when they fail, which a function returning Step
        // does not allow, so each sits in a lambda of its own. After a timeout the failure is
        // recorded and the step reached so far is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(window().step() != Step::Checking, 15000); }();
        // UpToDate, Refused and Failed end the check without an offer; they are returned as they
        // are and nothing is downloaded.
        if (window().step() == Step::Available) {
            window().download();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(window().step() != Step::Downloading, 15000); }();
        }
        return window().step();
    }

private slots:
    // Runs before each test and each data row. The updater is left to the tests, because some
    // change the flags or the home first.
    void init() {
        home_ = std::make_unique<dustmere::test::TestHome>();
        server_ = std::make_unique<TestUpdateServer>(certificates_);
        revealed_.clear();
        mainWindowShown_ = true;
        trustTestAuthority_ = true;
    }
    void cleanup() {
        // The updater goes first, while the server it talks to and the home it writes into still
        // exist; its callbacks also use this object's fields.
        updater_.reset();
        server_.reset();
        home_.reset();
    }

    void aSignedReleaseIsFoundCheckedAndShown() {
        makeUpdater();
        serveRelease();
        QCOMPARE(updater_->lastUpdateCheckDate(), std::nullopt);
        updater_->checkForUpdates();
        // Checked without waiting: the window opens as the check starts, before the server has
        // answered.
        QVERIFY(window().shown());
        QTRY_COMPARE(window().step(), Step::Available);
        QVERIFY(window().title().contains(QStringLiteral("1.2")));
        QCOMPARE(window().notes(), QStringLiteral("Faster scans.\nA calmer map."));
        // Waited for, as the date may be set after the window has changed its step.
        QTRY_VERIFY(updater_->lastUpdateCheckDate().has_value());
        // The open offer still holds the machinery, so another check has to wait until the window
        // is dismissed.
        QVERIFY(!updater_->canCheckForUpdates());

        window().download();
        QTRY_COMPARE(window().step(), Step::Revealed);
        const std::filesystem::path kept = downloads() / "Dustmere-1.2.tar.xz";
        // The whole list is compared, hidden files included, so a partial file left beside the
        // release would fail here.
        QCOMPARE(entries(downloads()), QStringList{QStringLiteral("Dustmere-1.2.tar.xz")});
        QFile file(QFile::decodeName(kept.c_str()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), payload_);
        struct stat status {};
        // lstat looks at the entry itself: were the name a link, its own mode would be compared
        // and not that of its target.
        QCOMPARE(::lstat(kept.c_str(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0600)); // never anyone else's to read, never executable
        QCOMPARE(revealed_, QList<std::filesystem::path>{kept});
        QCOMPARE(window().revealedFile(), kept);

        window().showInFiles();
        // The first entry came when the download finished, the second from the button.
        QCOMPARE(revealed_.size(), 2);
        window().dismiss();
        QVERIFY(!window().shown());
        // The window closes at once, but the machinery may end its round a little later.
        QTRY_VERIFY(updater_->canCheckForUpdates());
    }

    // user-dirs.dirs is the XDG file that names the user's folders. $HOME stands in it as plain
    // text, which its reader has to expand, and the name is not ASCII, so the path's encoding is
    // tested too.
    void theDownloadsFolderIsTheOneUserDirsNames() {
        dustmere::test::writeFile(home_->configHome() / "user-dirs.dirs",
                                  "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
        makeUpdater();
        serveRelease();
        QCOMPARE(checkAndDownload(), Step::Revealed);
        QCOMPARE(revealed_, QList<std::filesystem::path>{home_->home() / "Téléchargements" / "Dustmere-1.2.tar.xz"});
    }

    void refusedReleasesLeaveNothingInDownloads_data() {
        QTest::addColumn<int>("row");
        // A row carries just its index, since a test column needs a type Qt's meta-type system
        // knows and Refusal holds a std::function.
        for (int row = 0; row < int(refusals().size()); ++row) {
            QTest::newRow(refusals()[row].name) << row;
        }
    }
    void refusedReleasesLeaveNothingInDownloads() {
        QFETCH(int, row);
        const Refusal& refusal = refusals()[row];
        // Must come before makeUpdater(): one row clears trustTestAuthority_, which is read while
        // the updater is being built.
        refusal.serve(*this);
        makeUpdater();
        const Step step = checkAndDownload();
        QVERIFY2(step == refusal.step, qPrintable(QStringLiteral("ended on %1: %2").arg(int(step)).arg(window().message())));
        // Compares a part of the message, enough to show that the release failed for the intended
        // reason and not for another one.
        QVERIFY2(window().message().contains(QLatin1String(refusal.reason)), qPrintable(window().message()));
        QVERIFY2(entries(downloads()).isEmpty(), qPrintable(entries(downloads()).join(QLatin1Char(' '))));
        QVERIFY(revealed_.isEmpty());
        window().dismiss();
        QTRY_VERIFY(updater_->canCheckForUpdates());
    }

    void hostileNamesStayInsideDownloadsAndReplaceNothing() {
        makeUpdater();
        // Decoded, the last part of the address reads ../../.bashrc. What follows the last slash
        // is .bashrc, and without its leading dot it becomes bashrc.
        serveRelease({}, QStringLiteral("..%2F..%2F.bashrc"));
        QCOMPARE(checkAndDownload(), Step::Revealed);
        QCOMPARE(entries(downloads()), QStringList{QStringLiteral("bashrc")});
        QVERIFY(!std::filesystem::exists(home_->home() / ".bashrc"));
        window().dismiss();

        // A name already taken, here by a link planted to the home folder's
        // profile, is kept as it is; the release gets the next free name.
        const std::filesystem::path profile = home_->home() / ".profile";
        dustmere::test::writeFile(profile, "mine");
        std::filesystem::create_symlink(profile, downloads() / "Dustmere-1.2.tar.xz");
        serveRelease();
        // The first round must be over before the next check, or the machinery would still be busy
        // with the dismissed offer.
        QTRY_VERIFY(updater_->canCheckForUpdates());
        QCOMPARE(checkAndDownload(), Step::Revealed);
        // Unchanged text shows that the release was not written through the link into its target.
        QCOMPARE(dustmere::test::readFile(profile), std::string("mine"));
        QVERIFY(std::filesystem::is_symlink(downloads() / "Dustmere-1.2.tar.xz"));
        QCOMPARE(revealed_.back(), downloads() / "Dustmere-1.2 (2).tar.xz");
    }

    // Without a name in its address the release is named after its version,
    // which is the feed's text too: it cannot lead out of Downloads, even
    // through a folder an earlier release left there.
    void aVersionTextCannotLeadOutOfDownloads() {
        makeUpdater();
        // With this folder in place the path Dustmere-1.2/../../escaped could be followed: into
        // the folder, back to Downloads, up to the home and there to escaped.
        std::filesystem::create_directories(downloads() / "Dustmere-1.2");
        Release release;
        // The version itself stays 1.2, so the release still counts as newer; just the text shown
        // to the user holds the path.
        release.shortVersion = QStringLiteral("1.2/../../escaped");
        release.url = server_->url(QStringLiteral("/files/")).toString();
        // The empty name puts the payload at /files/ itself, an address with no last part to take
        // a name from.
        serveRelease(release, QString());
        QCOMPARE(checkAndDownload(), Step::Revealed);
        QVERIFY(!std::filesystem::exists(home_->home() / "escaped"));
        QCOMPARE(revealed_, QList<std::filesystem::path>{downloads() / "escaped"});
    }

    void stoppingADownloadRemovesWhatArrived() {
        makeUpdater();
        serveRelease();
        // The feed promises more than the server will send, so the download
        // waits for bytes that never come until it is stopped.
        server_->setResponse(QStringLiteral("/files/Dustmere-1.2.tar.xz"),
                             {200, payload_.left(1000), {}, payload_.size()});
        updater_->checkForUpdates();
        QTRY_COMPARE(window().step(), Step::Available);
        window().download();
        // Read without waiting, like the checks after stop(): both calls change the window before
        // they return, and the folder must be empty by then.
        QCOMPARE(window().step(), Step::Downloading);
        window().stop();
        QVERIFY(!window().shown());
        QVERIFY(entries(downloads()).isEmpty());
        QTRY_VERIFY(updater_->canCheckForUpdates());
    }

    void aScheduledFindWaitsForTheUserWithoutTheMainWindow() {
        mainWindowShown_ = false;
        makeUpdater();
        serveRelease();
        // The cast holds because the factory in makeUpdater() makes a SoftwareUpdater.
        auto* machinery = static_cast<SoftwareUpdater*>(updater_->framework());
        machinery->checkInBackground();
        QTRY_COMPARE(updater_->pendingUpdateVersion(), std::optional<QString>(QStringLiteral("1.2")));
        QVERIFY(!window().shown());
        // The find is kept open for the user, which is why the machinery cannot take another
        // check.
        QTRY_VERIFY(!updater_->canCheckForUpdates());

        updater_->checkForUpdates(); // goes on although the machinery cannot check
        // No waiting here: the find already held is shown, without asking the server again.
        QCOMPARE(window().step(), Step::Available);
        QCOMPARE(updater_->pendingUpdateVersion(), std::nullopt);
        window().dismiss();
        QTRY_VERIFY(updater_->canCheckForUpdates());
    }

    void aScheduledFindShowsAtOnceWithTheMainWindow() {
        makeUpdater();
        serveRelease();
        static_cast<SoftwareUpdater*>(updater_->framework())->checkInBackground();
        QTRY_COMPARE(window().step(), Step::Available);
        QCOMPARE(updater_->pendingUpdateVersion(), std::nullopt);
    }

    void aScheduledCheckWithNothingNewIsSilent() {
        makeUpdater();
        // The single value fills version and leaves the other fields at their defaults; 0.9 is
        // older than the running 1.0.
        serveRelease({QStringLiteral("0.9")});
        static_cast<SoftwareUpdater*>(updater_->framework())->checkInBackground();
        // The date comes first because it proves that the check took place. Waiting for
        // canCheckForUpdates() alone could succeed before the check had begun.
        QTRY_VERIFY(updater_->lastUpdateCheckDate().has_value());
        QTRY_VERIFY(updater_->canCheckForUpdates());
        QVERIFY(!window().shown());
    }

public:
    // One way a release or feed can be wrong: what to serve, the step the check must end on and a
    // part of the message. It stands outside the private slots, whose functions QTest runs as
    // tests; the test above can use it because member bodies are compiled with the whole class
    // known.
    struct Refusal {
        const char* name;
        std::function<void(UpdateDownloadTest&)> serve;
        Step step;
        const char* reason;
    };

    static const std::vector<Refusal>& refusals() {
        using T = UpdateDownloadTest;
        // Built at the first call and kept, so references to a row stay valid while the test runs.
        static const std::vector<Refusal> rows{
            {"tampered bytes",
             [](T& t) {
                 t.serveRelease();
                 QByteArray changed = t.payload_;
                 // The payload holds no X, so this is sure to change a byte. The length stays
                 // right, which leaves the signature as the one thing that can tell.
                 changed[4000] = 'X';
                 t.server_->setResponse(QStringLiteral("/files/Dustmere-1.2.tar.xz"), {200, changed, {}, std::nullopt});
             },
             Step::Refused, "does not match the maker's signature"},
            {"signed by another key",
             [](T& t) {
                 Release release;
                 release.signature = t.otherKey_.signatureBase64(t.payload_);
                 t.serveRelease(release);
             },
             Step::Refused, "does not match the maker's signature"},
            {"no signature",
             [](T& t) {
                 Release release;
                 release.withSignature = false;
                 t.serveRelease(release);
             },
             Step::Refused, "is not signed"},
            {"malformed signature",
             [](T& t) {
                 Release release;
                 release.signature = QStringLiteral("not a signature");
                 t.serveRelease(release);
             },
             Step::Refused, "is malformed"},
            {"signature of 63 bytes",
             [](T& t) {
                 Release release;
                 // Ed25519 signatures have 64 bytes. The base64 text is in order, so the length is
                 // all that is wrong.
                 release.signature = QString::fromLatin1(QByteArray(63, 's').toBase64());
                 t.serveRelease(release);
             },
             Step::Refused, "is malformed"},
            {"http enclosure",
             [](T& t) {
                 Release release;
                 // Just the scheme changes; host, port and path stay those of the real file, and
                 // the signature still fits.
                 release.url = t.server_->url(QStringLiteral("/files/Dustmere-1.2.tar.xz")).toString().replace(
                     QStringLiteral("https:"), QStringLiteral("http:"));
                 t.serveRelease(release);
             },
             Step::Refused, "is not https"},
            {"redirect to http",
             [](T& t) {
                 t.serveRelease();
                 // The feed's own address is https and passes; it is the target of the redirect
                 // that must be refused.
                 const QByteArray plain = "http://127.0.0.1:" + QByteArray::number(t.server_->port()) + "/files/plain";
                 t.server_->setResponse(QStringLiteral("/files/Dustmere-1.2.tar.xz"),
                                        {302, {}, {{"Location", plain}}, std::nullopt});
             },
             Step::Refused, "not https"},
            {"feed redirected to http",
             [](T& t) {
                 const QByteArray plain = "http://127.0.0.1:" + QByteArray::number(t.server_->port()) + "/feed";
                 t.server_->setResponse(QStringLiteral("/dustmere/appcast.xml"), {301, {}, {{"Location", plain}}, std::nullopt});
             },
             Step::Refused, "not https"},
            {"untrusted certificate",
             [](T& t) {
                 // Everything else about this release is in order, so the certificate is the one
                 // cause left.
                 t.trustTestAuthority_ = false;
                 t.serveRelease();
             },
             Step::Refused, "could not be trusted"},
            {"older version",
             [](T& t) {
                 Release release;
                 release.version = QStringLiteral("0.9");
                 t.serveRelease(release);
             },
             Step::UpToDate, "1.0 is the newest version"},
            {"same version",
             [](T& t) {
                 Release release;
                 // Missing parts count as zero, so 1.0.0 equals the running 1.0 and is not
                 // offered.
                 release.version = QStringLiteral("1.0.0");
                 t.serveRelease(release);
             },
             Step::UpToDate, "1.0 is the newest version"},
            {"body longer than its length",
             [](T& t) {
                 Release release;
                 // The feed gives 368889 for a body of 368890 bytes: a single byte too many is
                 // enough.
                 release.length = QString::number(t.payload_.size() - 1);
                 t.serveRelease(release);
             },
             Step::Refused, "larger than"},
            {"body longer than its length, without Content-Length",
             [](T& t) {
                 Release release;
                 release.length = QString::number(t.payload_.size() - 1);
                 t.serveRelease(release);
                 // Without the header the excess cannot be known beforehand; it shows as the bytes
                 // are counted on arrival.
                 t.server_->setResponse(QStringLiteral("/files/Dustmere-1.2.tar.xz"), {200, t.payload_, {}, -1});
             },
             Step::Refused, "larger than"},
            {"body shorter than its length",
             [](T& t) {
                 t.serveRelease();
                 // Without Content-Length the early end looks like a complete answer to HTTP, so
                 // the feed's length has to reveal the 10 bytes cut off.
                 t.server_->setResponse(QStringLiteral("/files/Dustmere-1.2.tar.xz"),
                                        {200, t.payload_.chopped(10), {}, -1});
             },
             Step::Refused, "where the update feed gives"},
            {"no length",
             [](T& t) {
                 Release release;
                 release.length = QStringLiteral("lots");
                 t.serveRelease(release);
             },
             Step::Refused, "does not give the length"},
            {"oversized feed",
             [](T& t) {
                 // One byte over 1 MB (1048576). The spaces are no feed either, but the size must
                 // be the reason given.
                 t.server_->setResponse(QStringLiteral("/dustmere/appcast.xml"),
                                        {200, QByteArray((1 << 20) + 1, ' '), {}, std::nullopt});
             },
             Step::Refused, "larger than"},
            {"oversized feed without Content-Length",
             [](T& t) {
                 t.server_->setResponse(QStringLiteral("/dustmere/appcast.xml"),
                                        {200, QByteArray((1 << 20) + 1, ' '), {}, -1});
             },
             Step::Refused, "larger than"},
            {"feed with a document type",
             [](T& t) {
                 t.server_->setResponse(
                     QStringLiteral("/dustmere/appcast.xml"),
                     {200, "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x \"y\">]><rss><channel/></rss>", {}, std::nullopt});
             },
             Step::Refused, "document type"},
            {"feed missing",
             [](T&) {},
             Step::Failed, "could not be loaded"},
        };
        return rows;
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(UpdateDownloadTest)
#include "tst_UpdateDownload.moc"
