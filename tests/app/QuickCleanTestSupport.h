#pragma once

// What the cleaner tests share: running applications of the test's own,
// which quit when asked or not; a cleanup log that keeps its records; for the
// journeys through the window, an editor that runs under a /proc of the
// test's own and the lookup of the items they press.
#include "core/AppEvents.h"
#include "core/CleanupLog.h"
#include "platform/RunningAppsService.h"
#include "shell/SidebarModel.h"

#include "base/Text.h"
#include "cleaners/CleanupCatalog.h"
#include "cleanup/CleanupRecord.h"

#include "QuickItemSearch.h"
#include "TestHome.h"

#include <QPointer>
#include <QQuickItem>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace dustmere::test {

// Running applications a test sets up by id. Asked to quit, an application
// named in `quitsWhenAsked` stops running; the others stay. The answer
// comes on the next turn of the event loop, or when the test releases it.
class FakeRunningApps {
public:
    struct State {
        std::mutex lock; // guards everything below: the batch's check reads `running` on a worker
        std::set<std::string> running;
        std::set<std::string> quitsWhenAsked;
        std::map<std::string, QString> names;
        std::vector<std::vector<std::string>> asked;
        std::vector<std::vector<std::filesystem::path>> reopened;
        bool holdAnswers = false;
        std::vector<std::function<void()>> heldAnswers;
    };

    void run(const std::string& id, const QString& name, bool quitsWhenAsked = true) {
        std::lock_guard guard(state_->lock);
        state_->running.insert(lowercased(id));
        state_->names[lowercased(id)] = name;
        if (quitsWhenAsked) {
            state_->quitsWhenAsked.insert(lowercased(id));
        }
    }
    void stop(const std::string& id) {
        std::lock_guard guard(state_->lock);
        state_->running.erase(lowercased(id));
    }
    void holdAnswers() {
        std::lock_guard guard(state_->lock);
        state_->holdAnswers = true;
    }
    void releaseAnswers() {
        std::vector<std::function<void()>> answers;
        {
            std::lock_guard guard(state_->lock);
            state_->holdAnswers = false;
            answers.swap(state_->heldAnswers);
        }
        for (auto& answer : answers) {
            answer();
        }
    }
    std::vector<std::vector<std::string>> asked() const {
        std::lock_guard guard(state_->lock);
        return state_->asked;
    }
    std::vector<std::vector<std::filesystem::path>> reopened() const {
        std::lock_guard guard(state_->lock);
        return state_->reopened;
    }
    static std::filesystem::path entryOf(const std::string& id) { return "/apps/" + id + ".desktop"; }

    app::RunningAppsService service() const {
        app::RunningAppsService service;
        service.bundleIDs = [state = state_] {
            std::lock_guard guard(state->lock);
            return state->running;
        };
        service.cacheUsers = [state = state_](const std::vector<std::string>&) {
            std::lock_guard guard(state->lock);
            std::vector<CacheUser> users;
            for (const std::string& id : state->running) {
                auto name = state->names.find(id);
                users.push_back({id, {}, {}, name != state->names.end() ? name->second.toStdString() : std::string()});
            }
            return CacheUsers(std::move(users));
        };
        service.appName = [state = state_](const std::string& id) -> std::optional<QString> {
            std::lock_guard guard(state->lock);
            auto name = state->names.find(lowercased(id));
            return name != state->names.end() && state->running.contains(lowercased(id)) ? std::optional(name->second)
                                                                                         : std::nullopt;
        };
        service.openAppsText = [state = state_](const std::vector<std::string>& ids) {
            std::lock_guard guard(state->lock);
            std::set<QString> names;
            for (const std::string& id : ids) {
                auto name = state->names.find(lowercased(id));
                names.insert(name != state->names.end() ? name->second : QString::fromStdString(id));
            }
            return QStringList(names.begin(), names.end()).join(QStringLiteral(" and "));
        };
        service.quit = [state = state_](const std::vector<std::string>& ids, std::chrono::milliseconds,
                                        QObject* context, app::RunningAppsService::QuitDone done) {
            app::RunningAppsService::QuitResult result;
            bool hold = false;
            {
                std::lock_guard guard(state->lock);
                state->asked.push_back(ids);
                for (const std::string& id : ids) {
                    const std::string key = lowercased(id);
                    if (state->quitsWhenAsked.contains(key) && state->running.erase(key) > 0) {
                        result.quit.push_back(entryOf(key));
                    } else if (state->running.contains(key)) {
                        result.stillRunning.push_back(key);
                    }
                }
                std::sort(result.stillRunning.begin(), result.stillRunning.end());
                hold = state->holdAnswers;
            }
            auto answer = [context = QPointer<QObject>(context), done, result] {
                if (context) {
                    done(result);
                }
            };
            if (hold) {
                std::lock_guard guard(state->lock);
                state->heldAnswers.push_back(answer);
            } else {
                QTimer::singleShot(0, context, answer);
            }
        };
        service.reopen = [state = state_](const std::vector<std::filesystem::path>& entries) {
            std::lock_guard guard(state->lock);
            state->reopened.push_back(entries);
        };
        return service;
    }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Keeps every cleanup record it is given.
class KeptCleanupLog : public app::CleanupLog {
public:
    Uuid record(CleanupRecord record) override {
        records.push_back(std::move(record));
        return records.back().id;
    }
    void markRestored(const std::vector<std::pair<std::string, std::string>>&) override {}
    void refreshRestorable(const Uuid&) override {}

    std::vector<CleanupRecord> records;
};

// The editor a journey runs: its desktop entry, and while it runs a process
// of this user in its application scope under a /proc of the test's own,
// which the real running-applications reader is pointed at.
struct RunningEditor {
    std::filesystem::path proc;
    std::filesystem::path applications;

    explicit RunningEditor(const TestHome& home)
        : proc(home.scratch() / "proc"), applications(home.scratch() / "applications") {
        std::filesystem::remove_all(proc);
        std::filesystem::remove_all(applications);
        std::filesystem::create_directories(proc);
        writeFile(entry(), "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %U\n");
    }

    std::filesystem::path entry() const { return applications / "org.example.Editor.desktop"; }
    void start() const {
        const std::filesystem::path process = proc / "4242";
        writeFile(process / "status", "Name:\teditor\nUid:\t" + std::to_string(::getuid()) + "\t0\t0\t0\n");
        writeFile(process / "cgroup", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                      "app-gnome-org.example.Editor-4242.scope\n");
    }
    void stop() const { std::filesystem::remove_all(proc / "4242"); }
    bool isRunning() const { return std::filesystem::exists(proc / "4242"); }
    RunningApps::Options options() const {
        RunningApps::Options options;
        options.procRoot = proc;
        options.applicationFolders = {applications};
        return options;
    }
};

// The item of that object name under `root`; a warning names the one missing.
inline QQuickItem* requiredItem(QQuickItem* root, const char* name) {
    QQuickItem* found = findItem(root, QString::fromLatin1(name));
    if (!found) {
        qWarning("no item %s", name);
    }
    return found;
}

// The shown item of that object name whose `property` is `value`, if any.
inline QQuickItem* shownItem(QQuickItem* root, const char* name, const char* property, const QVariant& value) {
    for (QQuickItem* item : itemsNamed(root, QString::fromLatin1(name))) {
        if (item->isVisible() && item->property(property) == value) {
            return item;
        }
    }
    return nullptr;
}

} // namespace dustmere::test
