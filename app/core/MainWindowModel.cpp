/*
 * Derives what the main window shows from the application model, keeping no state but a guarded
 * pointer to it. The model's signals are passed on as this object's own, so bindings read the
 * getters again; each getter has an answer for a missing model. A drop of applications goes the
 * other way and changes the model's section and its dropped applications.
 */
#include "core/MainWindowModel.h"

#include "core/Follow.h"
#include "core/PathUrl.h"

#include <QFileInfo>

namespace dustmere::app {

MainWindowModel::MainWindowModel(QObject* parent) : QObject(parent) {}

void MainWindowModel::setAppModel(AppModel* model) {
    // follow() assigns `model_` before it runs the lambda, so the connections go to the new model.
    // Setting the same model again returns false and emits nothing.
    if (!follow(model_, model, this, [this] {
            connect(model_, &AppModel::sectionChanged, this, &MainWindowModel::sectionChanged);
            connect(model_, &AppModel::phaseChanged, this, &MainWindowModel::diskMapScreenChanged);
            // The Disk Map screen depends on both the phase and the current folder, so either
            // change announces it.
            connect(model_, &AppModel::currentChanged, this, &MainWindowModel::diskMapScreenChanged);
            connect(model_, &AppModel::trashProgressChanged, this, &MainWindowModel::trashProgressChanged);
        })) {
        return;
    }
    // A new model, or none, can change every derived value without sending a signal itself, so all
    // four are announced here.
    emit appModelChanged();
    emit diskMapScreenChanged();
    emit sectionChanged();
    emit trashProgressChanged();
}

// Without a model the section reads as the Disk Map, which detailScreen() then shows as well.
int MainWindowModel::section() const { return static_cast<int>(model_ ? model_->section() : AppModel::Section::diskMap); }

QString MainWindowModel::detailScreen() const {
    switch (static_cast<AppModel::Section>(section())) {
    case AppModel::Section::diskMap:
        return QStringLiteral("diskMap");
    case AppModel::Section::changes:
        return QStringLiteral("changes");
    case AppModel::Section::downloads:
        return QStringLiteral("downloads");
    case AppModel::Section::largeFiles:
        return QStringLiteral("largeFiles");
    case AppModel::Section::quickClean:
        return QStringLiteral("quickClean");
    case AppModel::Section::developerJunk:
        return QStringLiteral("developerJunk");
    // Takes in the sections without a case above, such as duplicates or the uninstaller.
    default:
        return QStringLiteral("placeholder");
    }
}

QString MainWindowModel::diskMapScreen() const {
    if (!model_) {
        return QStringLiteral("start");
    }
    switch (model_->phase()) {
    case AppModel::Phase::scanning:
        return QStringLiteral("scanning");
    case AppModel::Phase::results:
        return model_->current() ? QStringLiteral("results") : QStringLiteral("start");
    case AppModel::Phase::start:
        break;
    }
    return QStringLiteral("start");
}

double MainWindowModel::trashFraction() const {
    // Also keeps the division below from a zero total.
    if (!model_ || model_->trashTotal() <= 0) {
        return 0;
    }
    // 3 done of 12 gives 0.25; a count that runs past its total stays at 1. The cast comes first
    // because dividing whole numbers would give 0 until the end.
    return std::clamp(static_cast<double>(model_->trashDone()) / model_->trashTotal(), 0.0, 1.0);
}

QString MainWindowModel::trashCount() const {
    const int done = model_ ? model_->trashDone() : 0;
    const int total = model_ ? model_->trashTotal() : 0;
    // Both numbers go in with one arg() call and are written with the default locale's digits and
    // separators; without a model this reads "0 of 0".
    return tr("%1 of %2").arg(QLocale().toString(done), QLocale().toString(total));
}

bool MainWindowModel::dropApplications(const QList<QUrl>& urls) {
    if (!model_) {
        return false;
    }
    std::vector<std::string> apps;
    for (const QUrl& url : urls) {
        const std::optional<std::string> path = localPath(url);
        // suffix() is what follows the last dot, so "My.Tool.APP" gives "APP" and passes once
        // lowercased. URLs without a local path are skipped, and the others in the same drop still
        // count.
        if (path && QFileInfo(url.path()).suffix().toLower() == QLatin1String("app")) {
            apps.push_back(*path);
        }
    }
    // Tested before the model is touched, so a refused drop leaves the section as it was.
    if (apps.empty()) {
        return false;
    }
    model_->setSection(AppModel::Section::uninstaller);
    model_->setDroppedApps(std::move(apps));
    return true;
}

QString MainWindowModel::sectionSummary(int section) {
    switch (static_cast<AppModel::Section>(section)) {
    case AppModel::Section::quickClean:
        return tr("Quick Clean clears caches, logs and other files that are safe to remove, in one go.");
    case AppModel::Section::duplicates:
        return tr("Duplicates finds files with the same contents, and similar photos, so that you keep one of each.");
    case AppModel::Section::largeFiles:
        return tr("Large & Old Files lists the biggest files and those you have not opened in a long time.");
    case AppModel::Section::uninstaller:
        return tr("Uninstaller removes applications together with the files they leave behind. Drop an "
                  "application here to begin.");
    case AppModel::Section::developerJunk:
        return tr("Developer Junk finds build products, caches and old toolchains that development tools leave "
                  "behind.");
    case AppModel::Section::systemData:
        return tr("System Data explains the space the system itself takes up.");
    case AppModel::Section::libraries:
        return tr("Backups & Libraries shows what backups and media libraries hold.");
    case AppModel::Section::downloads:
        return tr("Downloads lists what you have downloaded, the largest and oldest first.");
    case AppModel::Section::diskMap:
    case AppModel::Section::changes:
        break;
    }
    // The Disk Map and Changes have no summary, and a number outside the enum ends here too.
    return {};
}

QString MainWindowModel::sectionTitle(int section) { return AppModel::title(static_cast<AppModel::Section>(section)); }

QString MainWindowModel::sectionSymbol(int section) {
    return AppModel::symbolName(static_cast<AppModel::Section>(section));
}

} // namespace dustmere::app
