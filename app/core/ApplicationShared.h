#pragma once

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

namespace dustmere::app {

// The application's one instance of T, made on first use by `make` (given the
// parent to own it: the application object, so it goes with it).
template <class T, class Make>
T& applicationShared(Make make) {
    static QPointer<T> instance;
    if (!instance) {
        instance = make(QCoreApplication::instance());
    }
    return *instance;
}

template <class T>
T& applicationShared() {
    return applicationShared<T>([](QObject* parent) { return new T(parent); });
}

// An object handed to QML that C++ keeps owning.
template <class T>
T* keptByCpp(T& object) {
    QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
    return &object;
}

} // namespace dustmere::app
