#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace dustmere::app {

class IgnoreStore;

// The "Not suggested" block of the Exclusions tab: every "Don't Suggest
// Again" rule, grouped by the cleaner it silences, each one removable, and
// the whole list cleared after a question. It holds no copy of the list: the
// rows follow the store and every removal is saved at once.
class IgnoreSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Groups in the cleaners' order, each a map of title and rules; a rule is
    // a map of key (hand it back), symbol, shownText (the home written "~"),
    // fullText and accessibleName.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY listChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
    // Whether "Suggest everything again?" is being asked.
    Q_PROPERTY(bool confirmReset READ confirmReset WRITE setConfirmReset NOTIFY confirmResetChanged)

public:
    // On the application's store and the user's home folder.
    explicit IgnoreSettingsModel(QObject* parent = nullptr);
    IgnoreSettingsModel(IgnoreStore& store, std::string home, QObject* parent = nullptr);

    QVariantList groups() const;
    bool isEmpty() const;
    bool confirmReset() const { return confirmReset_; }
    void setConfirmReset(bool asking);

    // Removes every rule with this rule's identity, then saves the list
    // (whether or not anything was removed).
    Q_INVOKABLE void suggestAgain(const QString& key);
    Q_INVOKABLE void resetAll();

signals:
    void listChanged();
    void confirmResetChanged();

private:
    IgnoreStore& store_;
    std::string home_;
    bool confirmReset_ = false;
};

} // namespace dustmere::app
