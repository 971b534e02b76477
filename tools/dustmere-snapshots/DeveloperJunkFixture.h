#pragma once

#include "devjunk/JunkSpectrumModel.h"

#include <QObject>
#include <QVariantMap>

// Spectrum models for a picture: one section per group, of the sizes given
// by group id ("xcode": 4e9, …).
class DeveloperJunkFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE dustmere::app::JunkSpectrumModel* spectrum(const QVariantMap& sizes);
};
