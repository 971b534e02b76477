/*
 * Renders a QML component to PNG files in a chosen scheme or theme. The public render functions
 * all end in renderIn(), which checks the name filter, builds a temporary window, lets the view
 * settle in a nested event loop, then grabs and saves the image. The filter and the active switch
 * come from the settings; the target path comes from the caller. The themed variant also swaps the
 * current theme and puts the stored one back afterwards.
 */
#include "KorvelSnapshot.h"

#include "KorvelEnvironment.h"
#include "KorvelThemeColor.h"
#include "KorvelThemeStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace korvel::KorvelSnapshot {

namespace {

// Read through a default QSettings, which needs the application's organisation and name set
// beforehand.
const QString folderKey = QStringLiteral("KorvelSnapshots");
const QString onlyKey = QStringLiteral("KorvelSnapshotsOnly");
const QString activeKey = QStringLiteral("KorvelSnapshotsActive");
constexpr double defaultSettle = 0.6;

// Waits without blocking: bindings, timers and animations go on running. The time is cut to whole
// milliseconds, so 0.6 becomes 600.
void runEventLoop(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Scroll bars would show in the picture; they are hidden before it is taken.
void hideScrollBars(QQuickItem* item) {
    // Tested by class name, which needs no private Qt header. Opacity, unlike visibility, leaves
    // the layout as it is.
    if (item->inherits("QQuickScrollBar")) {
        item->setOpacity(0);
    }
    for (QQuickItem* child : item->childItems()) {
        hideScrollBars(child);
    }
}

QString withoutSuffix(QString name, QLatin1String suffix) {
    if (name.endsWith(suffix)) {
        name.chop(suffix.size());
    }
    return name;
}

// Declared early because render() calls it before its definition.
bool renderIn(QQmlComponent& view, const QString& filePath, bool dark, const std::optional<QString>& themeID,
              const QString& title, int width, int height, double settleSeconds);

} // namespace

std::optional<QString> outputDirectory() {
    const QString folder = QSettings().value(folderKey).toString();
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

// Nothing when the setting is missing or empty. A text such as " , " gives an empty list instead,
// which shouldRender() also takes as no filter.
std::optional<QStringList> onlyNames() {
    const QString text = QSettings().value(onlyKey).toString();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return parseNameList(text);
}

// Trims spaces and tabs and drops empty parts: "a, ,b " gives "a" and "b". Order and duplicates
// are kept.
QStringList parseNameList(const QString& text) {
    QStringList names;
    for (QString part : text.split(QLatin1Char(','))) {
        while (!part.isEmpty() && (part.front() == u' ' || part.front() == u'\t')) part.remove(0, 1);
        while (!part.isEmpty() && (part.back() == u' ' || part.back() == u'\t')) part.chop(1);
        if (!part.isEmpty()) {
            names.append(part);
        }
    }
    return names;
}

bool shouldRender(const QString& name) {
    const auto entries = onlyNames();
    if (!entries || entries->isEmpty()) {
        return true;
    }
    // With the suffix gone, one entry "about" covers both "about-light" and "about-dark".
    const QString bare = withoutSuffix(withoutSuffix(name, QLatin1String("-light")), QLatin1String("-dark"));
    for (const QString& entry : *entries) {
        // "about*" matches "about-page", while "about" does not. A lone "*" leaves an empty
        // prefix, which matches any name.
        const bool matches = entry.endsWith(QLatin1Char('*')) ? bare.startsWith(entry.chopped(1)) : bare == entry;
        if (matches) {
            return true;
        }
    }
    return false;
}

bool render(QQmlComponent& view, const QString& filePath, bool dark, const QString& title, int width,
            int height, double settleSeconds) {
    return renderIn(view, filePath, dark, std::nullopt, title, width, height, settleSeconds);
}

namespace {

bool renderIn(QQmlComponent& view, const QString& filePath, bool dark, const std::optional<QString>& themeID,
              const QString& title, int width, int height, double settleSeconds) {
    const QFileInfo file(filePath);
    // A name filtered out gives false, just as a failed rendering does.
    if (!shouldRender(file.completeBaseName())) {
        return false;
    }
    QQuickWindow window;
    window.setTitle(title);
    window.resize(width, height);
    window.setFlags(Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    const QColor background = KorvelThemeColor::systemColor(KorvelThemeColor::Token::background, dark, false);
    window.setColor(background);

    // The frame: exactly the size asked for, the scheme asked for.
    auto frame = std::make_unique<QQuickItem>();
    frame->setSize(QSizeF(width, height));
    // The scheme and theme are in place on the frame before the view is created and put under it.
    KorvelEnvironment::of(frame.get())->setDark(dark);
    if (themeID) {
        KorvelEnvironment::of(frame.get())->setThemeID(*themeID);
    }
    frame->setParentItem(window.contentItem());

    QQmlContext* context = view.creationContext() ? view.creationContext() : view.engine()->rootContext();
    // Creation is split in two so that the item already sits in the frame, with its environment,
    // when completeCreate() finishes the bindings and runs the completion handlers.
    std::unique_ptr<QObject> object(view.beginCreate(context));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        // A creation once begun has to be completed, even for an object about to be discarded.
        if (object) view.completeCreate();
        return false;
    }
    item->setParentItem(frame.get());
    view.completeCreate();
    // A view of its own size is centred; one without fills the frame.
    if (item->implicitWidth() <= 0 || item->implicitHeight() <= 0) {
        item->setSize(QSizeF(width, height));
    }
    // A view 500 wide in an 800 wide frame starts at x = 150.
    item->setPosition(QPointF((width - item->width()) / 2, (height - item->height()) / 2));

    const bool active = QSettings().value(activeKey, false).toBool();
    if (active) {
        // Replaces the flags that refuse focus and input, so the window can become active. Without
        // the setting it is never shown, and grabWindow() renders it off screen.
        window.setFlags(Qt::Window);
        window.show();
        window.requestActivate();
    }
    // Gives loading and opening animations time to end before the scroll bars are hidden.
    runEventLoop(settleSeconds);
    hideScrollBars(window.contentItem());
    // A short second run lets the hiding take effect before the grab.
    runEventLoop(0.1);

    if (qEnvironmentVariableIsSet("KORVEL_SNAPSHOT_DEBUG")) {
        const bool appActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        const QByteArray line = "snapshot " + file.fileName().toUtf8() + ": active="
            + (appActive ? "true" : "false") + " windowserver=false\n";
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    }

    // No window-server capture here: the picture is the window's own rendering.
    const QImage image = window.grabWindow();
    bool written = false;
    // mkpath() creates missing folders and also succeeds when they exist. A null image skips the
    // save and leaves the result false.
    if (!image.isNull() && QDir().mkpath(file.absolutePath())) {
        written = image.save(file.absoluteFilePath(), "PNG");
    }
    window.close();
    // The view is deleted while the frame and window it sits in still exist.
    object.reset();
    return written;
}

} // namespace

// "about" gives about-light.png and about-dark.png. The results are ignored, so a failed or
// filtered light picture does not stop the dark one.
void renderLightAndDark(QQmlComponent& view, const QString& name, const QString& folder,
                        const QString& title, int width, int height) {
    const QDir dir(folder);
    render(view, dir.filePath(name + QStringLiteral("-light.png")), false, title, width, height, defaultSettle);
    render(view, dir.filePath(name + QStringLiteral("-dark.png")), true, title, width, height, defaultSettle);
}

void renderThemed(QQmlComponent& view, const QString& name, const QString& themeID, const QString& folder,
                  const QString& title, int width, int height) {
    const KorvelTheme& theme = KorvelTheme::theme(themeID);
    // Set before rendering for whatever reads the current theme rather than the frame's
    // environment. The scheme passed on is the opposite of the theme's light().
    setCurrentTheme(theme);
    renderIn(view, QDir(folder).filePath(name + QStringLiteral(".png")), !theme.light(), theme.id(), title,
             width, height, defaultSettle);
    restoreCurrentTheme();
}

// Goes back to the theme the store holds, not to the one that was current before. A theme set
// without being stored is lost.
void restoreCurrentTheme() {
    setCurrentTheme(KorvelTheme::theme(KorvelThemeStore::shared().themeID()));
}

// Asks the event loop to end; control still returns to the caller.
void quit() {
    QCoreApplication::quit();
}

} // namespace korvel::KorvelSnapshot
