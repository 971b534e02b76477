// Which mounts are listed as volumes, in which order and under which names,
// from recorded mount tables; and this machine's figures beside df's.
#include "TestHome.h"

#include "core/MountedVolumes.h"

#include "base/FileIO.h"
#include "base/Text.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace dustmere;
using namespace dustmere::app;

namespace {

std::vector<MountEntry> fixture(const char* name) {
    const std::string path = test::besideExecutable(DUSTMERE_APP_FIXTURES "/mountinfo/") / name;
    std::optional<std::string> text = readWholeFile(path);
    if (!text) {
        qFatal("missing fixture %s", path.c_str());
    }
    return MountTable::parse(*text);
}

// Recorded answers: every volume 100 GB with 40 GB free, but for those named.
VolumeProbe probeOf(const char* name, std::map<std::string, std::optional<VolumeUsage>> usages,
                    std::map<std::string, std::string> labels, std::set<std::string> removable) {
    return VolumeProbe{
        .mounts = [name] { return fixture(name); },
        .usage =
            [usages](const std::string& mountPoint) {
                auto found = usages.find(mountPoint);
                return found != usages.end() ? found->second
                                             : std::optional<VolumeUsage>(VolumeUsage(100'000'000'000, 40'000'000'000));
            },
        .labels = [labels] { return labels; },
        .removable = [removable](const std::string& device) { return std::optional<bool>(removable.contains(device)); },
        .device = [](const std::string& source) { return source; },
    };
}

std::vector<std::string> mountPoints(const std::vector<VolumeInfo>& volumes) {
    std::vector<std::string> points;
    for (const VolumeInfo& volume : volumes) {
        points.push_back(volume.url);
    }
    return points;
}

} // namespace

class MountedVolumesTest : public QObject {
    Q_OBJECT

private slots:
    void aDesktopListsItsDisksAndNothingElse() {
        const std::vector<VolumeInfo> volumes = listMountedVolumes(probeOf(
            "desktop.txt",
            {{"/media/ann/zero", VolumeUsage(0, 0)}, {"/media/ann/unreadable", std::nullopt}},
            {{"/dev/nvme0n1p2", "Debian"}, {"/dev/sdb1", "STICK"}, {"/dev/sdc1", "Backup Disk"}, {"/dev/sdd1", "Windows"}},
            {"/dev/sdb1", "/dev/sdc1"}));
        // "/" first, then by name as a file browser orders them. Left out:
        // pseudo and memory file systems, /boot/efi, snaps (squashfs) and
        // erofs images, FUSE that is no disk (gvfs, sshfs, the portal), network
        // shares, the bind mounts of /home and of "/", a docker layer, and a
        // volume whose total reads 0.
        QCOMPARE(mountPoints(volumes), (std::vector<std::string>{
                                           "/",
                                           "/run/media/ann/Backup",
                                           "/media/ann/Disk Image", // escapes undone
                                           "/mnt/disk2",
                                           "/mnt/disk10",
                                           "/home",
                                           "/media/ann/live",
                                           "/media/ann/My Stick",
                                           "/media/ann/unreadable",
                                           "/media/ann/Windows",
                                       }));
        std::map<std::string, VolumeInfo> byPoint;
        for (const VolumeInfo& volume : volumes) {
            byPoint[volume.url] = volume;
        }
        // Names: the label where there is one, else the mount point's name.
        QCOMPARE(byPoint["/"].name, std::string("Debian"));
        QCOMPARE(byPoint["/media/ann/My Stick"].name, std::string("STICK"));
        QCOMPARE(byPoint["/media/ann/Disk Image"].name, std::string("Disk Image"));
        QCOMPARE(byPoint["/home"].name, std::string("home"));
        // Removable from the disk; internal when fixed and not mounted for the desktop.
        QVERIFY(byPoint["/media/ann/My Stick"].isRemovable && !byPoint["/media/ann/My Stick"].isInternal);
        QVERIFY(!byPoint["/media/ann/Windows"].isRemovable && !byPoint["/media/ann/Windows"].isInternal);
        QVERIFY(byPoint["/"].isInternal && byPoint["/home"].isInternal && byPoint["/mnt/disk2"].isInternal);
        // Unreadable figures are absent, not zero.
        QVERIFY(!byPoint["/media/ann/unreadable"].usage);
        QCOMPARE(byPoint["/home"].usage, std::optional<VolumeUsage>(VolumeUsage(100'000'000'000, 40'000'000'000)));
    }

    void aContainerListsItsRootAndItsOwnVolume() {
        const std::vector<VolumeInfo> volumes = listMountedVolumes(probeOf("container.txt", {}, {}, {}));
        // "/" is an overlay but always the startup volume; /etc/hostname is a
        // file the runtime binds in.
        QCOMPARE(mountPoints(volumes), (std::vector<std::string>{"/", "/data"}));
        QCOMPARE(volumes[0].name, std::string("/"));
    }

    void aMountOverAnotherHidesItAndOneFileSystemIsListedOnce() {
        const std::vector<VolumeInfo> volumes = listMountedVolumes(probeOf("stacked.txt", {}, {}, {}));
        QCOMPARE(mountPoints(volumes), (std::vector<std::string>{"/", "/media/ann/Stick", "/media/ann/USB"}));
    }

    void aDiskMountIsOneAPersonWouldCallADisk() {
        struct Row {
            const char* line;
            bool disk;
        };
        const Row rows[] = {
            {"1 0 8:1 / / rw - overlay overlay rw", true},
            {"1 0 8:1 / /media/a/B rw - vfat /dev/sdb1 ro", true},
            {"1 0 8:1 / /mnt/data rw - btrfs /dev/mapper/data rw", true},
            {"1 0 8:1 / /media/a/N rw - fuseblk /dev/sdc1 rw", true},
            {"1 0 8:1 / /run/media/a/B rw - ext4 /dev/sdb1 rw", true},
            {"1 0 8:1 / /run/lock rw - tmpfs tmpfs rw", false},
            {"1 0 8:1 / /boot rw - ext4 /dev/sda1 rw", false},
            {"1 0 8:1 / /var rw - ext4 /dev/sda4 rw", false},
            {"1 0 8:1 / /media/a/S rw - squashfs /dev/loop0 ro", false},
            {"1 0 8:1 / /mnt/s rw - fuse.sshfs a@b:/ rw", false},
            {"1 0 8:1 / /mnt/n rw - nfs server:/x rw", false},
            {"1 0 8:1 / /home/a/.hidden rw - ext4 /dev/sdb1 rw", false},
        };
        for (const Row& row : rows) {
            const std::vector<MountEntry> mounts = MountTable::parse(row.line);
            QVERIFY2(mounts.size() == 1, row.line);
            QVERIFY2(isDiskMount(mounts.front()) == row.disk, row.line);
        }
    }

    void labelsAreDecodedFromTheirLinkNames() {
        QCOMPARE(decodedLabel("My\\x20Stick"), std::string("My Stick"));
        QCOMPARE(decodedLabel("a\\x2fb"), std::string("a/b"));
        QCOMPARE(decodedLabel("odd\\xZZ"), std::string("odd\\xZZ"));
        QCOMPARE(decodedLabel("end\\x2"), std::string("end\\x2"));
    }

    // The figures read here are the ones df reports for the same file
    // systems, every listed volume with readable figures.
    void thisMachinesVolumesAgreeWithDf() {
        const std::vector<VolumeInfo> volumes = listMountedVolumes();
        QVERIFY(!volumes.empty());
        QCOMPARE(volumes.front().url, std::string("/"));
        QVERIFY(volumes.front().usage);
        QStringList targets;
        for (const VolumeInfo& volume : volumes) {
            targets << QString::fromStdString(volume.url);
        }
        // Free space moves while other programs (and other tests) write: df runs before
        // and after our reading, and ours must lie within what those two saw, give or take a little.
        const auto before = dfFigures(targets);
        const std::vector<VolumeInfo> again = listMountedVolumes();
        const auto after = dfFigures(targets);
        if (!before || !after) {
            QSKIP("df is not available");
        }
        int compared = 0;
        for (const VolumeInfo& volume : again) {
            if (!volume.usage || !before->contains(volume.url) || !after->contains(volume.url)) {
                continue;
            }
            const auto [size, availBefore] = before->at(volume.url);
            const int64_t availAfter = after->at(volume.url).second;
            QVERIFY2(volume.usage->total == size, volume.url.c_str());
            constexpr int64_t slack = 64 * 1024 * 1024;
            QVERIFY2(volume.usage->available >= std::min(availBefore, availAfter) - slack &&
                         volume.usage->available <= std::max(availBefore, availAfter) + slack,
                     volume.url.c_str());
            ++compared;
        }
        QVERIFY(before->contains("/"));
        QVERIFY(compared >= 1);
    }

private:
    // df's size and available bytes by mount point; nothing when df cannot run.
    static std::optional<std::map<std::string, std::pair<int64_t, int64_t>>> dfFigures(const QStringList& targets) {
        QProcess df;
        df.start(QStringLiteral("df"), QStringList{QStringLiteral("-B1"), QStringLiteral("--output=target,size,avail")} + targets);
        if (!df.waitForFinished(10'000) || df.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        // target size avail: the target is all but the last two fields (it may hold spaces).
        std::map<std::string, std::pair<int64_t, int64_t>> reported;
        const QStringList lines = QString::fromUtf8(df.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines.mid(1)) {
            QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 3) {
                continue;
            }
            const int64_t avail = fields.takeLast().toLongLong();
            const int64_t size = fields.takeLast().toLongLong();
            reported[fields.join(QLatin1Char(' ')).toStdString()] = {size, avail};
        }
        return reported;
    }
};

int main(int argc, char* argv[]) {
    dustmere::test::TestHome home;
    QCoreApplication application(argc, argv);
    setNaturalOrderLocale("en_US"); // names are ordered as a file browser in English orders them
    MountedVolumesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MountedVolumes.moc"
