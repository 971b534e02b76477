#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class ScanProgressModel;

// The running figures of the scanning screen's floating bar, written as it
// shows them. It follows the progress model itself, so that the ten updates
// a second redraw the bar alone. Also decides which figures fit: all four
// (unreadable only once there is one) or, in a narrow window, found and files.
class ScanStatsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::ScanProgressModel* progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QString foundText READ foundText NOTIFY figuresChanged)
    Q_PROPERTY(QString filesText READ filesText NOTIFY figuresChanged)
    Q_PROPERTY(QString foldersText READ foldersText NOTIFY figuresChanged)
    Q_PROPERTY(QString unreadableText READ unreadableText NOTIFY figuresChanged)
    Q_PROPERTY(bool showsUnreadable READ showsUnreadable NOTIFY figuresChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY figuresChanged)
    Q_MOC_INCLUDE("core/ScanProgressModel.h")

public:
    // The bar's measures, in points.
    static constexpr double rowSpacing = 14;
    static constexpr double horizontalPadding = 14;
    static constexpr double nameMinimumWidth = 80;
    static constexpr double spacerMinimumWidth = 8;

    using QObject::QObject;

    ScanProgressModel* progress() const { return progress_; }
    void setProgress(ScanProgressModel* progress);

    // The bytes found as a size; the counts as whole numbers with the
    // locale's grouping.
    QString foundText() const;
    QString filesText() const;
    QString foldersText() const;
    QString unreadableText() const;
    bool showsUnreadable() const;
    QString currentPath() const;

    // Whether the full figures fit a bar `barWidth` wide beside a Cancel
    // button `cancelWidth` wide: the name column gives up its width first,
    // down to its minimum.
    Q_INVOKABLE static bool fullFiguresFit(double barWidth, double fullFiguresWidth, double cancelWidth);

signals:
    void progressChanged();
    void figuresChanged();

private:
    QPointer<ScanProgressModel> progress_;
};

// A whole number as the formatting locale writes it ("12,345").
QString wholeNumberText(int64_t value);

} // namespace dustmere::app
