#pragma once

#include <QObject>
#include <QString>

namespace dustmere::app {

// The application's desktop notifications. (The least start-up needs: the
// low-space category is registered once; posting comes with the system
// integration.)
class DustmereNotifications : public QObject {
    Q_OBJECT

public:
    static inline const QString lowSpaceCategory = QStringLiteral("dustmere.lowSpace");
    static inline const QString runSmartScanAction = QStringLiteral("dustmere.runSmartScan");

    using QObject::QObject;
    static DustmereNotifications& shared();

    void registerCategories() { categoriesRegistered_ = true; }
    bool categoriesRegistered() const { return categoriesRegistered_; }

private:
    bool categoriesRegistered_ = false;
};

} // namespace dustmere::app
