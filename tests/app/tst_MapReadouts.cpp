// What the map's readouts say: the hub's rows in each situation, the
// tooltip's rows, the treemap readout and the drag preview.
#include "MapTestScenes.h"

#include "map/HubReadout.h"
#include "map/MapDragPreview.h"
#include "map/MapTooltip.h"
#include "map/TreemapReadout.h"

#include "core/AppColors.h"

#include "base/ByteSize.h"

#include <QtTest>

using namespace dustmere;
using namespace dustmere::app;
using namespace dustmere::test;

namespace {

// Decimal, so a size such as 10 * GB prints as a round "10 GB" in the expected texts. The product
// of the three ints is 1,000,000,000, which still fits a 32-bit int; later products such as 100 *
// GB are computed in 64 bits because GB itself is int64_t.
constexpr int64_t GB = 1000 * 1000 * 1000;

// A folder of 10 GB holding a 4 GB cache folder and files.
struct Home {
    // The members initialise in the order they are declared, and the later ones read the earlier
    // ones: root takes cache, cacheNode searches root, and scene is built from root. Reordering
    // them would read a member before it is set.
    FileNode::Ptr cache = FileNode::makeFolder("Caches", false, {file("blob", 4 * GB)});
    FileNode::Ptr root = FileNode::makeRoot("/home/me", std::string_view("me"), {cache, file("film.mp4", 6 * GB)});
    // Looked up by name because the test does not rely on how the root orders its children. With
    // exactly two children, whichever is not at the back must be at the front.
    FileNode::Ptr cacheNode = root->children().back()->name() == "Caches" ? root->children().back() : root->children().front();
    MapScene scene = [this] {
        MapScene s = sceneOfSize(800, 600, root);
        s.hubRadius = 100;
        return s;
    }();
    // Each stub leaves its own mark on the text, "Home", "Owner of " or "Apps", so an expected
    // string also shows which source the readout asked. The lambdas capture nothing, so a copy of
    // sources does not depend on this Home.
    MapTextSources sources = [] {
        MapTextSources texts;
        texts.displayName = [](const FileNode::Ptr& node) {
            return node->isRoot() ? QStringLiteral("Home") : MapTextSources::nameOf(node);
        };
        texts.ownerCaption = [](const FileNode::Ptr& node) { return QStringLiteral("Owner of ") + MapTextSources::nameOf(node); };
        // Knows every path that contains "Caches" and no other, so a row for a known location can
        // only come from such a path.
        texts.knownLocation = [](const std::string& path) -> std::optional<KnownLocationLine> {
            if (path.find("Caches") == std::string::npos) {
                return std::nullopt;
            }
            return KnownLocationLine{"Apps", "Apps · Caches", "Safe to empty."};
        };
        return texts;
    }();

    // The readout holds pointers to this object's scene and sources, so the Home must outlive it.
    // The test only fills in the fields its situation needs.
    HubReadout readout() const {
        HubReadout hub;
        hub.scene = &scene;
        hub.node = root;
        hub.sources = &sources;
        return hub;
    }
};

// A null node stands for the group of smaller items: it gets a fixed title and a size of 500,
// which makes 50% of a total of 1000. Otherwise name and size come from the node.
MapShapeInfo infoOf(const FileNode::Ptr& node, std::optional<SpaceCategory> category = std::nullopt, MapDeco deco = {}) {
    return {node ? MapTextSources::nameOf(node) : QStringLiteral("12 smaller items"), node, node ? node->size() : 500,
            category, deco};
}

MapDeco rated(SafetyLevel level) {
    MapDeco deco;
    deco.rating = level;
    return deco;
}

} // namespace

// The tests share no fixture: each builds its own nodes and readouts, and only the number format
// set in initTestCase is common to them.
class MapReadoutsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test. The expected texts, such as "1.5 MB" and "1,234
    // files", depend on this locale's decimal point and grouping comma, not on the machine's
    // settings.
    void initTestCase() { ByteSize::setLocale(FormatLocale::named("en_US")); }

    // The table of rows: scan running, the folder itself with and without
    // the volume's usage, hovering an item, and the smaller items.
    void hubRows() {
        const Home home;

        // The volume and the Collector total are set on purpose: a running scan must still leave
        // the subline and the collected row empty.
        HubReadout live = home.readout();
        live.live = true;
        live.bytesScanned = 1500000;
        live.filesScanned = 1234;
        live.collectorTotal = GB;
        live.volume = VolumeUsage(100 * GB, 20 * GB);
        HubReadoutContent rows = live.content();
        QCOMPARE(rows.title, QStringLiteral("Scanning"));
        QCOMPARE(rows.amount, QStringLiteral("1.5 MB"));
        QCOMPARE(rows.files, QStringLiteral("1,234 files"));
        QVERIFY(rows.live && rows.subline.isEmpty() && rows.knownApp.isEmpty() && rows.collected.isEmpty());

        // With the volume known, the folder's own subline gives the free space, the second
        // argument of VolumeUsage, instead of a share.
        HubReadout folder = home.readout();
        folder.volume = VolumeUsage(100 * GB, 20 * GB);
        folder.collectorTotal = 2 * GB;
        rows = folder.content();
        QCOMPARE(rows.title, QStringLiteral("Home"));
        QCOMPARE(rows.amount, QStringLiteral("10 GB"));
        QCOMPARE(rows.subline, QStringLiteral("20 GB free"));
        QVERIFY(rows.sublineIsFree);
        QCOMPARE(rows.collected, QStringLiteral("+2 GB collected"));
        QVERIFY(rows.knownApp.isEmpty());
        QVERIFY(rows.files.isEmpty());

        folder.volume.reset(); // not read yet: the folder is all of itself
        rows = folder.content();
        QCOMPARE(rows.subline, QStringLiteral("100% of this folder"));
        QVERIFY(!rows.sublineIsFree);

        // The volume and the Collector total are set again, yet hovering wins over both: the
        // subline is the item's share, 4 GB of 10 GB or 40%, and the collected row disappears.
        HubReadout hovering = home.readout();
        hovering.hoveredNode = home.cacheNode;
        hovering.volume = VolumeUsage(100 * GB, 20 * GB);
        hovering.collectorTotal = 2 * GB;
        rows = hovering.content();
        QCOMPARE(rows.title, QStringLiteral("Owner of Caches"));
        QCOMPARE(rows.amount, QStringLiteral("4 GB"));
        QCOMPARE(rows.subline, QStringLiteral("40% of this folder"));
        QCOMPARE(rows.knownApp, QStringLiteral("Apps"));
        // The help text joins the location's headline and its advice with a line break, while
        // knownApp carries the app's name alone.
        QCOMPARE(rows.knownHelp, QStringLiteral("Apps · Caches\nSafe to empty."));
        QVERIFY(rows.collected.isEmpty());

        HubReadout smaller = home.readout();
        smaller.smallerTitle = QStringLiteral("12 smaller items");
        smaller.collectorTotal = 2 * GB;
        smaller.volume = VolumeUsage(100 * GB, 20 * GB);
        rows = smaller.content();
        QCOMPARE(rows.title, QStringLiteral("12 smaller items"));
        QCOMPARE(rows.subline, QStringLiteral("in Home"));
        QVERIFY(rows.collected.isEmpty() && rows.knownApp.isEmpty());

        // smallerTitle stays set, so this is an item hovered within the group. Its share is worded
        // "of these items", and the known location stays out even though the same node showed
        // "Apps" above.
        smaller.hoveredNode = home.cacheNode;
        rows = smaller.content();
        QCOMPARE(rows.title, QStringLiteral("Owner of Caches"));
        QCOMPARE(rows.subline, QStringLiteral("40% of these items"));
        QVERIFY(rows.knownApp.isEmpty());
    }

    // Hovering the folder itself is not hovering.
    void hoveringTheFolderShowsTheFolder() {
        const Home home;
        HubReadout hub = home.readout();
        // The hovered node is the very node the hub shows. If it were treated as an item, the
        // title would start with "Owner of" and the collected row would be gone.
        hub.hoveredNode = home.root;
        hub.volume = VolumeUsage(100 * GB, 20 * GB);
        hub.collectorTotal = GB;
        const HubReadoutContent rows = hub.content();
        QCOMPARE(rows.title, QStringLiteral("Home"));
        QVERIFY(rows.sublineIsFree);
        QCOMPARE(rows.collected, QStringLiteral("+1 GB collected"));
    }

    void theLargeFigureNeedsAHubWiderThan70() {
        Home home;
        // The limit is exclusive: a radius of exactly 70 keeps the small figure, 70.5 gets the
        // large one.
        home.scene.hubRadius = 70;
        QVERIFY(!home.readout().content().large);
        home.scene.hubRadius = 70.5;
        QVERIFY(home.readout().content().large);
    }

    void edgeCasesOfTheHub() {
        // Nothing to measure: a share of 0 %.
        const FileNode::Ptr empty = FileNode::makeRoot("/empty", std::nullopt, {});
        // No volume is set, so the subline falls to the share, here 0 of 0, which has to come out
        // as 0% and not as a division by zero.
        MapScene scene = sceneOfSize(400, 300, empty);
        HubReadout hub;
        hub.scene = &scene;
        hub.node = empty;
        QCOMPARE(hub.content().subline, QStringLiteral("0% of this folder"));
        // A Collector of items of size 0 says nothing.
        const Home home;
        HubReadout folder = home.readout();
        folder.collectorTotal = 0;
        QVERIFY(folder.content().collected.isEmpty());
        // Folded small files and hidden space are never known locations.
        for (const FileNode::Ptr& node : {FileNode::makeAggregate(40, GB), FileNode::makeVirtual("Caches", GB)}) {
            HubReadout hovering = home.readout();
            hovering.hoveredNode = node;
            QVERIFY(hovering.content().knownApp.isEmpty());
        }
    }

    // The group of smaller items: no owner, clones, category, known location
    // or file count; the safety advice when it is rated.
    void tooltipOfTheSmallerItems() {
        // The values are the shape's info, the total its share is measured against, the refusal
        // text and the text sources. The sources are null here, so these rows must do without
        // them.
        const MapTooltip tooltip{infoOf(nullptr, std::nullopt, rated(SafetyLevel::safe)), 1000, {}, nullptr};
        const MapTooltipContent rows = tooltip.content();
        QVERIFY(rows.valid);
        QCOMPARE(rows.label, QStringLiteral("12 smaller items"));
        QCOMPARE(rows.share, QStringLiteral("50%"));
        QVERIFY(rows.owner.isEmpty() && rows.frees.isEmpty() && rows.knownHeadline.isEmpty() && rows.files.isEmpty());
        // With no category, the rating supplies the only tag. QCOMPARE leaves the test function
        // when it fails, so a wrong count ends the test before the list is indexed.
        QCOMPARE(rows.tags.size(), 1);
        QCOMPARE(rows.tags[0].symbol, QStringLiteral("checkmark.seal.fill"));
        QCOMPARE(rows.advice, QStringLiteral("Safe to sweep: apps recreate it."));
    }

    void tooltipRows() {
        const Home home;
        MapDeco deco = rated(SafetyLevel::regenerates);
        deco.collected = true;
        deco.growth = GB;
        // A copy, because home is const and the owner tag is needed in this test alone. It must
        // outlive the tooltip, which is given its address.
        MapTextSources sources = home.sources;
        sources.ownerTag = [](const std::string&) -> std::optional<QString> { return QStringLiteral("Slack"); };
        const MapTooltipContent rows =
            MapTooltip{infoOf(home.cacheNode, SpaceCategory::apps, deco), 10 * GB, QStringLiteral("Click to see."), &sources}
                .content();
        QCOMPARE(rows.owner, QStringLiteral("Slack"));
        QCOMPARE(rows.size, QStringLiteral("4 GB"));
        QCOMPARE(rows.share, QStringLiteral("40%"));
        // The order is part of the check: category first, then safety rating, then the Collector
        // mark.
        QCOMPARE(rows.tags.size(), 3);
        QCOMPARE(rows.tags[0].text, QStringLiteral("Apps"));
        QCOMPARE(rows.tags[0].color, AppColors::palette(SpaceCategory::apps));
        QCOMPARE(rows.tags[1].text, QStringLiteral("Regenerates"));
        QCOMPARE(rows.tags[2].text, QStringLiteral("Collected"));
        QCOMPARE(rows.tags[2].symbol, QStringLiteral("tray.full.fill"));
        // The known location replaces the safety advice.
        QCOMPARE(rows.knownHeadline, QStringLiteral("Apps · Caches"));
        // The rating still shows as the "Regenerates" tag; only its line of advice gives way.
        QVERIFY(rows.advice.isEmpty());
        QCOMPARE(rows.growth, QStringLiteral("Grew +1 GB since the earlier scan"));
        // The cache folder holds just "blob", which also checks the singular form.
        QCOMPARE(rows.files, QStringLiteral("1 file"));
        QCOMPARE(rows.refusal, QStringLiteral("Click to see."));
    }

    void tooltipEdgeCases() {
        // Hidden space: no owner, no known location; the canvas gives no category.
        MapTextSources sources;
        // Both stubs answer for any path, so the empty rows below are the tooltip's own decision
        // and not a lookup that found nothing.
        sources.ownerTag = [](const std::string&) -> std::optional<QString> { return QStringLiteral("Someone"); };
        sources.knownLocation = [](const std::string&) -> std::optional<KnownLocationLine> {
            return KnownLocationLine{"A", "A · B", "C"};
        };
        const MapTooltip hiddenTooltip{infoOf(FileNode::makeVirtual("Hidden", GB)), GB, {}, &sources};
        const MapTooltipContent hidden = hiddenTooltip.content();
        QVERIFY(hidden.owner.isEmpty() && hidden.knownHeadline.isEmpty() && hidden.tags.isEmpty());
        // Folded small files: the advice takes the note's place.
        const MapTooltip foldedTooltip{infoOf(FileNode::makeAggregate(40, GB), std::nullopt, rated(SafetyLevel::review)),
                                       GB, {}, &sources};
        const MapTooltipContent folded = foldedTooltip.content();
        QVERIFY(folded.owner.isEmpty() && folded.knownHeadline.isEmpty());
        QCOMPARE(folded.advice, QStringLiteral("Have a look before you trash it."));
        // More shared with clones than the item's size: frees nothing.
        const FileNode::Ptr clone = FileNode::makeFile("clone.img", 1000, false, std::nullopt, 5000);
        const MapTooltip cloned{infoOf(clone), GB, {}, nullptr};
        // 1000 bytes less 5000 shared would be negative, so the figure stops at zero. The expected
        // text is built with ByteSize, which keeps the wording of a zero size out of this test.
        QCOMPARE(cloned.content().frees, QStringLiteral("frees ≈ ") + QString::fromStdString(ByteSize::string(0)));
        // No growth row for no growth or a shrink; no file count for a file; a total of 0 is 0 %.
        for (int64_t growth : {int64_t(0), -GB}) {
            MapDeco deco;
            deco.growth = growth;
            const MapTooltip shrunk{infoOf(file("f"), std::nullopt, deco), GB, {}, nullptr};
            QVERIFY(shrunk.content().growth.isEmpty());
        }
        const MapTooltip plainFile{infoOf(file("f")), GB, {}, nullptr};
        QVERIFY(plainFile.content().files.isEmpty());
        const MapTooltip ofNothing{infoOf(file("f")), 0, {}, nullptr};
        QCOMPARE(ofNothing.content().share, QStringLiteral("0%"));
    }

    void treemapReadout() {
        const Home home;
        // The second value plays two parts. With a title it is the size shown, 3 GB rather than
        // the root's 10 GB, and there is no share; without one, as below, it is the total that the
        // node's 4 GB is measured against, giving 40%.
        const TreemapReadoutContent titled = TreemapReadout{home.root, 3 * GB, QStringLiteral("12 smaller items")}.content();
        QCOMPARE(titled.size, QStringLiteral("3 GB"));
        QCOMPARE(titled.name, QStringLiteral("12 smaller items"));
        QVERIFY(titled.share.isEmpty());
        const TreemapReadoutContent plain = TreemapReadout{home.cacheNode, 10 * GB, std::nullopt}.content();
        QCOMPARE(plain.size, QStringLiteral("4 GB"));
        QCOMPARE(plain.name, QStringLiteral("Caches"));
        QCOMPARE(plain.share, QStringLiteral("40%"));
        // With neither a node nor a title there is nothing to describe, so the content is marked
        // invalid.
        const TreemapReadout none{nullptr, GB, std::nullopt};
        QVERIFY(!none.content().valid);
    }

    // A refused drag shows "no", the name without a size, on grey whatever
    // the shape's category.
    void dragPreview() {
        const FileNode::Ptr photo = file("photo.jpg", 2 * GB);
        const MapDragPreviewContent allowed = MapDragPreview{infoOf(photo, SpaceCategory::media), std::nullopt}.content();
        QCOMPARE(allowed.symbol, QStringLiteral("tray.and.arrow.down.fill"));
        QCOMPARE(allowed.size, QStringLiteral("2 GB"));
        QCOMPARE(allowed.color, AppColors::palette(SpaceCategory::media));
        // The same shape info as in the allowed drag, so every difference in symbol, size and
        // colour comes from the refusal alone.
        const MapDragPreviewContent refused = MapDragPreview{infoOf(photo, SpaceCategory::media), MapRefusal::protected_}.content();
        QCOMPARE(refused.symbol, QStringLiteral("nosign"));
        QCOMPARE(refused.name, QStringLiteral("photo.jpg"));
        QVERIFY(refused.size.isEmpty());
        QCOMPARE(refused.color, AppColors::mapNeutralColor());
        const MapDragPreviewContent nothing = MapDragPreview{std::nullopt, std::nullopt}.content();
        QVERIFY(nothing.name.isEmpty());
        QCOMPARE(nothing.color, AppColors::mapNeutralColor());
        // Grey is not only for refusals: an allowed drag without a category falls back to it too.
        const MapDragPreview uncategorised{infoOf(photo), std::nullopt};
        QCOMPARE(uncategorised.content().color, AppColors::mapNeutralColor());
    }
};

// Supplies main() and runs the private slots as tests. The .moc include has to follow because the
// Q_OBJECT class is defined in a .cpp file, so its generated code must be compiled here, where the
// class is visible.
QTEST_MAIN(MapReadoutsTest)
#include "tst_MapReadouts.moc"
