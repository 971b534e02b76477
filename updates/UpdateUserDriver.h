#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <filesystem>

namespace korvel {

// What the update window shows, step by step, and the choices it forwards
// to the update machinery. The machinery sets the steps; the window only
// binds. Main thread only.
//   checking → up to date | available | refused | failed
//   available → downloading → revealed | refused | failed
class UpdateUserDriver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The updater makes its window's model.")
    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)

public:
    // Capitalised for QML, which reads enumeration values only so.
    enum class Step { Idle, Checking, UpToDate, Available, Downloading, Revealed, Refused, Failed };
    Q_ENUM(Step)

    explicit UpdateUserDriver(QObject* parent = nullptr);

    // The program's name in the window's sentences.
    void setAppName(const QString& name) { appName_ = name; }

    // --- Set by the machinery ---
    void showChecking();
    void showUpToDate(const QString& currentVersion);
    void showAvailable(const QString& version, const QString& currentVersion, const QString& notes);
    void showDownloading(qint64 received, qint64 total);
    void showRevealed(const std::filesystem::path& file);
    // A safety check said no: the update is not offered or not kept.
    void showRefused(const QString& reason);
    // Something went wrong on the way (the network, the disk).
    void showFailed(const QString& reason);
    // Hides the window and forgets the step.
    void close();
    // Brings the window forward when it shows.
    void present();

    Step step() const { return step_; }
    bool shown() const { return step_ != Step::Idle; }
    QString title() const { return title_; }
    QString message() const { return message_; }
    QString notes() const { return notes_; }
    // 0 to 1; -1 while the amount is unknown.
    double progress() const { return progress_; }
    QString progressText() const { return progressText_; }
    const std::filesystem::path& revealedFile() const { return revealedFile_; }

    // --- The user's choices ---
    Q_INVOKABLE void download() { emit downloadRequested(); }
    // Stops a check or a download under way.
    Q_INVOKABLE void stop() { emit stopRequested(); }
    // Later, OK, Done or the window closed.
    Q_INVOKABLE void dismiss() { emit dismissRequested(); }
    Q_INVOKABLE void showInFiles() { emit showInFilesRequested(); }

signals:
    void changed();
    void presentRequested();
    void downloadRequested();
    void stopRequested();
    void dismissRequested();
    void showInFilesRequested();

private:
    void set(Step step, QString title, QString message, QString notes = {}, double progress = 0,
             QString progressText = {});

    QString appName_ = QStringLiteral("Dustmere");
    QString version_; // of the release offered
    Step step_ = Step::Idle;
    QString title_;
    QString message_;
    QString notes_;
    double progress_ = 0;
    QString progressText_;
    std::filesystem::path revealedFile_;
};

} // namespace korvel
