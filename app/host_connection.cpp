#include "host_connection.hpp"

#include "ombrixapi/errors.hpp"
#include "ombrixapi/log.hpp"

namespace vorivaver {
namespace {

struct Described {
    bool host_error;      // the host refused, or closed normally: its answers were understood
    std::string message;  // empty for a time-out
};

// Any failure outside the error kinds and a normal close counts as a lost connection.
Described describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ombrixapi::APIError& error) {
        return {true, error.what()};
    } catch (const ombrixapi::CleanCloseError& error) {
        return {true, error.what()};
    } catch (const ombrixapi::TimeoutError&) {
        return {false, ""};
    } catch (const std::exception& error) {
        return {false, error.what()};
    } catch (...) {
        return {false, "unknown failure"};
    }
}

}  // namespace

HostConnection::HostConnection(boost::asio::any_io_executor executor, HostAddress address)
    : executor_(std::move(executor)), address_(std::move(address)) {}

void HostConnection::start_connection_task() {
    connection_task_ = TaskHandle<Client>::start(executor_, connect_ombrix_stage(address_));
}

void HostConnection::fail(std::exception_ptr failure) {
    Described described = describe(failure);
    ombrixapi::log_line((described.host_error ? "Ombrix Stage API exception! " : "Connection closed. Caught exception. ") +
                        described.message);
    error_ = std::move(described.message);
    client_.reset();
    if (connection_task_.finished()) start_connection_task();
}

}  // namespace vorivaver
