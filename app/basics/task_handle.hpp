#pragma once
// A task whose end the frame loop only polls: "finished? then its result or its failure".
// The loop never waits for such a task; it asks once per frame.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vorivaver {

template <typename T>
class TaskHandle {
public:
    /// A handle with no task behind it: never finishes.
    TaskHandle() = default;

    /// Starts `task` on `executor`.
    static TaskHandle start(const boost::asio::any_io_executor& executor, boost::asio::awaitable<T> task) {
        TaskHandle handle;
        handle.outcome_ = std::make_shared<Outcome>();
        boost::asio::co_spawn(executor, std::move(task),
                              [outcome = handle.outcome_](std::exception_ptr failure, T result) {
                                  outcome->failure = failure;
                                  if (!failure) outcome->result.emplace(std::move(result));
                                  outcome->finished = true;
                              });
        return handle;
    }

    bool finished() const { return outcome_ && outcome_->finished; }
    /// Whether the finished task failed.
    bool failed() const { return finished() && outcome_->failure; }
    /// The failure of a failed task.
    std::exception_ptr failure() const { return outcome_->failure; }
    /// Moves the result out of a task that finished successfully. Rethrows the failure of a
    /// failed task; throws std::logic_error for a task that has not finished or whose
    /// result was taken already.
    T take_result() {
        if (failed()) std::rethrow_exception(outcome_->failure);
        if (!finished() || !outcome_->result) throw std::logic_error("TaskHandle: no result to take");
        T result = std::move(*outcome_->result);
        outcome_->result.reset();
        return result;
    }

private:
    struct Outcome {
        bool finished = false;
        std::exception_ptr failure;
        std::optional<T> result;
    };
    std::shared_ptr<Outcome> outcome_;
};

}  // namespace vorivaver
