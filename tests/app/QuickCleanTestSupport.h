#pragma once

// What the Quick Clean tests share: running applications of the test's own,
// which quit when asked or not, and a cleanup log that keeps its records.
#include "core/AppEvents.h"
#include "core/CleanupLog.h"
#include "platform/RunningAppsService.h"
#include "shell/SidebarModel.h"

#include "base/Text.h"
#include "cleaners/CleanupCatalog.h"
#include "cleanup/CleanupRecord.h"

#include <QPointer>
#include <QTimer>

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

} // namespace dustmere::test
