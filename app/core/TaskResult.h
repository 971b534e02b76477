#pragma once

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace dustmere::app {

// What a piece of background work gave: its value, or the exception it threw.
// value() rethrows that exception on the thread that reads the result.
template <class T>
class TaskResult {
public:
    template <class Work>
    static TaskResult capture(Work& work) {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                return TaskResult(T{});
            } else {
                return TaskResult(work());
            }
        } catch (...) {
            return TaskResult(std::current_exception());
        }
    }

    bool hasValue() const { return std::holds_alternative<T>(state_); }
    std::exception_ptr error() const {
        const auto* error = std::get_if<std::exception_ptr>(&state_);
        return error ? *error : nullptr;
    }
    T& value() {
        if (auto* error = std::get_if<std::exception_ptr>(&state_)) {
            std::rethrow_exception(*error);
        }
        return std::get<T>(state_);
    }

private:
    explicit TaskResult(T value) : state_(std::move(value)) {}
    explicit TaskResult(std::exception_ptr error) : state_(std::move(error)) {}

    std::variant<T, std::exception_ptr> state_;
};

// The value type of work that returns nothing.
template <class Work>
using TaskValue = std::conditional_t<std::is_void_v<std::invoke_result_t<Work&>>, std::monostate,
                                     std::invoke_result_t<Work&>>;

} // namespace dustmere::app
