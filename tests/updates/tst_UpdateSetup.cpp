// The updater's decisions that need no network: the feed's address, the
// verdict on the build's configuration, versions, the feed's reading, names
// of downloaded files, the update dot and the menu title.
#include "Appcast.h"
#include "KorvelUpdateBadge.h"
#include "KorvelUpdateFeed.h"
#include "KorvelUpdater.h"
#include "UpdateDownloadFile.h"
#include "UpdateVersion.h"
#include "UpdaterSetup.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace korvel;

namespace {

// Taken from UpdaterSetup, so the maps below use the very names it looks up.
const QString feedKey = QString::fromLatin1(UpdaterSetup::feedURLKey);
const QString keyKey = QString::fromLatin1(UpdaterSetup::publicKeyKey);
// These three reasons are compared word for word; a change to the wording in UpdaterSetup must be
// made here too.
const QString noFeed = QStringLiteral("No KORVEL_UPDATE_FEED_URL in the build settings and no feed URL passed to start().");
const QString noKey = QStringLiteral("No KORVEL_UPDATE_PUBLIC_KEY in the build settings.");
const QString badKey = QStringLiteral("KORVEL_UPDATE_PUBLIC_KEY is a placeholder or not a base64 ed25519 public key.");

// 31, 32 and 33 bytes all give 44 characters, ending in ==, in = and without padding. The text's
// length therefore cannot tell a good key from a bad one; it has to be decoded.
QString base64Of(int bytes) { return QString::fromLatin1(QByteArray(bytes, '\x5a').toBase64()); }

const QString goodFeed = QStringLiteral("https://updates.example.com/updates/dustmere/appcast.xml");

} // namespace

// Most tests come in pairs: a function ending in _data fills a table, and the one with the plain
// name runs once for each row. They call the updater's static functions and value types directly,
// so they share no state and can run in any order.
class UpdateSetupTest : public QObject {
    Q_OBJECT

private slots:
    // Taken together the rows allow lower-case ASCII letters, digits and hyphens, with no hyphen
    // at the start. The slug becomes a folder in the address, so a dot or a slash could change
    // where it leads.
    void feedURLFollowsTheSlugRules_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("expected"); // empty: refused
        const QString folder = QStringLiteral("https://korvel.example/updates/");
        QTest::newRow("dustmere") << "dustmere" << folder + "dustmere/appcast.xml";
        QTest::newRow("one digit") << "7" << folder + "7/appcast.xml";
        QTest::newRow("trailing hyphen") << "dust-" << folder + "dust-/appcast.xml";
        QTest::newRow("inner hyphen") << "dust-mere" << folder + "dust-mere/appcast.xml";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("leading hyphen") << "-dust" << "";
        QTest::newRow("upper case") << "Dustmere" << "";
        QTest::newRow("space") << "dust mere" << "";
        QTest::newRow("underscore") << "dust_mere" << "";
        QTest::newRow("dot") << "dust.mere" << "";
        QTest::newRow("slash") << "dust/mere" << "";
        QTest::newRow("accented") << QStringLiteral("dustmère") << "";
        // Refused, not repaired, unlike the feed entry and the key further down, which lose their
        // outer white space.
        QTest::newRow("outer space not trimmed") << " dustmere" << "";
    }
    void feedURLFollowsTheSlugRules() {
        QFETCH(QString, slug);
        QFETCH(QString, expected);
        const auto base = KorvelUpdateFeed::baseURL(QStringLiteral("https://korvel.example/updates"));
        const std::optional<QUrl> feed = KorvelUpdateFeed::feedURL(slug, base);
        // Whether there is an address at all is compared first, so a refused slug is not read
        // below.
        QCOMPARE(feed.has_value(), !expected.isEmpty());
        if (feed) {
            QCOMPARE(feed->toString(), expected);
        }
    }

    void baseURLComesFromTheBuild() {
        QVERIFY(!KorvelUpdateFeed::baseURL(QVariantMap{}));
        // A number could be turned into the text 7 by QVariant; an entry that is not text counts
        // as absent.
        QVERIFY(!KorvelUpdateFeed::baseURL(QVariantMap{{QStringLiteral("KORVEL_UPDATE_FEED_BASE"), 7}}));
        QVERIFY(!KorvelUpdateFeed::baseURL(QStringLiteral("http://korvel.example/updates/")));
        // The scheme is right but the host is empty, which https alone would not catch.
        QVERIFY(!KorvelUpdateFeed::baseURL(QStringLiteral("https:///updates/")));
        QCOMPARE(KorvelUpdateFeed::baseURL(QVariantMap{{QStringLiteral("KORVEL_UPDATE_FEED_BASE"),
                                                        QStringLiteral("https://korvel.example/updates/")}}),
                 std::optional<QUrl>(QUrl(QStringLiteral("https://korvel.example/updates/"))));
    }

    void resolveGivesTheFirstFailingReason_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("passed"); // empty: none passed
        QTest::addColumn<QString>("reason"); // empty: ready
        QTest::addColumn<QString>("feed");   // the feed when ready

        // A valid key, the starting point of the rows about the feed, so that the feed is the one
        // thing that can fail in them.
        const QVariantMap key{{keyKey, base64Of(32)}};
        // Takes the map by value and returns the changed copy, so key stays the same for the rows
        // that follow.
        auto with = [](QVariantMap map, const QString& k, const QVariant& v) {
            map.insert(k, v);
            return map;
        };
        // Feed and key are both absent, and the feed is the one reported: it is checked first.
        QTest::newRow("nothing at all") << QVariantMap{} << "" << noFeed << "";
        QTest::newRow("feed entry of spaces, valid key") << with(key, feedKey, QStringLiteral("   ")) << "" << noFeed << "";
        QTest::newRow("feed entry not text") << with(key, feedKey, 42) << "" << noFeed << "";
        // The space makes the host invalid. Such an entry is treated like a missing one and gets
        // no message of its own.
        QTest::newRow("feed entry not a URL") << with(key, feedKey, QStringLiteral("https://exa mple.com/a")) << ""
                                              << noFeed << "";
        QTest::newRow("feed entry trimmed") << with(key, feedKey, QStringLiteral("  \n") + goodFeed + QStringLiteral("\n"))
                                            << "" << "" << goodFeed;
        // Both addresses are usable, so the row shows which one is preferred.
        QTest::newRow("passed feed wins") << with(key, feedKey, QStringLiteral("https://other.example/appcast.xml"))
                                          << goodFeed << "" << goodFeed;
        QTest::newRow("http feed") << key << "http://updates.example.com/appcast.xml"
                                   << "Feed URL must be https: http://updates.example.com/appcast.xml" << "";
        QTest::newRow("https without host") << key << "https:///appcast.xml" << "Feed URL must be https: https:///appcast.xml"
                                            << "";
        // QUrl turns the scheme into lower case as it parses, so the capitals pass the https check
        // and the address comes out in its normal form.
        QTest::newRow("scheme in capitals") << key << "HTTPS://updates.example.com/appcast.xml" << ""
                                            << "https://updates.example.com/appcast.xml";
        QTest::newRow("no key") << QVariantMap{} << goodFeed << noKey << "";
        // Reported as no key, not as a bad one: the entry's type is looked at before its content.
        QTest::newRow("key is a number") << QVariantMap{{keyKey, 12}} << goodFeed << noKey << "";
        // Even 32 raw bytes, the right size for a key, do not count; the entry must be base64
        // text.
        QTest::newRow("key is data") << QVariantMap{{keyKey, QByteArray(32, 'a')}} << goodFeed << noKey << "";
        QTest::newRow("key of 31 bytes") << QVariantMap{{keyKey, base64Of(31)}} << goodFeed << badKey << "";
        QTest::newRow("key of 33 bytes") << QVariantMap{{keyKey, base64Of(33)}} << goodFeed << badKey << "";
        QTest::newRow("key placeholder") << QVariantMap{{keyKey, QStringLiteral("REPLACE_ME")}} << goodFeed << badKey << "";
        // Just the closing = is gone and the 32 bytes could still be worked out, but the key is
        // refused. QByteArray::fromBase64 with its default options would accept it.
        QTest::newRow("key without padding") << QVariantMap{{keyKey, base64Of(32).chopped(1)}} << goodFeed << badKey << "";
        QTest::newRow("key with outer white space") << QVariantMap{{keyKey, " \t" + base64Of(32) + "\n "}} << goodFeed
                                                    << "" << goodFeed;
        // White space around the key is trimmed, inside it is not forgiven. Qt's default decoding
        // skips such characters, so this row fails if the strict decoding is ever given up.
        const QString broken = base64Of(32).insert(20, QLatin1Char('\n'));
        QTest::newRow("key broken over two lines") << QVariantMap{{keyKey, broken}} << goodFeed << badKey << "";
        QTest::newRow("key of 32 bytes") << key << goodFeed << "" << goodFeed;
    }
    void resolveGivesTheFirstFailingReason() {
        QFETCH(QVariantMap, info);
        QFETCH(QString, passed);
        QFETCH(QString, reason);
        QFETCH(QString, feed);
        // An empty column means that no address was passed, which is not the same as passing an
        // empty QUrl.
        const std::optional<QUrl> passedURL = passed.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(passed));
        const UpdaterSetup setup = UpdaterSetup::resolve(info, passedURL);
        if (reason.isEmpty()) {
            QCOMPARE(setup, UpdaterSetup::ready(QUrl(feed)));
        } else {
            // The reason is compared by itself first, so a failure prints both texts; the whole
            // verdict follows.
            QCOMPARE(setup.reason().value_or(QString()), reason);
            QCOMPARE(setup, UpdaterSetup::disabled(reason));
        }
    }

    void verdictsCompareByValue() {
        QVERIFY(UpdaterSetup::ready(QUrl(goodFeed)) == UpdaterSetup::ready(QUrl(goodFeed)));
        QVERIFY(UpdaterSetup::disabled(QStringLiteral("a")) != UpdaterSetup::disabled(QStringLiteral("A")));
        // Both carry the same text, so the kind of verdict must take part in the comparison.
        QVERIFY(UpdaterSetup::ready(QUrl(goodFeed)) != UpdaterSetup::disabled(goodFeed));
    }

    void versionsCompareAsDottedNumbers_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("order"); // 2: no order
        // As text 1.10 would sort before 1.9; compared part by part 10 is greater than 9.
        QTest::newRow("newer minor") << "1.10" << "1.9" << 1;
        QTest::newRow("older") << "1.2" << "1.2.1" << -1;
        QTest::newRow("missing parts are zero") << "1.2" << "1.2.0" << 0;
        QTest::newRow("build numbers") << "42" << "41" << 1;
        QTest::newRow("leading zeros") << "01.2" << "1.2" << 0;
        // Text that is not dotted numbers has no order at all, neither older nor newer, so a
        // version like this cannot pass for an update by accident.
        QTest::newRow("text") << "1.2-beta" << "1.2" << 2;
        QTest::newRow("empty") << "" << "1" << 2;
        QTest::newRow("empty part") << "1..2" << "1.2" << 2;
        // Qt's own number conversion accepts a leading sign, so this has to be ruled out
        // separately.
        QTest::newRow("sign") << "+1" << "1" << 2;
        // More than 64 bits can hold. It must end as no order and not wrap round to some smaller
        // number.
        QTest::newRow("too large") << "99999999999999999999999" << "1" << 2;
    }
    void versionsCompareAsDottedNumbers() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);
        // compareVersions() gives -1, 0 or 1, or nothing when there is no order; 2 takes the place
        // of nothing so that one column can hold all four.
        QCOMPARE(compareVersions(left, right).value_or(2), order);
    }

    void appcastIsReadAsRss() {
        // Of the four items two are kept: one has no enclosure and one has no version, and both
        // are passed over without an error. The attribute other:version must not be mistaken for
        // korvel:version, so names are matched together with their namespace.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rss version=\"2.0\" xmlns:korvel=\"https://korvel.app/xmlns/updates\" xmlns:other=\"urn:other\">\n"
        "  <channel>\n"
        "    <title>Dustmere</title>\n"
        "    <item>\n"
        "      <title>Dustmere 1.2</title>\n"
        "      <description><![CDATA[<b>Faster</b> scans &amp; <img src=\"https://tracker.example/p.png\">]]></description>\n"
        "      <enclosure url=\"https://dl.example/Dustmere-1.2.tar.xz\" length=\"1234\"\n"
        "                 korvel:version=\"12\" korvel:shortVersion=\"1.2\" korvel:signature=\"c2ln\" other:version=\"99\"/>\n"
        "    </item>\n"
        "    <item><title>No enclosure</title></item>\n"
        "    <item><enclosure url=\"https://dl.example/x\" length=\"1\"/></item>\n"
        "    <item>\n"
        "      <enclosure url=\"https://dl.example/Dustmere-1.1.tar.xz\" length=\"-5\" korvel:version=\"11\"/>\n"
        "    </item>\n"
        "  </channel>\n"
        "</rss>";
        // The result holds either the items or the text of an error. The error is looked at first,
        // so that a failure prints it.
        const auto parsed = Appcast::parse(xml);
        if (const QString* error = std::get_if<QString>(&parsed)) {
            QFAIL(qPrintable(*error));
        }
        const QList<AppcastItem> items = std::get<QList<AppcastItem>>(parsed);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].title, QStringLiteral("Dustmere 1.2"));
        // The notes stay text: markup is shown as written and nothing is loaded.
        QCOMPARE(items[0].notes, QStringLiteral("<b>Faster</b> scans &amp; <img src=\"https://tracker.example/p.png\">"));
        QCOMPARE(items[0].version, QStringLiteral("12"));
        // The short version is what the user sees; the last item has none and falls back to its
        // version, 11.
        QCOMPARE(items[0].displayVersion(), QStringLiteral("1.2"));
        QCOMPARE(items[0].length, std::optional<qint64>(1234));
        QCOMPARE(items[0].signature, QStringLiteral("c2ln"));
        // A length of -5 is dropped but the item is kept, so the lack of a length can be reported
        // when the release is dealt with.
        QCOMPARE(items[1].length, std::nullopt);
        QCOMPARE(items[1].displayVersion(), QStringLiteral("11"));

        // The comparison uses version, 12 against 11, not the 1.2 shown to the user. An equal
        // version is not newer, as the next line checks.
        QCOMPARE(Appcast::newestAfter(items, QStringLiteral("11"))->version, QStringLiteral("12"));
        QVERIFY(!Appcast::newestAfter(items, QStringLiteral("12")));
        QVERIFY(!Appcast::newestAfter(items, QStringLiteral("13")));
    }

    void appcastRefusesWhatItCannotTrust_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        // Here &b; would grow to 8 × 10 = 80 characters, and deeper nesting multiplies that. The
        // document type itself is refused, so the reason names it and not the entity.
        QTest::newRow("document type") << QByteArray("<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
        "<rss><channel><item><title>&b;</title></item></channel></rss>")
                                       << "document type";
        QTest::newRow("external entity") << QByteArray("<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE rss SYSTEM \"file:///etc/passwd\"><rss><channel/></rss>")
                                         << "document type";
        // Without a document type there is nowhere to declare the entity, so the XML reader stops
        // with an error of its own.
        QTest::newRow("undeclared entity") << QByteArray("<rss><channel><item><title>&x;</title></item></channel></rss>")
                                           << "could not be read";
        QTest::newRow("not rss") << QByteArray("<feed><entry/></feed>") << "not an RSS document";
        QTest::newRow("no channel") << QByteArray("<rss/>") << "no channel";
        // The channel was found but the elements are not closed. A feed cut off on its way must
        // not pass for a shorter one.
        QTest::newRow("cut short") << QByteArray("<rss><channel><item>") << "could not be read";
        // The XML is well formed and the spaces alone fill the limit of 1048576 bytes, so the tags
        // push it over and the size is the one possible reason.
        QTest::newRow("larger than 1 MB") << QByteArray("<rss><channel>") + QByteArray(1 << 20, ' ') +
                                                 QByteArray("</channel></rss>")
                                          << "larger than 1 MB";
    }
    void appcastRefusesWhatItCannotTrust() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        const auto parsed = Appcast::parse(xml);
        QVERIFY(std::holds_alternative<QString>(parsed));
        QVERIFY2(std::get<QString>(parsed).contains(reason), qPrintable(std::get<QString>(parsed)));
    }

    void downloadNamesAreSafeBaseNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("name");
        const QString release = QStringLiteral("Dustmere-1.2");
        QTest::newRow("plain") << "https://dl.example/r/Dustmere-1.2.tar.xz" << release << "Dustmere-1.2.tar.xz";
        QTest::newRow("query ignored") << "https://dl.example/r/Dustmere.AppImage?token=1" << release << "Dustmere.AppImage";
        // The address is decoded before it is cut at the last slash. In the other order
        // ..%2F..%2F.bashrc would pass as a single part and then turn into a path.
        QTest::newRow("encoded slashes") << "https://dl.example/r/..%2F..%2F.bashrc" << release << "bashrc";
        QTest::newRow("leading dots") << "https://dl.example/r/...hidden" << release << "hidden";
        // The encoded line break, bell and escape characters are dropped, and the letters around
        // them close up.
        QTest::newRow("control characters") << "https://dl.example/r/a%0Ab%07c%1B.zip" << release << "abc.zip";
        // %E2%80%AE is U+202E, which makes the text after it run from right to left: piz.exe would
        // be shown as exe.zip and hide the real extension.
        QTest::newRow("direction override") << "https://dl.example/r/evil%E2%80%AEpiz.exe" << release << "evilpiz.exe";
        QTest::newRow("nothing left") << "https://dl.example/r/" << release << "Dustmere-1.2";
        // Removing the leading dots leaves nothing, so the fallback is used as if there had been
        // no name.
        QTest::newRow("only dots") << "https://dl.example/r/.." << release << "Dustmere-1.2";
        QTest::newRow("leading space") << "https://dl.example/r/%20%20x.zip" << release << "x.zip";
        // The fallback is made from the feed's version text: it obeys the
        // same rules.
        QTest::newRow("fallback holding a path") << "https://dl.example/r/" << "Dustmere-1.2/../../escaped" << "escaped";
        QTest::newRow("fallback hidden") << "https://dl.example/r/" << ".profile" << "profile";
        QTest::newRow("fallback with a line break") << "https://dl.example/r/" << "Dustmere-1.2\n" << "Dustmere-1.2";
        // The address gives no name, and the fallback, cut at its slash and freed of its dots, is
        // empty too. The fixed word update is the last resort, so the result is not empty.
        QTest::newRow("nothing left anywhere") << "https://dl.example/r/" << "Dustmere-/.." << "update";
    }
    void downloadNamesAreSafeBaseNames() {
        QFETCH(QString, url);
        QFETCH(QString, fallback);
        QFETCH(QString, name);
        QCOMPARE(UpdateDownloadFile::safeFileName(QUrl(url), fallback), name);
    }

    void longNamesAreCutToWholeCharacters() {
        // é takes two bytes in UTF-8, so the name has 300 × 2 + 4 = 604 bytes, while Linux file
        // systems commonly allow 255 for one name.
        const QString long_ = QString(300, QChar(0x00e9)) + QStringLiteral(".zip");
        const QString name = UpdateDownloadFile::safeFileName(QUrl(QStringLiteral("https://dl.example/") + long_),
                                                              QStringLiteral("x"));
        QVERIFY(name.toUtf8().size() <= 255);
        // Two-byte characters cannot always fill 255 exactly: .zip and 125 times é make 254. The
        // lower bound catches a cut that takes away more than it must.
        QVERIFY(name.toUtf8().size() >= 254);
        // A cut through the middle of é would turn up as a replacement character.
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        // The number needs room as well: " (2).zip" takes 8 of the 255 bytes, which leaves 123
        // whole characters before it.
        QVERIFY(UpdateDownloadFile::numberedName(long_, 2).toUtf8().size() <= 255);
        QVERIFY(UpdateDownloadFile::numberedName(long_, 2).endsWith(QStringLiteral(" (2).zip")));
    }

    void numberedNamesKeepTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("numbered");
        // .tar.xz counts as one extension, while the dot inside 1.2 belongs to the name.
        QTest::newRow("tarball") << "Dustmere-1.2.tar.xz" << "Dustmere-1.2 (2).tar.xz";
        QTest::newRow("one extension") << "Dustmere.AppImage" << "Dustmere (2).AppImage";
        QTest::newRow("none") << "Dustmere" << "Dustmere (2)";
        // Nothing stands before the dot, so the whole text is treated as the name and the number
        // goes at the end.
        QTest::newRow("only an extension") << ".zip" << ".zip (2)";
    }
    void numberedNamesKeepTheExtension() {
        QFETCH(QString, name);
        QFETCH(QString, numbered);
        QCOMPARE(UpdateDownloadFile::numberedName(name, 2), numbered);
    }

    // The rows follow 0.36 × height, rounded and then held between 5 and 6: 16 gives 5.76 and so
    // 6, 22 gives 7.92 and is limited to 6, 10 gives 3.6 and is raised to 5.
    void updateDotDiameters_data() {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("diameter");
        QTest::newRow("14 (5.04)") << 14.0 << 5;
        QTest::newRow("16 (5.76)") << 16.0 << 6;
        QTest::newRow("22 (7.92, limited)") << 22.0 << 6;
        QTest::newRow("10 (3.6, raised)") << 10.0 << 5;
        QTest::newRow("15.28 (5.5, halves away from zero)") << 15.28 << 6;
    }
    void updateDotDiameters() {
        QFETCH(qreal, height);
        QFETCH(int, diameter);
        QCOMPARE(KorvelUpdateBadge::dotDiameter(height), diameter);
    }

    void theDotSitsTopRightInAClearRing() {
        QImage symbol(16, 16, QImage::Format_ARGB32_Premultiplied);
        // Fully opaque, so any lower alpha afterwards was caused by the badge.
        symbol.fill(Qt::black);
        // The description travels as text inside the image and must be copied to the new one.
        symbol.setText(QLatin1String(KorvelUpdateBadge::descriptionKey), QStringLiteral("Dustmere"));
        const QImage badged = KorvelUpdateBadge::badged(symbol);
        QCOMPARE(badged.size(), symbol.size());
        QCOMPARE(badged.text(QLatin1String(KorvelUpdateBadge::descriptionKey)), QStringLiteral("Dustmere"));
        QCOMPARE(badged.text(QLatin1String(KorvelUpdateBadge::templateKey)), QStringLiteral("true"));
        // The dot (6 across for 16 high) fills the top-right corner ...
        QCOMPARE(qAlpha(badged.pixel(12, 2)), 255);
        // ... the ring beside it is cleared, and the rest of the symbol stays.
        QVERIFY(qAlpha(badged.pixel(9, 3)) < 100);
        QCOMPARE(qAlpha(badged.pixel(2, 12)), 255);
    }

    void menuBarImageNeedsAKnownSymbol() {
        QVERIFY(!KorvelUpdateBadge::menuBarImage(QStringLiteral("no.such.symbol")));
    }

    void updateAvailableTitles_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::newRow("version") << "1.4.2" << QStringLiteral("Update Available (1.4.2)…");
        QTest::newRow("trimmed") << " 1.4.2\n" << QStringLiteral("Update Available (1.4.2)…");
        // Nothing is left after trimming, so the brackets go too and the title does not show an
        // empty pair.
        QTest::newRow("blank") << "   " << QStringLiteral("Update Available…");
        QTest::newRow("empty") << "" << QStringLiteral("Update Available…");
    }
    void updateAvailableTitles() {
        QFETCH(QString, version);
        QFETCH(QString, title);
        QCOMPARE(KorvelUpdater::updateAvailableTitle(version), title);
    }

    void lastCheckedTexts() {
        QCOMPARE(KorvelUpdater::lastCheckedText(std::nullopt), QStringLiteral("Last checked: never"));
        const QString text = KorvelUpdater::lastCheckedText(QDateTime(QDate(2025, 3, 1), QTime(15, 5)));
        // Just the opening words and the year are checked, so the test does not depend on how the
        // rest of the date and time is written.
        QVERIFY2(text.startsWith(QStringLiteral("Last checked: ")) && text.contains(QStringLiteral("2025")),
                 qPrintable(text));
    }
};

// Unlike the download test this one gets a full application object, as the badge is drawn on
// images.
QTEST_MAIN(UpdateSetupTest)
#include "tst_UpdateSetup.moc"
