/*
 * Keeps the page and the permission list for the first-run pages and runs the rows' actions. With
 * a probe, refresh() replaces the whole list through publish(), at construction, on activation or
 * when an action asks for it. The rows and the pending count are computed from that list at each
 * read.
 */
#include "KorvelOnboardingModel.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMetaObject>
#include <QUrl>

#include <algorithm>

namespace korvel {

KorvelOnboardingModel::KorvelOnboardingModel(Probe probe, QObject* parent) : QObject(parent), probe_(std::move(probe)) {
    refresh();
    // qGuiApp is null when there is no QGuiApplication; the model then gets no activation refresh.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                refresh();
            }
        });
    }
}

// The probe stays empty here, so refresh() leaves the list alone. A page of 7 is stored as 2, the
// last of three; setPage() does no such clamping.
KorvelOnboardingModel::KorvelOnboardingModel(int page, std::vector<KorvelOnboardingPermission> permissions,
                                             QObject* parent)
    : QObject(parent), page_(std::clamp(page, 0, pageCount - 1)), permissions_(std::move(permissions)) {}

void KorvelOnboardingModel::setPage(int page) {
    if (page != page_) {
        page_ = page;
        emit pageChanged();
    }
}

QVariantList KorvelOnboardingModel::permissionRows() const {
    QVariantList rows;
    rows.reserve(qsizetype(permissions_.size()));
    for (const KorvelOnboardingPermission& permission : permissions_) {
        rows.append(permission.row());
    }
    return rows;
}

int KorvelOnboardingModel::pendingActionCount() const {
    return int(std::count_if(permissions_.begin(), permissions_.end(),
                             [](const KorvelOnboardingPermission& p) { return p.showsAction(); }));
}

void KorvelOnboardingModel::refresh() {
    if (probe_) {
        publish(probe_());
    }
}

void KorvelOnboardingModel::scheduleRefresh() {
    // Queued, so refresh() runs from the event loop after the caller has returned. A call still
    // waiting is dropped if the model is destroyed first.
    QMetaObject::invokeMethod(this, &KorvelOnboardingModel::refresh, Qt::QueuedConnection);
}

void KorvelOnboardingModel::perform(const QString& id) {
    const auto found = std::find_if(permissions_.begin(), permissions_.end(),
                                     [&](const KorvelOnboardingPermission& p) { return p.id == id; });
    // The id comes from a row drawn earlier, so the row may be gone or its button no longer due by
    // now.
    if (found == permissions_.end() || !found->showsAction()) {
        return;
    }
    // The action may refresh and so replace the list it lives in.
    const KorvelOnboardingPermission::Action action = found->action;
    action(*this);
}

void KorvelOnboardingModel::openURL(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // Plain text such as "settings" can parse as a valid relative URL, which is why a scheme is
    // required too.
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    QDesktopServices::openUrl(url);
}

// The list is stored before the signal, so handlers read the new rows. It is emitted even when
// nothing differs.
void KorvelOnboardingModel::publish(std::vector<KorvelOnboardingPermission> permissions) {
    permissions_ = std::move(permissions);
    emit permissionsChanged();
}

} // namespace korvel
