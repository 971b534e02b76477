#pragma once

#include "KorvelOnboardingPermission.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace korvel {

// The state behind the standard first-run pages: the page shown and the live
// list of permissions. A model with a probe re-reads the permissions each
// time the application becomes active, so a permission granted elsewhere
// shows at once; a fixed model (previews, snapshots) never changes them.
// Main thread only; the model lives as long as the window that shows it.
class KorvelOnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the onboarding model.")
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QVariantList permissions READ permissionRows NOTIFY permissionsChanged)
    Q_PROPERTY(int pendingActionCount READ pendingActionCount NOTIFY permissionsChanged)

public:
    using Probe = std::function<std::vector<KorvelOnboardingPermission>()>;
    // Welcome, permissions, closing page.
    static constexpr int pageCount = 3;

    // Runs the probe at once and again at every activation of the application.
    explicit KorvelOnboardingModel(Probe probe, QObject* parent = nullptr);
    // The page clamped into the three pages; no probe, no re-reading.
    KorvelOnboardingModel(int page, std::vector<KorvelOnboardingPermission> permissions, QObject* parent = nullptr);

    int page() const { return page_; }
    // Written by the shell as it moves; kept as given (the shell shows it clamped).
    void setPage(int page);

    const std::vector<KorvelOnboardingPermission>& permissions() const { return permissions_; }
    QVariantList permissionRows() const;
    // Rows whose button still shows.
    int pendingActionCount() const;

    // Reads the permissions again through the probe; without one nothing happens.
    void refresh();
    // The same, later on the main thread: callable from an answer that
    // arrives while something else is being drawn.
    void scheduleRefresh();

    // The button of the row `id`, when it shows one.
    Q_INVOKABLE void perform(const QString& id);

    // Opens a web or settings address; a text that is no address does nothing.
    static void openURL(const QString& address);

signals:
    void pageChanged();
    void permissionsChanged();

private:
    void publish(std::vector<KorvelOnboardingPermission> permissions);

    int page_ = 0;
    std::vector<KorvelOnboardingPermission> permissions_;
    Probe probe_;
};

} // namespace korvel
